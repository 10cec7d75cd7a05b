// Characters, ragdolls and pick-ups: who is stunned by what and when, the report to the level,
// the walk in, being pulled and dropped; the ragdoll's pose, cry and pushes; the money
// pick-up; the crying bystander's cheer at the win.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/base/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Constant.h"
#include "game/level/AnimState.h"
#include "game/level/BonusMoney.h"
#include "game/level/CharacterControl.h"
#include "game/level/LevelManager.h"
#include "game/level/Ragdoll.h"
#include "game/level/WomanCry.h"
#include "tests/game/LevelObjectRig.h"

using namespace game;
using engine::GameObject;
using engine::Vec3;
using gametest::Must;
using gametest::Near;
using gametest::SameTurn;

namespace {

using State = AnimState::State;

// A man with his state driver and animator, a partner who can run off, and a level that
// wants two men dealt with.
struct CharacterRig : gametest::LevelObjectRig {
    // Members are initialised in the order they are declared, so the man has to come before the
    // components and the child that are built on him.
    GameObject& man = Make("man", nullptr, {0, 0, 0});
    engine::Animator& anim = AnimatorOn(man);
    AnimState& state = man.AddComponent<AnimState>();
    CharacterControl& character = man.AddComponent<CharacterControl>();
    // Starts hidden, so finding it active later means that a stun has switched it on.
    GameObject& stunEffect = MakeHidden("stars", &man);

    explicit CharacterRig(GameState gameState = GameState::Running) : LevelObjectRig(gameState) {
        // All links are set before the world runs its first frame. The item name has to equal the
        // target name used in Level(), or the two would not belong together.
        state.mAnimator = &anim;
        character.animState = &state;
        character.nameItem = "Man";
        character.stunEffect = &stunEffect;
    }

    // Stands at z 0, so a z above 0 later on shows that he has run. A character gets a partner
    // only in tests that call this.
    Item& Partner() {
        GameObject& o = Make("partner", nullptr, {3, 0, 0});
        AnimState& s = o.AddComponent<AnimState>();
        s.mAnimator = &AnimatorOn(o);
        Item& partner = o.AddComponent<Item>();
        partner.animState = &s;
        character.charInteraction = &partner;
        return partner;
    }
    // A level that counts two men; the second one stands by.
    LevelManager& Level() {
        // The second man is never touched. He is there so that one stun leaves the target open,
        // with numNeed going from 2 to 1.
        GameObject& other = Make("otherMan");
        MissionItem& otherMan = other.AddComponent<MissionItem>();
        otherMan.nameItem = "Man";
        GameObject& o = Make("level");
        LevelManager& level = o.AddComponent<LevelManager>();
        MissionItemData target;
        target.nameItem = "Man";
        target.numNeed = 2;
        target.listItem = {&character, &otherMan};
        level.listCondition.push_back({"Knock them out", {target}});
        Run(0.04);  // its first frame takes the condition
        // Play is set whatever state the rig was built with, so a test that wants another state
        // has to set it after calling Level().
        game().gameState = GameState::Running;
        return level;
    }
    // Stands clear of the man at z 1: the tests report the contact themselves through Touch, with
    // the name and tag given here.
    GameObject& Toucher(const std::string& name, const std::string& tag = "Untagged") {
        GameObject& o = Make(name, nullptr, {0, 0, 1});
        o.SetTag(tag);
        o.AddComponent<engine::BoxCollider>();
        return o;
    }
    bool Stunned() const { return state.currentState == State::Stun; }
};

TEST(CharacterContact, AFairHitDuringPlayStunsAndWallsKnivesWebsAndEarlyTouchesDoNot) {
    struct Case {
        const char* name;
        GameState state;
        const char* otherName;
        const char* otherTag;
        bool stunned;
    };
    // The web carries the same tag as the pot, so its name alone must tell it apart. The last two
    // cases repeat the pot and change just the game state.
    const Case cases[] = {
        {"a pot during play", GameState::Running, "pot", "Untagged", true},
        {"a knife", GameState::Running, "knife", "Knife", false},
        {"a wall", GameState::Running, "wall", "Wall", false},
        {"the web", GameState::Running, "mang_nhen", "Untagged", false},
        {"a pot before play", GameState::Start, "pot", "Untagged", false},
        {"a pot after the level is decided", GameState::GameOver, "pot", "Untagged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterRig rig(c.state);
        Item& partner = rig.Partner();
        rig.Run(0.04);  // the state drivers have had their first frame
        gametest::Touch(rig.character, rig.Toucher(c.otherName, c.otherTag));
        // Long enough for the partner to move visibly away from z 0.
        rig.Run(0.1);

        EXPECT_EQ(rig.Stunned(), c.stunned);
        EXPECT_EQ(rig.stunEffect.activeSelf(), c.stunned);
        EXPECT_EQ(rig.anim.GetTrigger("Stun"), c.stunned);
        // Compared with the expectation, not merely checked, so the partner must also stay put in
        // the cases where the man is not stunned.
        EXPECT_EQ(Must(partner.animState.Get(), "partner state").currentState == State::Run,
                  c.stunned)
            << "the partner runs off";
        EXPECT_EQ(partner.transform().position().z > 0.0f, c.stunned);
    }
}

TEST(CharacterContact, AMissionCharacterReportsItsStunOnceAndAStunnedOneIgnoresTouches) {
    CharacterRig rig;
    // Marks the man as one the level counts; without it his stun would not be expected to reach
    // the target list.
    rig.character.inMission = true;
    LevelManager& level = rig.Level();
    const auto& targets = level.currentCondition->listTargetItem;

    gametest::Touch(rig.character, rig.Toucher("pot"));
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].numNeed, 1);
    // The first stun left the trigger set. Clearing it lets the check below notice a second stun.
    rig.anim.ResetTrigger("Stun");

    gametest::Touch(rig.character, rig.Toucher("pot2"));
    EXPECT_EQ(targets[0].numNeed, 1) << "reported once";
    EXPECT_FALSE(rig.anim.GetTrigger("Stun"));
    // One man of two is still needed, so the level goes on.
    EXPECT_EQ(rig.game().gameState, GameState::Running);
}

TEST(CharacterContact, ADieOnGameoverCharacterIsStunnedByEveryContactOncePlayHasBegun) {
    struct Case {
        const char* name;
        GameState state;
        const char* otherTag;
        int reports;
    };
    // A wall, a knife and a decided level each spare an ordinary character. With dieOnGameover
    // none of them does, and only the time before play still protects him.
    for (const Case c : {Case{"before play", GameState::Start, "Untagged", 0},
                         Case{"during play, even by a wall", GameState::Running, "Wall", 2},
                         Case{"after the level is decided", GameState::GameOver, "Knife", 2}}) {
        SCOPED_TRACE(c.name);
        CharacterRig rig;
        rig.character.inMission = true;
        rig.character.dieOnGameover = true;
        LevelManager& level = rig.Level();
        // Has to follow Level(), which leaves the game running.
        rig.game().gameState = c.state;
        const auto& targets = level.currentCondition->listTargetItem;

        gametest::Touch(rig.character, rig.Toucher("one", c.otherTag));
        gametest::Touch(rig.character, rig.Toucher("two", c.otherTag));

        EXPECT_EQ(rig.Stunned(), c.reports > 0);
        // Reports are counted by what is missing from the 2 needed. A finished target may have
        // left the list, and an empty list counts as nothing left: 2 - 0 = 2 reports. Before play
        // numNeed is still 2, which gives 0.
        EXPECT_EQ(2 - (targets.empty() ? 0 : targets[0].numNeed), c.reports)
            << "stunned again, and reported again, while already stunned";
    }
}

TEST(CharacterContact, ACharacterWithoutItsStateDriverIsNeverStunnedAndTheLogSaysWhy) {
    CharacterRig rig;
    rig.character.inMission = true;
    LevelManager& level = rig.Level();
    // Taken away after the level's first frame, so the touches are the first thing to meet the
    // missing driver.
    rig.character.animState = nullptr;
    gametest::Touch(rig.character, rig.Toucher("pot"));
    gametest::Touch(rig.character, rig.Toucher("pot2"));
    // Both touches are turned down before the report, so a character who cannot be stunned does
    // not bring the level closer to its end.
    EXPECT_EQ(level.currentCondition->listTargetItem[0].numNeed, 2);
    EXPECT_TRUE(rig.log.Contains("CharacterControl on 'man': animState is not set"))
        << rig.log.text();
}

TEST(CharacterWalkIn, WalksToItsPointInThreeSecondsThenIdles) {
    gametest::LevelObjectRig rig;
    GameObject& man = rig.Make("man", nullptr, {0, 0, 0});
    engine::Animator& anim = rig.AnimatorOn(man);
    AnimState& state = man.AddComponent<AnimState>();
    state.mAnimator = &anim;
    CharacterControl& character = man.AddComponent<CharacterControl>();
    character.animState = &state;
    // Set before the first frame, because the walk is begun by the character's own start and not
    // by a call from the test.
    character.needMoveStart = true;
    character.pointMove = {0, 0, 6};

    rig.Run(0.04);
    EXPECT_TRUE(anim.GetTrigger("Walk"));
    rig.Run(1.5);
    // About halfway through the three seconds. The limits are wide on purpose: the man must be
    // under way and not yet there, however his speed is spread over the walk.
    EXPECT_GT(man.transform().position().z, 0.5f);
    EXPECT_LT(man.transform().position().z, 5.9f);
    EXPECT_FALSE(anim.GetTrigger("Idle"));
    // Brings the total to 0.04 + 1.5 + 1.6 = 3.14 seconds, just past the end of the walk.
    rig.Run(1.6);
    EXPECT_TRUE(Near(man.transform().position(), {0, 0, 6}));
    EXPECT_TRUE(anim.GetTrigger("Idle"));
}

TEST(CharacterTake, APulledCharacterScaresItsCarrierAndKeepsItsForms) {
    CharacterRig rig;
    GameObject& carrier = rig.Make("carrier");
    // The animator belongs to another object, so the trigger found on it below cannot come from
    // the man's own.
    engine::Animator& carrierAnim = rig.AnimatorOn(carrier);
    GameObject& render = rig.Make("render", &rig.man);
    GameObject& drag = rig.MakeHidden("drag", &rig.man);
    rig.character.charAnimator = &carrierAnim;
    rig.character.itemRender = &render;
    rig.character.itemDrag = &drag;
    int heard = 0;
    rig.character.OnTakedItem.Join([&] { ++heard; });
    GameObject& anchor = rig.Make("tip", nullptr, {0, 4, 0});

    rig.character.Taked(&anchor.transform(), true);

    EXPECT_TRUE(rig.character.isTaked);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(carrierAnim.GetTrigger("Scare"));
    // Both forms are set on the character, yet being pulled swaps neither: the normal one stays
    // visible and the drag one stays hidden.
    EXPECT_TRUE(render.activeSelf());
    EXPECT_FALSE(drag.activeSelf());
    EXPECT_EQ(rig.man.transform().parent(), nullptr)
        << "only a character that needs rotating hangs";
}

// The character turns round while still under its old parent, a plain item once it sits under
// the pivot: facing 90 degrees, the character ends up facing 180, the item 270.
TEST(CharacterTake, ACharacterTurnsRoundBeforeJoiningThePivotAnItemAfter) {
    CharacterRig rig;
    GameObject& anchor = rig.Make("tip", nullptr, {0, 4, 0});
    rig.man.transform().SetEulerAngles({0, 90, 0});
    // This flag asks for the pivot: without it the character is not hung under the rope's tip.
    rig.character.isNeedRotate = true;
    GameObject& pot = rig.Make("pot", nullptr, {2, 0, 0});
    pot.transform().SetEulerAngles({0, 90, 0});
    Item& item = pot.AddComponent<Item>();
    item.isNeedRotate = true;
    // Set on the item alone; the character turns round without being asked.
    item.needTurnAround = true;

    rig.character.Taked(&anchor.transform(), true);
    item.Taked(&anchor.transform(), true);

    engine::Transform* pivot = rig.man.transform().parent();
    ASSERT_NE(pivot, nullptr);
    // The chain is man, pivot, tip: the pivot can swing while the man keeps his own turn relative
    // to it.
    EXPECT_EQ(pivot->parent(), &anchor.transform());
    // The pivot takes over the heading of 90 the man had before turning. The figures fit a local
    // yaw of 180: without a parent that is 180 in the world, under a pivot at 90 it is 90 + 180 =
    // 270.
    EXPECT_TRUE(SameTurn(pivot->rotation(), engine::FromEuler({0, 90, 0})));
    EXPECT_TRUE(SameTurn(rig.man.transform().rotation(), engine::FromEuler({0, 180, 0})));
    EXPECT_TRUE(SameTurn(pot.transform().rotation(), engine::FromEuler({0, 270, 0})));
    EXPECT_TRUE(rig.anim.GetTrigger("Pulled"));
    rig.Run(0.2);
    // The pivot tips forward over the next frames, by 30 degrees at this point, and keeps its
    // heading. It was level right after the pull, so the tilt is animated and not set at once.
    EXPECT_TRUE(SameTurn(pivot->rotation(), engine::FromEuler({30, 90, 0})));
}

TEST(CharacterDragDone, TheRagdollReplacesAPulledCharacterAndADeathOneStandsUpStunned) {
    CharacterRig rig;
    // Tilted on two axes as if still hanging, so that standing up makes a difference that can be
    // measured.
    rig.man.transform().SetEulerAngles({20, 90, 10});
    rig.character.hasAnimDie = true;
    GameObject& figure = rig.MakeHidden("manRagdoll", &rig.man);
    Ragdoll& ragdoll = figure.AddComponent<Ragdoll>();
    GameObject& hip = rig.Make("hip", &figure);
    engine::Rigidbody& body = hip.AddComponent<engine::Rigidbody>();
    // Without gravity the velocity read after a frame is the push alone.
    body.SetUseGravity(false);
    hip.AddComponent<engine::BoxCollider>(Vec3(0.2f));
    ragdoll.hipRigid = &body;
    rig.character.ragdoll = &ragdoll;
    // Taken before DragDone, which straightens the man. The ragdoll is pushed along the heading he
    // had while tilted, so a forward read afterwards would give the wrong expectation.
    const Vec3 forward = rig.man.transform().forward();

    rig.character.DragDone();
    rig.Run(0.02);

    EXPECT_FALSE(rig.man.activeSelf());
    EXPECT_TRUE(figure.activeSelf());
    EXPECT_TRUE(Near(body.velocity(), 2.0f * forward));
    // Pitch 20 and roll 10 are gone, the heading of 90 stays. The man is levelled and given his
    // stun even though his object is switched off.
    EXPECT_TRUE(Near(rig.man.transform().eulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(rig.anim.GetTrigger("Stun"));
}

// A ragdoll waiting in a figure: two animated bones and their ragdoll twins.
struct RagdollRig : gametest::LevelObjectRig {
    GameObject& figure = Make("figure");
    GameObject& spine = Make("spine", &figure);
    GameObject& arm = Make("arm", &spine);
    // Hidden until a test shows it, since it is the showing that copies the pose and starts the
    // cry. Whatever a test wants to differ has to be set before that.
    GameObject& body = MakeHidden("ragdoll", &figure);
    Ragdoll& ragdoll = body.AddComponent<Ragdoll>();
    GameObject& hip = Make("hip", &body);
    GameObject& ragArm = Make("ragArm", &hip);
    engine::Rigidbody& hipBody = hip.AddComponent<engine::Rigidbody>();
    GameObject& voice = MakeHidden("voice", &body);
    engine::AudioSource& cry = voice.AddComponent<engine::AudioSource>();

    RagdollRig() {
        hipBody.SetUseGravity(false);
        hip.AddComponent<engine::BoxCollider>(Vec3(0.2f));
        // Switched off while the voice is still inactive. A source that played by itself on waking
        // would make the checks on isPlaying meaningless.
        cry.SetPlayOnAwake(false);
        voice.SetActive(true);
        // The two bones get different positions and turns, so a twin that copied the wrong bone,
        // or none, would show.
        spine.transform().SetLocalPosition({0, 1, 0});
        spine.transform().SetLocalEulerAngles({0, 0, 15});
        arm.transform().SetLocalPosition({0.3f, 0.2f, 0});
        arm.transform().SetLocalEulerAngles({45, 0, 0});
        // Bones are paired by their place in the two lists: spine with hip, arm with ragArm. A new
        // bone has to go into both lists at the same index.
        ragdoll.mainBones = {&spine, &arm};
        ragdoll.ragdollBones = {&hip, &ragArm};
        ragdoll.hipRigid = &hipBody;
        ragdoll.audioSource = &cry;
    }
};

TEST(RagdollShow, ShowingCopiesTheFiguresBonePoseAndCriesOneOfItsCries) {
    RagdollRig rig;
    const std::vector<std::shared_ptr<const engine::AudioClip>> clips = {
        engine::AudioClip::Make("aah", 1.0f), engine::AudioClip::Make("ouch", 1.0f)};
    rig.ragdoll.clipsDie = clips;
    // A fixed seed makes the pick repeatable, but the check below accepts either clip and does not
    // depend on which one this seed gives.
    engine::Random::Global().Seed(7);

    rig.body.SetActive(true);
    rig.Run(0.02);

    // Local values are compared, as the twins hang under a different parent than the bones they
    // follow.
    EXPECT_TRUE(Near(rig.hip.transform().localPosition(), {0, 1, 0}));
    EXPECT_TRUE(SameTurn(rig.hip.transform().localRotation(), engine::FromEuler({0, 0, 15})));
    EXPECT_TRUE(Near(rig.ragArm.transform().localPosition(), {0.3f, 0.2f, 0}));
    EXPECT_TRUE(SameTurn(rig.ragArm.transform().localRotation(), engine::FromEuler({45, 0, 0})));
    EXPECT_TRUE(std::find(clips.begin(), clips.end(), rig.cry.clip()) != clips.end());
    EXPECT_TRUE(rig.cry.isPlaying());
}

TEST(RagdollShow, EveryCryComesUpAcrossShowings) {
    RagdollRig rig;
    rig.ragdoll.clipsDie = {engine::AudioClip::Make("aah", 1.0f),
                            engine::AudioClip::Make("ouch", 1.0f),
                            engine::AudioClip::Make("oof", 1.0f)};
    engine::Random::Global().Seed(11);
    std::vector<std::string> heard;
    // Forty showings for three cries: with even picks the chance of missing one is below one in a
    // million, and the seed makes the outcome the same on every run.
    for (int i = 0; i < 40; ++i) {
        rig.body.SetActive(true);
        // No frame runs in between, so the clip must have been chosen within SetActive itself.
        heard.push_back(Must(rig.cry.clip().get(), "cry").name());
        // Hidden again, because showing an object that is already active would not count as a new
        // showing.
        rig.body.SetActive(false);
    }
    for (const char* name : {"aah", "ouch", "oof"})
        EXPECT_NE(std::find(heard.begin(), heard.end(), name), heard.end()) << name;
}

TEST(RagdollShow, WithoutCriesNothingPlaysAndShortBoneListsAreNamedInTheLog) {
    RagdollRig rig;
    // Replaces the rig's list of two, leaving the arm without a twin. No cries are set either, so
    // one showing covers both gaps.
    rig.ragdoll.ragdollBones = {&rig.hip};

    rig.body.SetActive(true);
    rig.Run(0.02);

    EXPECT_FALSE(rig.cry.isPlaying());
    EXPECT_TRUE(Near(rig.hip.transform().localPosition(), {0, 1, 0}))
        << "the bones that match still copy";
    EXPECT_TRUE(rig.log.Contains("Ragdoll on 'ragdoll': 2 mainBones but only 1 ragdollBones"))
        << rig.log.text();
}

TEST(RagdollPush, PushesReachTheHip) {
    struct Case {
        const char* name;
        void (*push)(Ragdoll&);
        Vec3 velocity;
    };
    // The body is turned by 90 degrees, so its right is -Z and a sideways 3 comes out as +3 on Z,
    // to its left. The explosion five units away on the -X side drives the hip to +X at half its
    // force of 10; from eleven units away it does nothing.
    const Case cases[] = {
        {"an impulse", [](Ragdoll& r) { r.AddForce(Vec3(0, 0, 4)); }, {0, 0, 4}},
        {"a sideways force, to the left", [](Ragdoll& r) { r.AddForce(3.0f); }, {0, 0, 3}},
        {"an explosion beside it",
         [](Ragdoll& r) { r.AddForceExplosion(10.0f, r.hipRigid->position() + Vec3(-5, 0.1f, 0)); },
         {5, 0, 0}},
        {"an explosion out of reach",
         [](Ragdoll& r) { r.AddForceExplosion(10.0f, r.hipRigid->position() + Vec3(-11, 0, 0)); },
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RagdollRig rig;
        // Turned before it is shown and pushed, so the sideways case tells the body's own axes
        // from the world's.
        rig.body.transform().SetEulerAngles({0, 90, 0});  // its right is world -Z
        rig.body.SetActive(true);
        c.push(rig.ragdoll);
        rig.Run(0.02);
        EXPECT_TRUE(Near(rig.hipBody.velocity(), c.velocity, 1e-2f));
    }
}

TEST(RagdollSound, PlaySoundFallingPlaysTheFall) {
    RagdollRig rig;
    GameObject& fall = rig.MakeHidden("fall");
    engine::AudioSource& sound =
        fall.AddComponent<engine::AudioSource>(engine::AudioClip::Make("fall", 1.0f));
    // As with the rig's voice, the source is silenced before it becomes active, so any sound comes
    // from the operation.
    sound.SetPlayOnAwake(false);
    fall.SetActive(true);
    rig.ragdoll.soundFalling = &sound;
    rig.body.SetActive(true);
    // Looked up by its name in the type's operations and called through that, so the test fails if
    // the method is no longer registered under this name.
    const engine::Operation* play = rig.ragdoll.type().FindOperation("PlaySoundFalling");
    ASSERT_NE(play, nullptr);
    (*play)(rig.ragdoll);
    EXPECT_TRUE(sound.isPlaying());
}

struct MoneyRig : gametest::LevelObjectRig {
    GameObject& coin = Make("coin", nullptr, {1, 1, 1});
    engine::BoxCollider& collider = coin.AddComponent<engine::BoxCollider>();
    BonusMoney& money = coin.AddComponent<BonusMoney>();
    GameObject& label = MakeHidden("label", &coin);
    GameObject& anchor = Make("tip", nullptr, {0, 4, 0});

    MoneyRig() {
        // Placed in the world one unit above the coin though it is the coin's child, so a label
        // that moved when detached would be noticed.
        label.transform().SetPosition({1, 2, 1});
        money.textHUD = &label;
        // Neither 0 nor 200, so setting and adding can be told apart: adding would give 250.
        game().bonusMoneyInLevel = 50;
    }
};

TEST(BonusMoneyPickUp, PulledByTheRopeItShowsItsLabelThenSetsTheBonusTo200) {
    MoneyRig rig;
    // The coin hangs directly under the tip, with no pivot between them, and keeps its place in
    // the world. Its collider goes off at once, so it can't be touched during the pull.
    rig.money.Taked(&rig.anchor.transform(), true);

    EXPECT_TRUE(rig.money.isTaked);
    EXPECT_FALSE(rig.collider.enabled());
    EXPECT_EQ(rig.coin.transform().parent(), &rig.anchor.transform());
    EXPECT_TRUE(Near(rig.coin.transform().position(), {1, 1, 1}));
    EXPECT_EQ(rig.label.transform().parent(), nullptr) << "the label stays when the coin goes";
    EXPECT_TRUE(Near(rig.label.transform().position(), {1, 2, 1}));
    EXPECT_TRUE(rig.label.activeSelf());
    EXPECT_EQ(rig.game().bonusMoneyInLevel, 50) << "nothing paid before the pull ends";

    // The payment and the hiding wait for the end of the pull; the label had to be detached before
    // this, or it would vanish with the coin.
    rig.money.DragDone();
    EXPECT_FALSE(rig.coin.activeSelf());
    EXPECT_EQ(rig.game().bonusMoneyInLevel, 200) << "set, not added";
}

TEST(BonusMoneyPickUp, TouchedByAHeroItPaysAndASecondPickUpChangesNothing) {
    MoneyRig rig;
    GameObject& second = rig.Make("coin2");
    // Has neither label nor collider, so GetBonus must also manage without them.
    BonusMoney& other = second.AddComponent<BonusMoney>();

    const engine::Operation* getBonus = rig.money.type().FindOperation("GetBonus");
    ASSERT_NE(getBonus, nullptr);
    (*getBonus)(rig.money);
    EXPECT_FALSE(rig.coin.activeSelf());
    // Asks about the whole hierarchy: the coin is inactive now, so the label can be visible only
    // if it was taken off the coin first.
    EXPECT_TRUE(rig.label.activeInHierarchy());
    EXPECT_EQ(rig.game().bonusMoneyInLevel, 200);

    other.GetBonus();
    EXPECT_EQ(rig.game().bonusMoneyInLevel, 200);
}

// Notes what the level looked like at the moment the tears stopped.
struct TearsProbe : engine::Component {
    GameState state = GameState::Start;
    // Values a real run would not leave behind, so a probe that was never called is not mistaken
    // for a good reading.
    int level = -1;
    int savedLevel = -1;
    bool seen = false;
    void OnDisable() override {
        const GameManager& g = Must(GameManager::Instance(), "GameManager");
        state = g.gameState;
        level = g.currentLevel;
        savedLevel = engine::Prefs::GetInt(Constant::KEY_LEVEL);
        seen = true;
    }
};

TEST(WomanCryWin, SheCheersBeforeTheLevelCounterMovesOn) {
    gametest::LevelObjectRig rig;
    // Gives the win a scene to move to, built in code so that no scene asset is needed.
    rig.world.scenes().RegisterCodeScene("Win",
                                         [](engine::World& w) { w.CreateObject("WinScreen"); });
    GameObject& woman = rig.Make("woman");
    engine::Animator& anim = rig.AnimatorOn(woman);
    WomanCry& cry = woman.AddComponent<WomanCry>();
    GameObject& tears = rig.Make("tears", &woman);
    TearsProbe& probe = tears.AddComponent<TearsProbe>();
    cry.tears = &tears;
    LevelManager& level = rig.Make("level").AddComponent<LevelManager>();
    rig.Run(0.04);
    // Set after the first frame, and needed for the probe to tell a running level from one already
    // decided.
    rig.game().gameState = GameState::Running;
    const int before = rig.game().currentLevel;

    // The cheer and the step of the counter both happen within this call, in that order; the delay
    // of half a second applies to the change of scene.
    level.Win(0.5f);

    // Stops here if the tears were never switched off, since the other fields would then hold just
    // their starting values.
    ASSERT_TRUE(probe.seen);
    EXPECT_EQ(probe.state, GameState::Running) << "not yet decided";
    EXPECT_EQ(probe.level, before);
    EXPECT_NE(probe.savedLevel, before + 1) << "nor saved";
    EXPECT_TRUE(anim.GetTrigger("Win"));
    EXPECT_FALSE(tears.activeSelf());
    // By the time Win returns the counter has moved on, whereas the probe, called earlier in the
    // same call, still saw the old number.
    EXPECT_EQ(rig.game().currentLevel, before + 1);
    // Just past the delay of 0.5 given to Win, so the scene has had time to change.
    rig.Run(0.6);
    EXPECT_EQ(rig.world.scenes().activeSceneName(), "Win");
}

}  // namespace
