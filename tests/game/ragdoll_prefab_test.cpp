// The shipped people (prefabs/Person.json, PersonWoman.json) and their ragdoll
// (prefabs/HumanRagdoll.json), loaded from assets/ onto a floor: the hit hands the figure's
// pose over to the ragdoll, which is pushed, falls, holds together and comes to rest on the
// floor; the rope's sweep passes through it; once play starts the person stands on the floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/SceneDocument.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/CharacterControl.h"
#include "game/level/Ragdoll.h"
#include "tests/game/LevelObjectRig.h"

using namespace game;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using gametest::Must;
using gametest::Near;
using gametest::SameTurn;

namespace {

constexpr double DT = 0.02;
constexpr std::size_t BONE_COUNT = 11;  // hips, spine, head, two arms and two legs of two bones
constexpr int RAGDOLL_LAYER = 9;
// What the rope's catch point and aim ray look for: the floor's layer and the people's.
constexpr engine::LayerMask ROPE_MASK = engine::LayerBit(0) | engine::LayerBit(8);

std::string SourceAssets() {
    return (std::filesystem::path(__FILE__).parent_path() / "../../assets")
        .lexically_normal()
        .string();
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Builds scene text into the world against the shipped assets and brings it to life.
void BuildScene(engine::World& world, const std::string& text, const std::string& file) {
    static const bool loaders = [] {
        engine::RegisterEngineAssetLoaders();
        engine::RegisterSceneAssetLoaders();
        return true;
    }();
    (void)loaders;
    engine::AssetStore::Global().SetRoot(SourceAssets());
    std::vector<std::string> errors;
    auto doc = engine::ParseSceneDocument(text, file, errors);
    std::vector<engine::Ref<GameObject>> roots;
    if (!doc || !engine::BuildDocument(world, *doc, nullptr, roots, errors))
        throw std::runtime_error(errors.empty() ? file + ": cannot build" : errors.front());
    for (auto& r : roots) world.BringToLife(*r.Get());
}

// One person of the shipped prefabs on a wide floor, built as a level would build it.
struct PersonRig : gametest::LevelObjectRig {
    CharacterControl* person = nullptr;
    Ragdoll* ragdoll = nullptr;

    explicit PersonRig(const std::string& prefab, Vec3 at = {1, 0, 2}) {
        auto number = [](float v) { return std::to_string(v); };
        BuildScene(world,
                   R"({"version": 1, "objects": [
            {"id": "floor", "name": "Floor", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
            {"id": "person", "prefab": ")" +
                       prefab + R"(", "euler": [0, 90, 0], "position": [)" + number(at.x) + ", " +
                       number(at.y) + ", " + number(at.z) + "]}]}",
                   "scenes/RagdollTest.json");
        person = &Must(world.FindObjectOfType<CharacterControl>(), "the person");
        ragdoll = &Must(person->ragdoll.Get(), "its ragdoll");
        world.Tick(DT);  // started: the animator has put the figure in its first pose
    }
    ~PersonRig() { engine::AssetStore::Global().Clear(); }

    GameObject& Bone(std::size_t i) {
        return Must(ragdoll->ragdollBones.at(i).Get(), "a ragdoll bone");
    }
    GameObject& ModelBone(std::size_t i) {
        return Must(ragdoll->mainBones.at(i).Get(), "a figure bone");
    }
    GameObject& Hips() { return Bone(0); }
    engine::PhysicsWorld& physics() { return world.Service<engine::PhysicsWorld>(); }
};

// --- the prefabs as data ------------------------------------------------------------------

TEST(RagdollPrefab, EveryMainBoneIsABodyOnTheRagdollLayerJoinedToItsParentBone) {
    for (const char* prefab : {"Person", "PersonWoman"}) {
        SCOPED_TRACE(prefab);
        PersonRig rig(prefab);
        Ragdoll& r = *rig.ragdoll;
        ASSERT_EQ(r.mainBones.size(), BONE_COUNT);
        ASSERT_EQ(r.ragdollBones.size(), BONE_COUNT);
        EXPECT_EQ(r.hipRigid.Get(), rig.Hips().GetComponent<engine::Rigidbody>());
        float mass = 0;
        for (std::size_t i = 0; i < BONE_COUNT; ++i) {
            GameObject& bone = rig.Bone(i);
            SCOPED_TRACE(bone.name());
            EXPECT_EQ(bone.name(), rig.ModelBone(i).name()) << "the lists pair the same bones";
            EXPECT_EQ(bone.layer(), RAGDOLL_LAYER);
            const auto* body = bone.GetComponent<engine::Rigidbody>();
            ASSERT_NE(body, nullptr);
            mass += body->mass();
            EXPECT_NE(bone.GetComponent<engine::Collider>(), nullptr);
            const auto* joint = bone.GetComponent<engine::CharacterJoint>();
            if (i == 0) {
                EXPECT_EQ(joint, nullptr) << "the hips hang from nothing";
                continue;
            }
            ASSERT_NE(joint, nullptr);
            // Joined to the nearest body above it: the bone it hangs from in the figure too.
            const GameObject& parentBone = bone.transform().parent()->gameObject();
            EXPECT_EQ(joint->connectedBody().Get(), parentBone.GetComponent<engine::Rigidbody>());
            EXPECT_EQ(parentBone.name(),
                      rig.ModelBone(i).transform().parent()->gameObject().name());
        }
        EXPECT_NEAR(mass, 60.0f, 5.0f) << "about a grown-up's weight";
        EXPECT_FALSE(r.gameObject().activeSelf()) << "the ragdoll waits hidden";
        EXPECT_EQ(&r.gameObject().transform().parent()->gameObject(), &rig.person->gameObject());
        // The person itself: a rope target that waits, kinematic, until play starts.
        const GameObject& person = rig.person->gameObject();
        EXPECT_EQ(person.layer(), 8);
        EXPECT_EQ(rig.person->nameItem, "Person");
        EXPECT_EQ(rig.person->typeItem, TypeItem::Take);
        ASSERT_NE(rig.person->animState.Get(), nullptr);
        EXPECT_NE(rig.person->animState->mAnimator.Get(), nullptr);
        EXPECT_TRUE(Must(person.GetComponent<engine::Rigidbody>(), "body").isKinematic());
        EXPECT_NE(person.GetComponent<engine::CapsuleCollider>(), nullptr);
        ASSERT_NE(r.audioSource.Get(), nullptr);
        ASSERT_NE(r.audioSource->clip(), nullptr);
        EXPECT_EQ(r.audioSource->clip()->name(), "hit");
    }
}

// --- being hit ------------------------------------------------------------------------------

TEST(RagdollPrefab, TheHitHandsTheFiguresPoseToTheRagdollAtTheSceneRootAndCries) {
    PersonRig rig("Person");
    // A pose the ragdoll's own rest pose does not have: a bent knee, a raised arm, a turned head.
    rig.ModelBone(8).transform().SetLocalEulerAngles({40, 0, 0});
    rig.ModelBone(3).transform().SetLocalEulerAngles({-30, 0, -50});
    rig.ModelBone(2).transform().SetLocalEulerAngles({10, 35, 0});
    rig.person->Hitted({0, 0, 0});

    const GameObject& figure = rig.ragdoll->gameObject();
    EXPECT_EQ(figure.transform().parent(), nullptr) << "out of the character";
    EXPECT_TRUE(figure.activeInHierarchy());
    EXPECT_FALSE(rig.person->gameObject().activeSelf()) << "the character gives way to it";
    for (std::size_t i = 0; i < BONE_COUNT; ++i) {
        SCOPED_TRACE(rig.Bone(i).name());
        EXPECT_TRUE(
            Near(rig.Bone(i).transform().position(), rig.ModelBone(i).transform().position()));
        EXPECT_TRUE(
            SameTurn(rig.Bone(i).transform().rotation(), rig.ModelBone(i).transform().rotation()));
    }
    rig.world.Tick(DT);
    EXPECT_TRUE(Must(rig.ragdoll->audioSource.Get(), "voice").isPlaying());
}

// Samples the fall every step: whether the ragdoll holds together, stays out of the floor and
// bends its knees and elbows only the way they bend.
struct FallWatch {
    std::vector<Vec3> restLocal;  // each bone's place on its parent bone when the hit came
    float worstStretch = 0;       // how far a bone left that place (a joint giving way)
    float farthestFromHips = 0;
    float lowest = 1e9f;     // the lowest bone pivot
    float kneeForward = -1;  // the shin's forward lean in its thigh's frame (a sine)
    float elbowBack = -1;    // the forearm's backward lean in its upper arm's frame
    bool finite = true;

    explicit FallWatch(PersonRig& rig) {
        for (std::size_t i = 0; i < BONE_COUNT; ++i)
            restLocal.push_back(rig.Bone(i).transform().localPosition());
    }
    float Stretch(PersonRig& rig, std::size_t i) const {
        return glm::length(rig.Bone(i).transform().localPosition() - restLocal[i]);
    }
    void Sample(PersonRig& rig) {
        const Vec3 hips = rig.Hips().transform().position();
        for (std::size_t i = 0; i < BONE_COUNT; ++i) {
            const Vec3 at = rig.Bone(i).transform().position();
            finite = finite && Finite(at);
            if (i > 0) worstStretch = std::max(worstStretch, Stretch(rig, i));
            farthestFromHips = std::max(farthestFromHips, glm::length(at - hips));
            lowest = std::min(lowest, at.y);
        }
        for (std::size_t knee : {8u, 10u}) {
            const Vec3 shin = rig.Bone(knee).transform().localRotation() * -engine::vec3::Up;
            kneeForward = std::max(kneeForward, shin.z);
        }
        for (std::size_t elbow : {4u, 6u}) {
            const Vec3 forearm = rig.Bone(elbow).transform().localRotation() * -engine::vec3::Up;
            elbowBack = std::max(elbowBack, -forearm.z);
        }
    }
};

TEST(RagdollPrefab, PushedItFallsThatWayHoldsTogetherAndComesToRestOnTheFloor) {
    struct Case {
        const char* prefab;
        Vec3 push;        // impulse on the hips
        float minTravel;  // how far the hips go along the push, at least
    };
    const Case cases[] = {
        {"Person", {0, 0, 40}, 0.3f},         // a shove from behind
        {"Person", {-60, 10, 0}, 0.4f},       // knocked over sideways
        {"PersonWoman", {0, 30, 300}, 3.0f},  // struck by the hitting rope: sent flying
        {"PersonWoman", {2, 0, 0}, -1e9f},    // set down with the small push: slumps where it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefab) + " pushed (" + std::to_string(c.push.x) + ", " +
                     std::to_string(c.push.y) + ", " + std::to_string(c.push.z) + ")");
        PersonRig rig(c.prefab);
        const Vec3 start = rig.Hips().transform().position();
        rig.person->Hitted(c.push);
        FallWatch watch(rig);
        for (int step = 0; step < 250; ++step) {
            rig.world.Tick(DT);
            watch.Sample(rig);
        }
        ASSERT_TRUE(watch.finite);
        const Vec3 hips = rig.Hips().transform().position();
        const Vec3 along = glm::normalize(Vec3(c.push.x, 0, c.push.z));
        EXPECT_GT(glm::dot(hips - start, along), c.minTravel);
        // Landing jolts the joints a little; none lets go, nothing flies off or sinks in.
        EXPECT_LT(watch.worstStretch, 0.06f) << "a joint let go of its bone";
        EXPECT_LT(watch.farthestFromHips, 1.3f) << "a part flew off";
        EXPECT_GT(watch.lowest, -0.1f) << "a bone went through the floor";
        EXPECT_LT(watch.kneeForward, 0.2f) << "a knee bent forwards";
        EXPECT_LT(watch.elbowBack, 0.3f) << "an elbow bent backwards";
        // At rest: lying on the floor, every bone in its joint (a limb pressed under the body
        // may stay a hair out of it) and above the floor.
        EXPECT_LT(glm::length(Must(rig.ragdoll->hipRigid.Get(), "hip body").velocity()), 0.05f);
        EXPECT_GT(hips.y, 0.05f);
        EXPECT_LT(hips.y, 0.4f);
        for (std::size_t i = 0; i < BONE_COUNT; ++i) {
            SCOPED_TRACE(rig.Bone(i).name());
            if (i > 0) {
                EXPECT_LT(watch.Stretch(rig, i), 0.025f);
            }
            EXPECT_GT(rig.Bone(i).transform().position().y, 0.0f);
        }
        // Nothing left standing up in the air: a limb's weight brings it down onto the floor.
        for (std::size_t limb : {4u, 6u, 8u, 10u}) {
            SCOPED_TRACE(rig.Bone(limb).name());
            EXPECT_LT((rig.Bone(limb).transform().rotation() * -engine::vec3::Up).y, 0.5f);
        }
    }
}

TEST(RagdollPrefab, TheRopesSweepPassesThroughTheFallenRagdollToTheFloor) {
    PersonRig rig("Person");
    rig.person->Hitted({0, 0, 20});
    rig.Run(3.0);
    const Vec3 above = rig.Hips().transform().position() + Vec3(0, 2, 0);
    const auto any = rig.physics().SphereCast(above, 0.05f, -engine::vec3::Up, 5.0f);
    ASSERT_TRUE(any.has_value());
    EXPECT_EQ(any->gameObject().layer(), RAGDOLL_LAYER) << "the body lies on the floor";
    const auto rope = rig.physics().SphereCast(above, 0.05f, -engine::vec3::Up, 5.0f, ROPE_MASK);
    ASSERT_TRUE(rope.has_value());
    EXPECT_EQ(rope->gameObject().name(), "Floor");
}

// --- play --------------------------------------------------------------------------------

TEST(RagdollPrefab, OncePlayStartsThePersonStandsOnTheFloor) {
    PersonRig rig("Person", {1, 0.3f, 2});
    GameObject& person = rig.person->gameObject();
    const Quat facing = person.transform().rotation();
    rig.Run(1.0);
    EXPECT_TRUE(Near(person.transform().position(), {1, 0.3f, 2})) << "kinematic until play";
    rig.person->ActiveItem();
    rig.Run(2.0);
    EXPECT_TRUE(Near(person.transform().position(), {1, 0, 2}, 0.02f)) << "dropped onto its feet";
    EXPECT_TRUE(SameTurn(person.transform().rotation(), facing))
        << "still upright, facing the same way";
}

// --- the showcase ------------------------------------------------------------------------

TEST(RagdollPrefab, TheShowcaseBuildsWithItsRagdollsShownFromTheStart) {
    gametest::LevelObjectRig rig;
    std::string text, error;
    ASSERT_TRUE(
        engine::AssetStore::ReadFile(SourceAssets() + "/scenes/RagdollShowcase.json", text, error))
        << error;
    BuildScene(rig.world, text, "scenes/RagdollShowcase.json");
    rig.world.Tick(DT);
    std::vector<CharacterControl*> people;
    rig.world.FindObjectsOfType(people);
    ASSERT_EQ(people.size(), 2u);
    for (const CharacterControl* person : people) {
        const Ragdoll& r = Must(person->ragdoll.Get(), "a ragdoll");
        EXPECT_TRUE(r.gameObject().activeInHierarchy()) << "falling from the start";
        EXPECT_FALSE(Must(r.mainBones.at(0).Get(), "figure hips").activeInHierarchy())
            << "in its figure's place";
    }
    engine::AssetStore::Global().Clear();
}

}  // namespace
