// Takeable items: taking (dragged form, cover, follow-ups, listeners, the carrier's walk, the
// hanging pivot), the end of the pull, setting down, turning into the ragdoll, contacts, play
// start, running away, fading out, instancing; the state driver; scene data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/SceneDocument.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweener.h"
#include "game/level/AnimState.h"
#include "game/level/CharacterControl.h"
#include "game/level/Item.h"
#include "game/level/Ragdoll.h"
#include "tests/game/LevelObjectRig.h"

using namespace game;
using engine::GameObject;
using engine::Vec3;
using gametest::Must;
using gametest::Near;
using gametest::SameTurn;

namespace {

// Stands in for the scripted carriers' automatic walker until that module provides it; the
// item finds the walker by its registered name either way.
class WalkerStandIn : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t) { t.SetName("AutoMoveCharacter"); }
};

const engine::ComponentType& AutoWalkerType() {
    if (const engine::ComponentType* type = engine::ComponentRegistry::Find("AutoMoveCharacter"))
        return *type;
    return engine::ComponentRegistry::Get<WalkerStandIn>();
}

// A coconut on a shelf: placed and dragged forms, an animator, and a rope tip to take it to.
struct ItemRig : gametest::LevelObjectRig {
    // These members are initialised in the order they are declared, and later ones use earlier
    // ones: the coconut needs the shelf, and its component and forms need the coconut. Keep that
    // order. Positions are in world space, so the coconut is at (1, 2, 3) although the shelf is at
    // (0, 1, 0).
    GameObject& shelf = Make("shelf", nullptr, {0, 1, 0});
    GameObject& object = Make("coconut", &shelf, {1, 2, 3});
    Item& item = object.AddComponent<Item>();
    GameObject& render = Make("render", &object, {1, 2, 3});
    GameObject& drag = MakeHidden("drag", &object);
    GameObject& anchor = Make("tip", nullptr, {0, 5, 0});

    // Play is running unless a test asks for another state. The dragged form sits half a unit
    // above the coconut, so a form snapped to the item or to the tip would show up in a position
    // check.
    explicit ItemRig(GameState state = GameState::Running) : LevelObjectRig(state) {
        drag.transform().SetPosition({1, 2.5f, 3});
        item.nameItem = "Coconut";
        item.itemRender = &render;
        item.itemDrag = &drag;
    }

    // A hidden ragdoll under `owner` whose hip floats free (no gravity), so a push reads
    // directly as the hip's velocity.
    Ragdoll& RagdollOf(Item& owner, Vec3 offset = Vec3(0.0f)) {
        // The names derive from the owner, so an item and its partner can each have a ragdoll in
        // the same test. The figure is a hidden child, and has to be both detached and shown
        // before it can outlive its owner's hiding.
        GameObject& figure = MakeHidden(owner.gameObject().name() + "Ragdoll", &owner.gameObject());
        figure.transform().SetPosition(owner.transform().position() + offset);
        Ragdoll& ragdoll = figure.AddComponent<Ragdoll>();
        GameObject& hip = Make(figure.name() + "Hip", &figure, figure.transform().position());
        engine::Rigidbody& body = hip.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        hip.AddComponent<engine::SphereCollider>(0.1f);
        ragdoll.hipRigid = &body;
        owner.ragdoll = &ragdoll;
        return ragdoll;
    }
    // A partner standing elsewhere, with its own animator.
    Item& Partner() {
        // The partner is linked from the item alone, through charInteraction, and is not linked
        // back. It starts at the root, so a parent found later was given to it by the item.
        GameObject& o = Make("partner", nullptr, {-2, 0, 0});
        AnimatorOn(o);
        Item& partner = o.AddComponent<Item>();
        item.charInteraction = &partner;
        return partner;
    }
    static Vec3 HipVelocity(const Ragdoll& r) { return Must(r.hipRigid.Get(), "hip").velocity(); }
};

TEST(ItemTake, TheDraggedFormFollowsTheRopeAndLosesItsColliderUnlessItKillsTheHero) {
    struct Case {
        const char* name;
        bool follow;
        bool hasAnimDie;
        bool colliderStaysOn;
        bool underAnchor;
    };
    // Following decides the parent, and the collider is switched off only for a followed item
    // without hasAnimDie. A death object is pulled along with its collider still on, and an item
    // that is not followed keeps both its parent and its collider.
    for (const Case c :
         {Case{"pulled in", true, false, false, true}, Case{"death object", true, true, true, true},
          Case{"not followed", false, false, true, false}}) {
        SCOPED_TRACE(c.name);
        ItemRig rig;
        engine::BoxCollider& collider = rig.drag.AddComponent<engine::BoxCollider>();
        rig.item.hasAnimDie = c.hasAnimDie;
        // Read before the take, because re-parenting must keep the world position. From (1, 2.5,
        // 3) under a tip at (0, 5, 0) the local position has to become (1, -2.5, 3).
        const Vec3 dragAt = rig.drag.transform().position();

        rig.item.Taked(&rig.anchor.transform(), c.follow);

        EXPECT_TRUE(rig.item.isTaked);
        EXPECT_EQ(collider.enabled(), c.colliderStaysOn);
        EXPECT_EQ(rig.drag.transform().parent() == &rig.anchor.transform(), c.underAnchor);
        EXPECT_TRUE(Near(rig.drag.transform().position(), dragAt)) << "re-parented where it was";
        EXPECT_TRUE(rig.drag.activeSelf());
        EXPECT_FALSE(rig.render.activeSelf());
    }
}

TEST(ItemTake, TakingUncoversWhatComesNextAndTellsTheListeners) {
    ItemRig rig;
    // The cover starts as a child of the item, so it has to be moved out to the shelf. Otherwise
    // it would travel with whatever later happens to the item.
    GameObject& cover = rig.MakeHidden("cover", &rig.object);
    cover.transform().SetPosition({1, 2, 2});
    GameObject& next = rig.MakeHidden("next");
    GameObject& next2 = rig.MakeHidden("next2");
    rig.item.censorObj = &cover;
    rig.item.nextItem = &next;
    rig.item.nextItem_2 = &next2;
    int heard = 0;
    rig.item.OnTakedItem.Join([&] { ++heard; });

    rig.item.Taked(&rig.anchor.transform(), true);

    EXPECT_TRUE(cover.activeSelf());
    EXPECT_EQ(cover.transform().parent(), &rig.shelf.transform()) << "left with the item's parent";
    EXPECT_TRUE(Near(cover.transform().position(), {1, 2, 2}));
    EXPECT_TRUE(next.activeSelf());
    EXPECT_TRUE(next2.activeSelf());
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(rig.log.Contains("coconut")) << "absent optional objects are skipped quietly";
}

TEST(ItemTake, AnItemAtTheRootLeavesItsCoverAtTheRoot) {
    ItemRig rig;
    // With the item itself at the root there is no parent to hand the cover to, so a null parent
    // must be accepted as the destination and the cover must still show.
    rig.object.transform().SetParent(nullptr);
    GameObject& cover = rig.MakeHidden("cover", &rig.object);
    rig.item.censorObj = &cover;
    rig.item.Taked(&rig.anchor.transform(), true);
    EXPECT_EQ(cover.transform().parent(), nullptr);
    EXPECT_TRUE(cover.activeInHierarchy());
}

TEST(ItemTake, WithoutADraggedFormTheTakeGoesOnAndTheLogNamesTheField) {
    ItemRig rig;
    // The missing form is reported, but the rest of the take still runs: the item counts as taken
    // and its placed form is hidden.
    rig.item.itemDrag = nullptr;
    rig.item.Taked(&rig.anchor.transform(), true);
    EXPECT_TRUE(rig.item.isTaked);
    EXPECT_FALSE(rig.render.activeSelf());
    EXPECT_TRUE(rig.log.Contains("'coconut': itemDrag is not set")) << rig.log.text();
}

TEST(ItemTake, TheLastCarriedItemEndsTheCarriersWalk) {
    ItemRig rig;
    GameObject& carrier = rig.Make("carrier");
    engine::Animator& carrierAnim = rig.AnimatorOn(carrier);
    const engine::ComponentType& walkerType = AutoWalkerType();
    // The walker is created from its type description, so this works with whichever type is
    // registered. Holding it by Ref makes its removal visible as a false value.
    engine::Ref<engine::Component> walker(walkerType.Create(carrier));
    ASSERT_TRUE(walker);
    // The walk covers 10 units in one second and is cut off after about 0.2 seconds, so the
    // carrier is somewhere on the way, past 0 and short of its goal.
    rig.world.Service<engine::Tweener>().Move(carrier, {10, 0, 0}, 1.0f);
    rig.Run(0.2);
    rig.item.isLastItem = true;
    // The animator is the only link from the item to its carrier, so both the walk tween and the
    // walker have to be found through the object that carries it.
    rig.item.charAnimator = &carrierAnim;

    rig.item.Taked(&rig.anchor.transform(), true);
    // Read straight after the take. Were the tween still alive, the next half second would carry
    // the object on towards x = 10.
    const Vec3 stoppedAt = carrier.transform().position();
    rig.Run(0.5);

    EXPECT_GT(stoppedAt.x, 0.0f);
    EXPECT_TRUE(Near(carrier.transform().position(), stoppedAt))
        << "the walk tween stops where it is";
    EXPECT_FALSE(walker) << "the automatic walker is removed";
    EXPECT_TRUE(carrierAnim.GetTrigger("Empty"));
}

TEST(ItemHang, ANeedRotateItemHangsFromAPivotThatSwingsTo30Degrees) {
    for (const bool turnAround : {false, true}) {
        SCOPED_TRACE(turnAround ? "turned round" : "as it is");
        ItemRig rig;
        // The tip is turned by 30 degrees and the item by 90, so the pivot's rotation tells which
        // of the two it was taken from.
        rig.anchor.transform().SetEulerAngles({0, 30, 0});
        rig.object.transform().SetEulerAngles({0, 90, 0});
        engine::Animator& own = rig.AnimatorOn(rig.object);
        Item& partner = rig.Partner();
        rig.item.isNeedRotate = true;
        rig.item.needTurnAround = turnAround;
        // This tween belongs to the item itself. If the take left it running, it would drag the
        // item away from its pivot during the swing checked at the end.
        rig.world.Service<engine::Tweener>().Move(rig.object, {9, 9, 9}, 1.0f);
        const engine::Quat itemTurn = rig.object.transform().rotation();

        rig.item.Taked(&rig.anchor.transform(), true);

        engine::Transform* pivot = rig.object.transform().parent();
        ASSERT_NE(pivot, nullptr);
        EXPECT_EQ(pivot->parent(), &rig.anchor.transform());
        EXPECT_TRUE(Near(pivot->position(), rig.anchor.transform().position()));
        EXPECT_TRUE(SameTurn(pivot->rotation(), itemTurn))
            << "the pivot takes the item's turn, not the tip's";
        // The pivot already holds the item's old turn, so the item keeps only a local turn of 0,
        // or 180 when it is turned round. In the world that is a yaw of 90 or 270.
        EXPECT_TRUE(Near(rig.object.transform().localEulerAngles(),
                         turnAround ? Vec3(0, 180, 0) : Vec3(0.0f)));
        EXPECT_TRUE(own.GetTrigger("Pulled"));

        engine::Transform* partnerPivot = partner.transform().parent();
        ASSERT_NE(partnerPivot, nullptr);
        EXPECT_NE(partnerPivot, pivot) << "the partner hangs from a pivot of its own";
        EXPECT_EQ(partnerPivot->parent(), &rig.anchor.transform());
        // The partner's pivot copies the item's turn after any turning round, so it faces a yaw of
        // 90 in the first pass and 270 in the second.
        EXPECT_TRUE(SameTurn(partnerPivot->rotation(), rig.object.transform().rotation()));
        EXPECT_TRUE(Must(partner.gameObject().GetComponent<engine::Animator>(), "partner animator")
                        .GetTrigger("Pulled"));

        const Vec3 local = rig.object.transform().localPosition();
        rig.Run(0.2);
        // Within 0.2 seconds the pivot has tilted to 30 degrees about X while its yaw stays at the
        // item's 90. The item moves with the pivot, so its local position must be unchanged.
        EXPECT_TRUE(SameTurn(pivot->rotation(), engine::FromEuler({30, 90, 0})));
        EXPECT_TRUE(Near(rig.object.transform().localPosition(), local))
            << "the item's own tweens were stopped";
    }
}

TEST(ItemDragDone, TheEndOfThePullHidesTheItemOrLeavesTheDeathObjectOnTheHero) {
    struct Case {
        const char* name;
        bool hasAnimDie;
        bool withObjectOnMan;
        bool dragShown;
    };
    // The dragged form stays visible only for a death object that has no separate form on the
    // hero. If that form exists it is shown instead, so the object does not appear twice.
    for (const Case c : {Case{"plain item", false, false, false},
                         Case{"death object with its form on the man", true, true, false},
                         Case{"death object without one", true, false, true}}) {
        SCOPED_TRACE(c.name);
        ItemRig rig;
        GameObject& onMan = rig.MakeHidden("onMan");
        rig.item.hasAnimDie = c.hasAnimDie;
        if (c.withObjectOnMan) rig.item.hasObjectOnMan = &onMan;
        // The take comes first because it shows the dragged form, which gives DragDone something
        // to hide.
        rig.item.Taked(&rig.anchor.transform(), true);

        rig.item.DragDone();

        EXPECT_FALSE(rig.render.activeSelf());
        EXPECT_EQ(rig.drag.activeSelf(), c.dragShown);
        EXPECT_EQ(onMan.activeSelf(), c.withObjectOnMan);
    }
}

TEST(ItemDragDone, StunsTheItemAndItsPartnerWhenAskedThenSetsItDown) {
    ItemRig rig;
    engine::Animator& own = rig.AnimatorOn(rig.object);
    Item& partner = rig.Partner();
    GameObject& spot = rig.Make("spot", nullptr, {4, 0, 4});
    rig.item.hasAnimWhenDone = true;
    rig.item.isFixPos = true;
    rig.item.fixPos = &spot;

    // No take comes before this, so the stun depends on hasAnimWhenDone and the set-down on
    // isFixPos, not on the item having been pulled. The partner receives the same trigger through
    // charInteraction.
    rig.item.DragDone();

    EXPECT_TRUE(own.GetTrigger("Stun"));
    EXPECT_TRUE(Must(partner.gameObject().GetComponent<engine::Animator>(), "partner animator")
                    .GetTrigger("Stun"));
    EXPECT_TRUE(Near(rig.object.transform().position(), {4, 0, 4}));
}

// Level objects wrap a model prefab whose root carries the animator: the item's own
// animation controller is then its figure's.
TEST(ItemDragDone, AnItemWrappingAFigureStunsTheFiguresAnimator) {
    ItemRig rig;
    GameObject& figure = rig.Make("figure", &rig.object, {0, 0, 0});
    // The item's own object has no animator in this test, so the stun can arrive only if the
    // search goes on to the child figure.
    engine::Animator& figures = rig.AnimatorOn(figure);
    rig.item.hasAnimWhenDone = true;
    rig.item.DragDone();
    EXPECT_TRUE(figures.GetTrigger("Stun"));
}

TEST(ItemFixPos, ThePairIsSetDownAtItsPosesAndAPartnerWithoutRagdollStaysStanding) {
    ItemRig rig;
    Item& partner = rig.Partner();
    GameObject& spot = rig.Make("spot", nullptr, {4, 0, 4});
    spot.transform().SetEulerAngles({0, 90, 0});
    GameObject& spot2 = rig.Make("spot2", nullptr, {-4, 0, 4});
    spot2.transform().SetEulerAngles({0, 270, 0});
    rig.item.fixPos = &spot;
    rig.item.fixPos_2 = &spot2;
    // With isNeedRotate set, the take hangs the item and its partner from pivots under the tip.
    // The null parents checked later therefore show that FixPos took both off the rope.
    rig.item.isNeedRotate = true;
    rig.item.Taked(&rig.anchor.transform(), true);
    // Started after the take, since a take that hangs the item stops its tweens. This one has to
    // be stopped by FixPos, or the item would drift off its spot during the 0.2 seconds that
    // follow.
    rig.world.Service<engine::Tweener>().Move(rig.object, {9, 9, 9}, 1.0f);

    rig.item.FixPos();
    rig.Run(0.2);

    EXPECT_EQ(rig.object.transform().parent(), nullptr);
    EXPECT_TRUE(Near(rig.object.transform().position(), {4, 0, 4})) << "its tweens stopped";
    EXPECT_TRUE(SameTurn(rig.object.transform().rotation(), spot.transform().rotation()));
    EXPECT_EQ(partner.transform().parent(), nullptr);
    EXPECT_TRUE(Near(partner.transform().position(), {-4, 0, 4}));
    EXPECT_TRUE(SameTurn(partner.transform().rotation(), spot2.transform().rotation()));
    EXPECT_TRUE(partner.gameObject().activeSelf()) << "no ragdoll: it stays standing";
    EXPECT_TRUE(rig.object.activeSelf());
}

TEST(ItemFixPos, RagdollsOfTheItemAndItsPartnerArePushedAlongTheItemsForward) {
    ItemRig rig;
    Item& partner = rig.Partner();
    Ragdoll& own = rig.RagdollOf(rig.item);
    Ragdoll& theirs = rig.RagdollOf(partner);
    // The spots are 20 units apart, so the two ragdolls stand clear of each other and the
    // velocities read below come from the push alone.
    GameObject& spot = rig.Make("spot", nullptr, {10, 0, 0});
    spot.transform().SetEulerAngles({0, 90, 0});                  // facing +X
    GameObject& spot2 = rig.Make("spot2", nullptr, {-10, 0, 0});  // facing +Z
    rig.item.fixPos = &spot;
    rig.item.fixPos_2 = &spot2;

    rig.item.FixPos();
    rig.Run(0.02);

    EXPECT_FALSE(rig.object.activeSelf());
    EXPECT_FALSE(partner.gameObject().activeSelf());
    // Both owners are hidden by now, so a ragdoll that is active in the hierarchy must have been
    // detached from its owner first.
    EXPECT_TRUE(own.gameObject().activeInHierarchy());
    EXPECT_TRUE(theirs.gameObject().activeInHierarchy());
    // A yaw of 90 turns forward to +X, and the push is 2 units along it. The partner faces +Z, so
    // using its own forward would give (0, 0, 2) instead.
    EXPECT_TRUE(Near(ItemRig::HipVelocity(own), {2, 0, 0}));
    EXPECT_TRUE(Near(ItemRig::HipVelocity(theirs), {2, 0, 0}))
        << "the item's forward, not the partner's";
}

TEST(ItemHitted, TheRagdollTakesOverWhereItWasAndTakesThePush) {
    ItemRig rig;
    Ragdoll& ragdoll = rig.RagdollOf(rig.item, {0, 0.5f, 0});
    // The ragdoll sits half a unit above the item, so this position tells staying in place apart
    // from being moved onto the item's origin.
    const Vec3 at = ragdoll.transform().position();

    rig.item.Hitted({0, 0, 3});
    rig.Run(0.02);

    // Detaching is what keeps the ragdoll visible, since the item hides itself and a child would
    // vanish with it.
    EXPECT_EQ(ragdoll.transform().parent(), nullptr);
    EXPECT_TRUE(Near(ragdoll.transform().position(), at));
    EXPECT_TRUE(ragdoll.gameObject().activeSelf());
    EXPECT_FALSE(rig.object.activeSelf());
    // The push arrives unscaled, as a change of velocity: (0, 0, 3) in gives a hip moving at (0,
    // 0, 3).
    EXPECT_TRUE(Near(ItemRig::HipVelocity(ragdoll), {0, 0, 3}));
}

TEST(ItemHitted, WithoutARagdollTheItemStaysAndTheLogNamesTheField) {
    ItemRig rig;
    rig.item.Hitted({0, 0, 3});
    // The item may be hidden only when a ragdoll replaces it, otherwise the hit would make it
    // disappear with nothing in its place.
    EXPECT_TRUE(rig.object.activeSelf());
    EXPECT_TRUE(rig.log.Contains("'coconut': ragdoll is not set")) << rig.log.text();
}

TEST(ItemContact, RagdollBreakAndSoundFollowTheGameStateAndWhatWasTouched) {
    struct Case {
        const char* name;
        bool canDieWithRagdoll;
        bool hasBrokenForm;
        GameState state;
        const char* otherTag;
        bool otherIsCharacter;
        bool ragdolled;
        bool broken;
        bool sound;
    };
    // A fragile item turns into its ragdoll before play and after the level is decided, but not
    // against a wall during play. A breakable one breaks on a character during play and not before
    // it. The drop sound is heard in one row, where a plain item touches a character during play.
    const Case cases[] = {
        {"fragile, before play", true, false, GameState::Start, "Untagged", false, true, false,
         false},
        {"fragile, after the level is decided", true, false, GameState::GameOver, "Untagged", false,
         true, false, false},
        {"fragile, against a wall", true, false, GameState::Running, "Wall", false, false, false,
         false},
        {"breakable, during play, on a character", false, true, GameState::Running, "Untagged",
         true, false, true, false},
        {"breakable, before play", false, true, GameState::Start, "Untagged", true, false, false,
         false},
        {"plain, on a character during play", false, false, GameState::Running, "Untagged", true,
         false, false, true},
        {"plain, on a wall during play", false, false, GameState::Running, "Wall", false, false,
         false, false},
        {"plain, on a character after the level is decided", false, false, GameState::GameOver,
         "Untagged", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh rig in its own game state, because a contact can hide the item and
        // detach its forms for good.
        ItemRig rig(c.state);
        Ragdoll& ragdoll = rig.RagdollOf(rig.item);
        rig.item.canDieWithRagdoll = c.canDieWithRagdoll;
        // The broken form exists in each row but is linked only where asked, so rows without a
        // link also check that it stays hidden.
        GameObject& broken = rig.MakeHidden("broken", &rig.object);
        if (c.hasBrokenForm) rig.item.brokenObject = &broken;
        // The speaker is built hidden so that play on awake can be turned off before the source
        // comes to life. Shown earlier, it could start by itself, and isPlaying would say nothing
        // about the contact.
        GameObject& speaker = rig.MakeHidden("speaker");
        engine::AudioSource& sound =
            speaker.AddComponent<engine::AudioSource>(engine::AudioClip::Make("drop", 1.0f));
        sound.SetPlayOnAwake(false);
        speaker.SetActive(true);
        rig.item.soundrop = &sound;
        // Placed straight below the item: (1, 2, 3) minus (1, 0, 3) is (0, 2, 0), and twice that
        // is the push of (0, 4, 0) expected for a ragdoll.
        GameObject& other = rig.Make("other", nullptr, {1, 0, 3});
        other.SetTag(c.otherTag);
        other.AddComponent<engine::BoxCollider>();
        if (c.otherIsCharacter) other.AddComponent<CharacterControl>();

        gametest::Touch(rig.item, other);
        rig.Run(0.02);

        EXPECT_EQ(ragdoll.gameObject().activeInHierarchy(), c.ragdolled);
        if (c.ragdolled) {
            EXPECT_TRUE(Near(ItemRig::HipVelocity(ragdoll), {0, 4, 0}))
                << "2 x (item - what it touched)";
        }
        EXPECT_EQ(broken.activeInHierarchy(), c.broken);
        if (c.broken) {
            EXPECT_EQ(broken.transform().parent(), nullptr);
        }
        // Whichever form takes over, the ragdoll or the broken one, the item itself is hidden.
        // With neither it stays where it is.
        EXPECT_EQ(rig.object.activeSelf(), !c.ragdolled && !c.broken);
        EXPECT_EQ(sound.isPlaying(), c.sound);
    }
}

TEST(ItemContact, AFragileItemFallingOnTheFloorBeforePlayBecomesItsRagdoll) {
    ItemRig rig(GameState::Start);
    // The shelf is moved before the coconut because moving a parent carries its children along. In
    // the other order the coconut would not end up at (0, 1, 0).
    rig.shelf.transform().SetPosition({0, 0, 0});
    rig.object.transform().SetPosition({0, 1, 0});
    rig.object.AddComponent<engine::Rigidbody>();
    // A box: a sphere comes to rest on a box without ever overlapping it, and so never
    // reports a contact.
    rig.object.AddComponent<engine::BoxCollider>(Vec3(0.5f));
    Ragdoll& ragdoll = rig.RagdollOf(rig.item);
    rig.item.canDieWithRagdoll = true;
    GameObject& floor = rig.Make("floor", nullptr, {0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>(Vec3(10, 1, 10));

    rig.Run(1.0);

    EXPECT_FALSE(rig.object.activeSelf());
    EXPECT_TRUE(ragdoll.gameObject().activeSelf());
    // The hip has no gravity, so the upward push from the contact can still be read at the end of
    // the second. Only its sign is checked, since its size depends on the height at which the
    // contact was reported.
    EXPECT_GT(ItemRig::HipVelocity(ragdoll).y, 0.0f) << "pushed away from the floor";
}

TEST(ItemPlay, ActiveItemLetsAKinematicItemFall) {
    ItemRig rig;
    engine::Rigidbody& body = rig.object.AddComponent<engine::Rigidbody>();
    // A kinematic body without gravity hangs still, which the first 0.3 seconds confirm.
    // ActiveItem has to change both settings, because a fall needs a body that is dynamic and also
    // feels gravity.
    body.SetKinematic(true);
    body.SetUseGravity(false);
    const float startY = rig.object.transform().position().y;
    rig.Run(0.3);
    EXPECT_FLOAT_EQ(rig.object.transform().position().y, startY);

    rig.item.ActiveItem();
    rig.Run(0.3);

    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(body.useGravity());
    // With gravity near 9.81, a free fall of 0.3 seconds covers about 0.44 units, so 0.2 leaves
    // room for the way the physics steps are divided.
    EXPECT_LT(rig.object.transform().position().y, startY - 0.2f);
}

TEST(ItemRun, RunsFiveUnitsAlongItsForwardInThreeSeconds) {
    ItemRig rig;
    // Taken off the shelf and turned by 90 degrees, the item faces +X. Five units from x = 1 then
    // end at x = 6.
    rig.object.transform().SetParent(nullptr);
    rig.object.transform().SetPosition({1, 0, 0});
    rig.object.transform().SetEulerAngles({0, 90, 0});
    engine::Animator& anim = rig.AnimatorOn(rig.object);
    AnimState& state = rig.object.AddComponent<AnimState>();
    state.mAnimator = &anim;
    rig.item.animState = &state;
    // AnimState sets its state back to initState on its first frame, so a Run requested before
    // that frame would be lost.
    rig.Run(0.04);  // the state driver's first frame is behind it

    rig.item.Run();
    EXPECT_EQ(state.currentState, AnimState::State::Run);
    EXPECT_TRUE(anim.GetTrigger("Run"));
    // Halfway through the three seconds the item must not have arrived yet. The next 1.6 seconds
    // bring the total to 3.1, just past the end of the run.
    rig.Run(1.5);
    EXPECT_LT(rig.object.transform().position().x, 5.9f);
    rig.Run(1.6);
    EXPECT_TRUE(Near(rig.object.transform().position(), {6, 0, 0}));
}

TEST(ItemFade, TheDraggedFormFadesOutOnAFreshSeeThroughMaterial) {
    ItemRig rig;
    rig.game().matTranparent = "Glass";
    auto stone = engine::Material::Make("Stone");
    // One opaque red material is shared by the dragged and the placed form. Fading it directly
    // would fade the neighbour too, so the fade must work on a material of its own.
    stone->SetColor({1, 0, 0, 1});
    engine::MeshRenderer& renderer =
        rig.drag.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Sphere, stone);
    engine::MeshRenderer& neighbour =
        rig.render.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Box, stone);

    rig.item.FadeOutObject();
    // After 0.2 seconds the alpha must lie strictly between 1 and 0, which tells a gradual fade
    // from a sudden switch. By 0.6 seconds it must be exactly 0.
    rig.Run(0.2);
    const auto& faded = renderer.sharedMaterial();
    ASSERT_NE(faded, nullptr);
    EXPECT_EQ(faded->name(), "Glass");
    EXPECT_GT(faded->color().a, 0.0f);
    EXPECT_LT(faded->color().a, 1.0f);
    rig.Run(0.4);

    EXPECT_EQ(renderer.sharedMaterial()->color().a, 0.0f);
    EXPECT_EQ(neighbour.sharedMaterial(), stone) << "only the dragged form fades";
    // The shared material keeps its colour and full alpha, so other objects made of it are not
    // affected by the fade.
    EXPECT_EQ(stone->color(), (engine::Color{1, 0, 0, 1}));
}

TEST(ItemFade, ADraggedFormWithoutARendererHasNothingToFadeAndTheLogSaysSo) {
    ItemRig rig;
    // The rig's dragged form exists but has no renderer, so the message names the renderer and not
    // the itemDrag field itself.
    rig.item.FadeOutObject();
    EXPECT_TRUE(rig.log.Contains("'coconut': itemDrag's renderer is not set")) << rig.log.text();
}

TEST(ItemCopy, AnInstancedItemKeepsItsSettingsButStartsWithoutListeners) {
    ItemRig rig;
    rig.item.canDieWithRagdoll = true;
    rig.item.timeFinish = 1.5f;
    int heard = 0;
    rig.item.OnTakedItem.Join([&] { ++heard; });

    // References that point inside the copied object must lead to the copy's own children. If
    // itemDrag still pointed at the original's form, taking the copy would pull away the wrong
    // object.
    GameObject& copyObject = rig.world.Instantiate(rig.object);
    Item& copy = Must(copyObject.GetComponent<Item>(), "copied item");

    EXPECT_EQ(copy.nameItem, "Coconut");
    EXPECT_TRUE(copy.canDieWithRagdoll);
    EXPECT_FLOAT_EQ(copy.timeFinish, 1.5f);
    EXPECT_EQ(copy.itemDrag.Get(),
              &Must(copyObject.transform().Find("drag"), "copy's drag").gameObject())
        << "the copy drags its own form";
    EXPECT_FALSE(copy.OnTakedItem.HasListeners());
    // The copy is taken first and must leave the count at 0. Taking the original then brings it to
    // 1, so copying did not strip the original of its listener.
    copy.Taked(&rig.anchor.transform(), true);
    EXPECT_EQ(heard, 0);
    rig.item.Taked(&rig.anchor.transform(), true);
    EXPECT_EQ(heard, 1);
}

TEST(AnimStateDriver, EachStateFiresItsTriggerAndIdleFiresNone) {
    using State = AnimState::State;
    struct Case {
        State state;
        const char* trigger;
    };
    // Each state is checked against the whole list, so a state that fires a second trigger fails
    // just as one that fires none or the wrong one.
    const char* all[] = {"ShowGun", "HoldOn", "Stun", "Run"};
    for (const Case c :
         {Case{State::Idle, nullptr}, Case{State::ShowGun, "ShowGun"},
          Case{State::HoldOn, "HoldOn"}, Case{State::Stun, "Stun"}, Case{State::Run, "Run"}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        gametest::LevelObjectRig rig;
        GameObject& man = rig.Make("man");
        engine::Animator& anim = rig.AnimatorOn(man);
        AnimState& driver = man.AddComponent<AnimState>();
        driver.mAnimator = &anim;
        driver.initState = c.state;
        driver.currentState = State::Stun;  // the first frame starts from initState

        rig.Run(0.02);

        EXPECT_EQ(driver.currentState, c.state);
        // For Idle the expected trigger is null, and the && stops before a string is built from
        // it, so each of the four triggers is expected to be unset.
        for (const char* trigger : all)
            EXPECT_EQ(anim.GetTrigger(trigger), c.trigger && std::string(c.trigger) == trigger)
                << trigger;
    }
}

TEST(ItemScene, SceneDataFillsTheItemsFieldsAndItsOperationsAnswerByName) {
    gametest::LevelObjectRig rig;
    std::vector<std::string> errors;
    // Object fields are given as ids, and "pot" names objects that come later in the list, so
    // links can be resolved only after the objects exist. Here charInteraction leads to a
    // CharacterControl, which shows that the field is not limited to Item.
    const auto doc = engine::ParseSceneDocument(R"({"version": 1, "objects": [
        {"id": "pot", "components": [{"type": "Item", "fields": {
            "nameItem": "Pot", "itemRender": "potRender", "itemDrag": "potDrag", "canDieWithRagdoll": true,
            "isFixPos": true, "fixPos": "spot", "charInteraction": "man", "needTurnAround": true}}]},
        {"id": "potRender", "parent": "pot"},
        {"id": "potDrag", "parent": "pot", "shown": false},
        {"id": "man", "components": [{"type": "CharacterControl", "fields": {"inMission": true}}]},
        {"id": "spot", "position": [3, 0, 0]}
    ]})",
                                                "scenes/Items.json", errors);
    ASSERT_NE(doc, nullptr) << (errors.empty() ? "" : errors.front());
    std::vector<engine::Ref<GameObject>> roots;
    ASSERT_TRUE(engine::BuildDocument(rig.world, *doc, nullptr, roots, errors)) << errors.front();
    // The objects are built first and brought to life afterwards, so their links are in place when
    // they start. A root that is already gone reads as null and is skipped.
    for (const auto& root : roots)
        if (GameObject* o = root.Get()) rig.world.BringToLife(*o);

    Item& pot = Must(Must(rig.world.Find("pot"), "pot").GetComponent<Item>(), "pot item");
    EXPECT_EQ(Must(pot.itemDrag.Get(), "potDrag").name(), "potDrag");
    EXPECT_TRUE(pot.canDieWithRagdoll);
    EXPECT_TRUE(pot.needTurnAround);
    EXPECT_NE(dynamic_cast<CharacterControl*>(pot.charInteraction.Get()), nullptr);

    // The operation is looked up on the component's type by name and then called with the
    // component itself. Since isFixPos is set, the item ends at the spot's (3, 0, 0).
    const engine::Operation* dragDone = pot.type().FindOperation("DragDone");
    ASSERT_NE(dragDone, nullptr);
    (*dragDone)(pot);
    EXPECT_FALSE(Must(pot.itemDrag.Get(), "potDrag").activeSelf());
    EXPECT_TRUE(Near(pot.transform().position(), {3, 0, 0}))
        << "the item's own DragDone ran, with its FixPos";
    for (const char* op : {"Run", "FadeOutObject", "ActiveItem", "FixPos"})
        EXPECT_NE(pot.type().FindOperation(op), nullptr) << op;

    // A wrong kind of value is refused with the file, the object and the field.
    errors.clear();
    roots.clear();
    const auto bad = engine::ParseSceneDocument(R"({"version": 1, "objects": [
        {"id": "pot", "components": [{"type": "Item", "fields": {"itemDrag": 3}}]}]})",
                                                "scenes/Bad.json", errors);
    // The wrong value may be refused while parsing or while building. Either is accepted, as long
    // as an error is left that names both the field and the file.
    if (bad) {
        EXPECT_FALSE(engine::BuildDocument(rig.world, *bad, nullptr, roots, errors));
    }
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("itemDrag"), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find("Bad.json"), std::string::npos) << errors.front();
}

}  // namespace
