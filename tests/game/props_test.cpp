// The level props: flower pots that break on the first touch, traps that hurt what can take
// damage, and the tutorial hint that blinks when the screen is left alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Pointer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/props/Flowerpot.h"
#include "game/props/ITakeDamage.h"
#include "game/props/TrapObject.h"
#include "game/props/TutItem.h"
#include "tests/game/LevelObjectRig.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// --- Flowerpot ---------------------------------------------------------------------------------

struct PotRig : gametest::LevelObjectRig {
    // Members initialise in the order written: the pot needs the ledge as its parent, the shards
    // need the pot, and the component is added to a pot that already exists.
    GameObject& ledge = Make("Ledge");
    GameObject& pot = Make("Pot", &ledge, {0, 2, 0});
    GameObject& broken = MakeHidden("Shards", &pot);
    game::Flowerpot& flowerpot = pot.AddComponent<game::Flowerpot>();

    PotRig() {
        pot.AddComponent<engine::BoxCollider>(Vec3(0.3f));
        broken.transform().SetLocalPosition(Vec3(0.0f));  // the shards sit where the pot is
        flowerpot.brokenFlower = &broken;
    }
};

TEST(Flowerpot, TheFirstTouchOfAnythingBreaksItIntoItsShards) {
    struct Case {
        const char* what;
        const char* tag;
    } cases[] = {{"the ground", "Untagged"}, {"a wall", "Wall"}, {"a knife", "Knife"}};
    // The three tags stand for different kinds of object, and the expectations are the same for
    // each, so the break must not depend on the tag. A new rig per case gives each one a whole
    // pot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PotRig rig;
        GameObject& other = rig.Make("Other", nullptr, {0, 1, 0});
        other.SetTag(c.tag);
        other.AddComponent<engine::BoxCollider>();
        gametest::Touch(rig.flowerpot, other);
        EXPECT_TRUE(rig.broken.activeInHierarchy());
        // The shards begin as a child of the pot, which is switched off by the break. Left under
        // it they would be inactive in the hierarchy too, so they have to be detached to be seen.
        EXPECT_EQ(rig.broken.transform().parent(), nullptr) << "the shards leave the pot";
        EXPECT_TRUE(gametest::Near(rig.broken.transform().position(), {0, 2, 0}))
            << "and stay where the pot broke";
        EXPECT_FALSE(rig.pot.activeSelf());
    }
}

TEST(Flowerpot, WithoutABrokenFormItStaysWhole) {
    PotRig rig;
    // Only the component's reference is cleared. The shards object still exists under the pot, so
    // the test can check that it stays hidden.
    rig.flowerpot.brokenFlower.Reset();
    GameObject& other = rig.Make("Other");
    other.AddComponent<engine::BoxCollider>();
    gametest::Touch(rig.flowerpot, other);
    EXPECT_TRUE(rig.pot.activeSelf());
    EXPECT_FALSE(rig.broken.activeSelf());
}

TEST(Flowerpot, APotDroppedOntoTheGroundBreaksWhenItLands) {
    gametest::LevelObjectRig rig;
    GameObject& ground = rig.Make("Ground", nullptr, {0, -0.5f, 0});
    // One unit high and centred at -0.5, the box has its top face at y = 0.
    ground.AddComponent<engine::BoxCollider>(Vec3(10.0f, 1.0f, 10.0f));
    GameObject& pot = rig.Make("Pot", nullptr, {0, 1.5f, 0});
    pot.AddComponent<engine::Rigidbody>();
    // The 0.3 box around y = 1.5 has its underside at 1.35, which is the height it falls before
    // touching the ground.
    pot.AddComponent<engine::BoxCollider>(Vec3(0.3f));
    GameObject& shards = rig.MakeHidden("Shards", &pot);
    pot.AddComponent<game::Flowerpot>().brokenFlower = &shards;

    rig.Run(0.2);
    EXPECT_TRUE(pot.activeSelf()) << "still falling";
    rig.Run(1.0);  // 1.35 m of fall takes about 0.52 s
    EXPECT_FALSE(pot.activeSelf());
    EXPECT_TRUE(shards.activeInHierarchy());
    // A pot resting on the ground has its centre near 0.15, while one broken at the start would
    // leave shards near 1.5; 0.5 tells the two apart.
    EXPECT_LT(shards.transform().position().y, 0.5f) << "broken on the ground, not in the air";
}

TEST(Flowerpot, TurnsAboutItsOwnZAxisAtItsSpeed) {
    PotRig rig;
    rig.flowerpot.speedRotate = 90.0f;
    rig.Run(0.5);
    // 90 degrees a second for half a second gives 45.
    EXPECT_NEAR(rig.pot.transform().localEulerAngles().z, 45.0f, 1.0f);
    EXPECT_NEAR(rig.pot.transform().localEulerAngles().x, 0.0f, 1e-3f);
}

// --- TrapObject --------------------------------------------------------------------------------

struct Victim : engine::Component, game::ITakeDamage {
    static void DeclareType(engine::ComponentType& t) { t.SetName("TestVictim"); }
    int damage = 0;
    // Counts the calls instead of setting a flag, so a trap that hurt twice for one entry would
    // show as 2.
    void TakeDamage() override { ++damage; }
};

TEST(TrapObject, HurtsWhatCanTakeDamageWithItsSnapAndIgnoresTheRest) {
    for (const bool canTakeDamage : {true, false}) {
        SCOPED_TRACE(canTakeDamage ? "a victim" : "a plain object");
        gametest::LevelObjectRig rig;
        GameObject& trap = rig.Make("Spikes");
        // The speaker is built hidden and shown only after play-on-awake is off. Otherwise the
        // clip could start by itself and isPlaying would say nothing about the trap.
        GameObject& speaker = rig.MakeHidden("Snap", &trap);
        auto& snap =
            speaker.AddComponent<engine::AudioSource>(engine::AudioClip::Make("snap", 1.0f));
        snap.SetPlayOnAwake(false);
        speaker.SetActive(true);
        auto& traps = trap.AddComponent<game::TrapObject>();
        traps.audioSource = &snap;
        GameObject& other = rig.Make("Other");
        auto& collider = other.AddComponent<engine::BoxCollider>();
        Victim* victim = canTakeDamage ? &other.AddComponent<Victim>() : nullptr;

        // The handler is called directly, with no physics step, so the checks below see the effect
        // of exactly one entry.
        traps.OnTriggerEnter(collider);
        EXPECT_EQ(snap.isPlaying(), canTakeDamage);
        if (victim) {
            EXPECT_EQ(victim->damage, 1);
        }
    }
}

TEST(TrapObject, EachTrapAnimatesAtItsOwnPaceBetweenHalfAndFourFifths) {
    gametest::LevelObjectRig rig;
    std::vector<float> speeds;
    for (int i = 0; i < 20; ++i) {
        GameObject& trap = rig.Make("Trap" + std::to_string(i));
        engine::Animator& animator = rig.AnimatorOn(trap);
        trap.AddComponent<game::TrapObject>();
        // Runs the world briefly before the speed is read, so that the new trap has had time to
        // set its animator's pace.
        rig.Run(0.02);
        speeds.push_back(animator.speed());
    }
    for (float s : speeds) {
        EXPECT_GE(s, game::TrapObject::MIN_SPEED);
        EXPECT_LE(s, game::TrapObject::MAX_SPEED);
    }
    // A shared pace would make all twenty speeds equal, so comparing the first with the last is
    // enough to expose it.
    EXPECT_NE(speeds.front(), speeds.back()) << "drawn per trap, not one shared pace";
}

// --- TutItem -----------------------------------------------------------------------------------

struct HintRig : gametest::LevelObjectRig {
    static constexpr engine::Color OWN{0.47f, 0.29f, 0.16f, 1.0f};
    static constexpr engine::Color BLINK{1.0f, 0.9f, 0.2f, 1.0f};
    GameObject& coconut = Make("Coconut");
    engine::MeshRenderer& render = coconut.AddComponent<engine::MeshRenderer>();
    game::TutItem& hint = coconut.AddComponent<game::TutItem>();

    std::shared_ptr<engine::Material> shell = engine::Material::Make("Shell");

    HintRig() {
        shell->SetColor(OWN);
        render.SetSharedMaterial(shell);
        hint.meshRender = &render;
        hint.colorBlink = BLINK;
    }
    engine::Pointer& pointer() { return world.Service<engine::Pointer>(); }
    void Press() { pointer().Down({100, 100}); }
    void Lift() { pointer().Up({100, 100}); }
    // An exact comparison, which works because OWN and BLINK differ and the blink colour is
    // expected unblended.
    bool Blinking() { return render.drawColor() == BLINK; }
    // Which of the steps of `seconds` (from now on, one every `step`) show the blink colour.
    std::string Watch(double seconds, double step) {
        std::string seen;
        // The small slack keeps rounding in the summed steps from adding an extra sample: 1.4 s in
        // steps of 0.2 must give seven characters, not eight.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            // Time moves before the sample is taken, so the first character shows the state one
            // step from now.
            Run(step);
            seen += Blinking() ? '#' : '.';
        }
        return seen;
    }
};

TEST(TutItem, NeverBlinksBeforeTheFirstTouch) {
    HintRig rig;
    // Twelve seconds is well past the five-second wait, and samples 0.1 s apart cannot step over a
    // 0.2 s flash.
    EXPECT_EQ(rig.Watch(12.0, 0.1).find('#'), std::string::npos);
}

TEST(TutItem, BlinksThreeTimesFiveSecondsAfterALiftAndAgainEverySixPointTwo) {
    HintRig rig;
    rig.Press();
    rig.Run(0.1);
    rig.Lift();
    rig.Run(4.9);  // 0.02 s short of the five seconds, give or take the frame of the lift
    EXPECT_FALSE(rig.Blinking());
    // From here in 0.2 s steps: three on-off pairs over 1.2 s, then five quiet seconds.
    const std::string seen = rig.Watch(1.4, 0.2);
    // The samples fall about 5.1, 5.3, 5.5 and so on up to 6.3 s after the lift, each in the
    // middle of a 0.2 s phase, so a frame of drift does not change the pattern.
    EXPECT_EQ(seen, "#.#.#..") << "the colour it blinks back to is its own";
    EXPECT_EQ(rig.render.drawColor(), HintRig::OWN);
    rig.Run(4.6);
    EXPECT_FALSE(rig.Blinking()) << "the second round waits its five seconds";
    // The second round is due about 11.2 s after the lift and these samples fall near 11.1 and
    // 11.3, so one of them must catch the first flash.
    EXPECT_EQ(rig.Watch(0.4, 0.2).find('#') != std::string::npos, true);
}

TEST(TutItem, ATouchDuringTheWaitStartsItAgainAndAHeldFingerKeepsItQuiet) {
    HintRig rig;
    rig.Press();
    rig.Run(0.1);
    rig.Lift();
    rig.Run(4.0);
    // Pressed again a second before the blink would be due, then held for longer than the whole
    // wait.
    rig.Press();
    EXPECT_EQ(rig.Watch(8.0, 0.1).find('#'), std::string::npos) << "held: no blink at all";
    rig.Lift();
    rig.Run(4.0);
    EXPECT_FALSE(rig.Blinking()) << "the wait counts from the lift";
    // Watches from about 4.1 to 5.5 s after the second lift, across the five-second mark.
    EXPECT_NE(rig.Watch(1.5, 0.1).find('#'), std::string::npos);
}

TEST(TutItem, OthersSharingItsMaterialNeverBlink) {
    HintRig rig;
    GameObject& twin = rig.Make("Twin");
    auto& twinRender = twin.AddComponent<engine::MeshRenderer>();
    twinRender.SetSharedMaterial(rig.shell);
    rig.Press();
    rig.Run(0.1);
    rig.Lift();
    // Lands in the middle of the first flash, which lasts from 5.0 to 5.2 s after the lift.
    rig.Run(5.1);
    EXPECT_TRUE(rig.Blinking());
    // Both renderers hold the same material object, so a blink written into the material would
    // colour the twin as well.
    EXPECT_EQ(twinRender.drawColor(), HintRig::OWN);
}

}  // namespace
