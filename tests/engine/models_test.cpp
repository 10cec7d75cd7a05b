// The shipped model prefabs and animation controllers (assets/prefabs/models/,
// assets/controllers/): every model loads and stands where levels expect it, the people
// carry every bone the animations address, and every controller animates nodes its model
// has, with each trigger reaching its state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/base/Log.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/SceneDocument.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const char* const BONES[] = {"Hips",
                             "Hips/Spine",
                             "Hips/Spine/Head",
                             "Hips/Spine/UpperArm_L",
                             "Hips/Spine/UpperArm_L/LowerArm_L",
                             "Hips/Spine/UpperArm_R",
                             "Hips/Spine/UpperArm_R/LowerArm_R",
                             "Hips/UpperLeg_L",
                             "Hips/UpperLeg_L/LowerLeg_L",
                             "Hips/UpperLeg_R",
                             "Hips/UpperLeg_R/LowerLeg_R"};
const char* const PEOPLE[] = {"Humanoid", "Hero", "Hunter", "Man", "Woman", "Child"};

struct Bounds {
    Vec3 min{std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest()};
    Vec3 size() const { return max - min; }
    Vec3 centre() const { return (max + min) * 0.5f; }
};

// How far a primitive reaches from its centre along local direction v (its support
// function; primitives are symmetric, so the same holds for -v). Sizes as the renderer
// draws them: box 1, sphere 1 across, capsule and cylinder 1 across and 2 tall, plane
// 10 x 10 on XZ, quad 1 x 1 on XY.
float Reach(PrimitiveMesh mesh, Vec3 v) {
    const Vec3 a = glm::abs(v);
    switch (mesh) {
        case PrimitiveMesh::Box:
            return 0.5f * (a.x + a.y + a.z);
        case PrimitiveMesh::Sphere:
            return 0.5f * glm::length(v);
        case PrimitiveMesh::Capsule:
            return 0.5f * a.y + 0.5f * glm::length(v);
        case PrimitiveMesh::Cylinder:
            return a.y + 0.5f * std::hypot(v.x, v.z);
        case PrimitiveMesh::Plane:
            return 5.0f * (a.x + a.z);
        case PrimitiveMesh::Quad:
            return 0.5f * (a.x + a.y);
        case PrimitiveMesh::None:
            return 0.0f;
    }
    return 0.0f;
}

// How far a renderer's mesh reaches from its pivot along local direction v: a primitive's
// support function, or the farthest vertex of a mesh asset (not symmetric: ask -v for the
// other side).
float Reach(const MeshRenderer& r, Vec3 v) {
    if (r.primitive() != PrimitiveMesh::None || !r.meshAsset()) return Reach(r.primitive(), v);
    float reach = std::numeric_limits<float>::lowest();
    for (const Mesh::Vertex& vertex : r.meshAsset()->vertices())
        reach = std::max(reach, glm::dot(vertex.position, v));
    return reach;
}

// The exact world-space box around every mesh under `object` (rotated, scaled and skewed
// parts included: a support function maps through any linear transform).
Bounds MeshBounds(const GameObject& object) {
    Bounds b;
    std::vector<MeshRenderer*> renderers;
    object.GetComponentsInChildren<MeshRenderer>(renderers);
    for (const MeshRenderer* r : renderers) {
        const Mat4 m = r->transform().localToWorldMatrix();
        const glm::mat3 toLocal = glm::transpose(glm::mat3(m));
        const Vec3 centre(m[3]);
        for (int i = 0; i < 3; ++i) {
            Vec3 axis(0.0f);
            axis[i] = 1.0f;
            b.min[i] = std::min(b.min[i], centre[i] - Reach(*r, toLocal * -axis));
            b.max[i] = std::max(b.max[i], centre[i] + Reach(*r, toLocal * axis));
        }
    }
    return b;
}

struct ShippedAssets : testing::Test {
    World world;
    static void SetUpTestSuite() {
        AssetStore::Global().SetRoot(SNAPROPE_ASSETS_DIR);
        RegisterEngineComponents();
        RegisterEngineAssetLoaders();
        RegisterSceneAssetLoaders();
    }
    void TearDown() override { AssetStore::Global().Clear(); }

    GameObject& Instance(const std::string& model) {
        std::string error;
        auto prefab = AssetStore::Global().Load<Prefab>("prefabs/models/" + model + ".json", error);
        EXPECT_TRUE(prefab) << error;
        GameObject* o = prefab ? prefab->Instantiate(world) : nullptr;
        EXPECT_NE(o, nullptr) << model;
        return o ? *o : world.CreateObject("missing " + model);
    }
    std::shared_ptr<const AnimatorController> Controller(const std::string& name) {
        std::string error;
        auto c = AssetStore::Global().Load<AnimatorController>(
            "controllers/" + name + ".controller.json", error);
        EXPECT_TRUE(c) << error;
        return c;
    }
};

using ShippedModels = ShippedAssets;
using ShippedControllers = ShippedAssets;

TEST_F(ShippedModels, EachStandsOnTheGroundAtTheOriginAtItsSize) {
    // Where a model's origin sits: Base = its bottom at y 0, centred on x and z; Centre = the
    // middle of it at the origin (things that float: the rope tip, the aim marker); Free =
    // laid out from the origin in its own way (the arm from the shoulder, the room's walls).
    enum Anchor { Base, Centre, Free };
    struct Case {
        const char* model;
        Anchor anchor;
        float minHeight, maxHeight;  // along y
        float minWidth, maxWidth;    // the larger of the x and z sizes
    };
    const Case cases[] = {
        {"Humanoid", Base, 1.65f, 1.8f, 0.5f, 0.8f},
        {"Hero", Base, 1.65f, 1.8f, 0.5f, 0.8f},
        {"Hunter", Base, 1.65f, 1.85f, 0.5f, 0.8f},
        {"Man", Base, 1.65f, 1.8f, 0.5f, 0.8f},
        {"Woman", Base, 1.65f, 1.8f, 0.5f, 0.8f},
        {"Child", Base, 0.95f, 1.2f, 0.3f, 0.5f},
        {"HeroArm", Free, 0.1f, 0.2f, 0.7f, 0.9f},
        {"SlapHand", Free, 0.4f, 0.6f, 0.8f, 1.0f},
        {"Coconut", Base, 0.3f, 0.4f, 0.32f, 0.38f},
        {"Apple", Base, 0.18f, 0.25f, 0.18f, 0.25f},
        {"Banana", Base, 0.1f, 0.2f, 0.3f, 0.5f},
        {"Bucket", Base, 0.45f, 0.6f, 0.35f, 0.45f},
        {"FlowerPot", Base, 0.4f, 0.6f, 0.25f, 0.35f},
        {"Vase", Base, 0.4f, 0.55f, 0.28f, 0.35f},
        {"Bomb", Base, 0.5f, 0.6f, 0.38f, 0.45f},
        {"Shirt", Base, 0.4f, 0.55f, 0.5f, 0.7f},
        {"Cap", Base, 0.15f, 0.2f, 0.22f, 0.35f},
        {"MoneyBag", Base, 0.4f, 0.5f, 0.33f, 0.4f},
        {"Crate", Base, 0.58f, 0.65f, 0.58f, 0.65f},
        {"Barrel", Base, 1.0f, 1.2f, 0.7f, 0.85f},
        {"Stool", Base, 0.45f, 0.55f, 0.38f, 0.45f},
        {"Shelf", Base, 1.45f, 1.6f, 0.95f, 1.05f},
        {"Bed", Base, 0.8f, 1.0f, 1.9f, 2.1f},
        {"Tree", Base, 2.7f, 3.3f, 1.5f, 2.4f},
        {"Rock", Base, 0.4f, 0.6f, 0.7f, 0.95f},
        {"Platform", Base, 0.35f, 0.45f, 1.9f, 2.2f},
        {"Spikes", Base, 0.5f, 0.6f, 0.9f, 1.1f},
        {"JumpPad", Base, 0.25f, 0.35f, 1.05f, 1.15f},
        {"RopeTip", Centre, 0.15f, 0.3f, 0.2f, 0.35f},
        {"CrossHair", Centre, 0.45f, 0.6f, 0.45f, 0.6f},
        {"Room", Free, 3.9f, 4.2f, 8.5f, 9.5f},
    };
    std::set<std::string> checked;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        checked.insert(c.model);
        const Bounds b = MeshBounds(Instance(c.model));
        const Vec3 size = b.size(), centre = b.centre();
        const float width = std::max(size.x, size.z);
        EXPECT_GE(size.y, c.minHeight);
        EXPECT_LE(size.y, c.maxHeight);
        EXPECT_GE(width, c.minWidth);
        EXPECT_LE(width, c.maxWidth);
        // Off-centre by a little is fine (a brim, a leaf); off by a part's size is a misplaced
        // part.
        const float slack = 0.02f + 0.15f * width;
        if (c.anchor == Base) {
            EXPECT_NEAR(b.min.y, 0.0f, 0.01f) << "floats above or sinks into the ground";
            EXPECT_NEAR(centre.x, 0.0f, slack);
            EXPECT_NEAR(centre.z, 0.0f, slack);
        } else if (c.anchor == Centre) {
            EXPECT_NEAR(glm::length(centre), 0.0f, slack);
        }
    }
    // A new model gets its row above.
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(fs::path(SNAPROPE_ASSETS_DIR) / "prefabs" / "models", ec))
        EXPECT_TRUE(checked.contains(entry.path().stem().string()))
            << entry.path() << " has no row in the table";
}

TEST_F(ShippedModels, PeopleHaveEveryBoneWithItsMeshAsAChild) {
    for (const char* person : PEOPLE) {
        SCOPED_TRACE(person);
        const GameObject& root = Instance(person);
        EXPECT_NE(root.GetComponent<Animator>(), nullptr) << "the animations play on the root";
        for (const char* path : BONES) {
            const Transform* bone = root.transform().Find(path);
            ASSERT_NE(bone, nullptr) << path;
            EXPECT_EQ(bone->gameObject().GetComponent<MeshRenderer>(), nullptr)
                << path << " draws nothing itself";
            const Transform* mesh = bone->Find(bone->gameObject().name() + "_mesh");
            ASSERT_NE(mesh, nullptr) << path << " needs its <Bone>_mesh child";
            EXPECT_NE(mesh->gameObject().GetComponent<MeshRenderer>(), nullptr) << path;
        }
        EXPECT_NEAR(root.transform().Find("Hips")->position().y,
                    root.transform().localScale().y * 0.95f, 0.01f);
    }
}

// Which model each controller animates. A controller played one object above the figure
// (so its clip events reach the components there) names the part the model is placed as.
struct Pairing {
    const char* controller;
    const char* model;
    const char* under = "";
};
const Pairing PAIRINGS[] = {{"human", "Humanoid"},        {"woman", "Woman"},
                            {"sleeper", "Man"},           {"hunter", "Hunter"},
                            {"barrel", "Barrel"},         {"hand", "HeroArm"},
                            {"slaphand", "SlapHand"},     {"leap", "Hero"},
                            {"mannequin", "Hero"},        {"climb", "Hero"},
                            {"hanging", "Child"},         {"thrower", "Hunter", "Model/"},
                            {"grapple", "Hero", "Hero/"}, {"jumppad", "JumpPad"},
                            {"runner", "Hunter"}};

TEST_F(ShippedControllers, EveryTrackAnimatesANodeOfItsModel) {
    std::set<std::string> paired;
    for (const Pairing& p : PAIRINGS) {
        SCOPED_TRACE(p.controller);
        paired.insert(p.controller);
        auto controller = Controller(p.controller);
        ASSERT_TRUE(controller);
        const GameObject& model = Instance(p.model);
        const Animator* animator = model.GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        const AnimatorController* played = animator->controller().get();
        ASSERT_NE(played, nullptr);
        // The crying woman and the sleeper wear their controllers where the level puts them.
        // The leaping and climbing heroes' figures and the hanging child wear theirs in their
        // prefabs (HeroLeap, HeroClimb, HangingChild), the shop's skins theirs in the shop
        // (Shop.json), and the roof thief's and the grapple hero's play above their figures
        // (ThiefThrower, GrappleHero).
        const std::string name = p.controller;
        // The swing levels' thief wears the runner where the level puts him.
        const std::set<std::string> wornElsewhere = {"woman",     "sleeper", "leap",
                                                     "mannequin", "climb",   "hanging",
                                                     "thrower",   "grapple", "runner"};
        if (!wornElsewhere.contains(name)) {
            EXPECT_EQ(played->assetPath(),
                      std::string("controllers/") + p.controller + ".controller.json")
                << p.model << " plays a different controller";
        }
        const std::string under = p.under;
        for (const std::string& path : controller->nodePaths()) {
            EXPECT_FALSE(path.empty()) << "the root is placed by the level, never by a clip";
            ASSERT_EQ(path.rfind(under, 0), 0u) << "'" << path << "' is not under " << under;
            const std::string inModel = path.substr(under.size());
            EXPECT_FALSE(inModel.empty()) << "the model's root is placed, never animated";
            EXPECT_NE(model.transform().Find(inModel), nullptr)
                << p.model << " has no node '" << inModel << "'";
        }
    }
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(fs::path(SNAPROPE_ASSETS_DIR) / "controllers", ec)) {
        const std::string name = entry.path().filename().string();
        // The swing hero animates from his own root, which holds game components: his
        // controller is checked on his prefab in tests/game/swing_test.cpp.
        const std::string stem = name.substr(0, name.find('.'));
        EXPECT_TRUE(paired.contains(stem) || stem == "swing") << name << " is paired with no model";
    }
}

// A clip moves only what it has tracks for: a state that left a bone out would keep the
// previous state's pose on it (a leg still mid-stride in the sleep pose).
TEST_F(ShippedControllers, EveryClipOfAPersonPosesEveryBone) {
    for (const char* name : {"human", "woman", "sleeper", "hunter", "mannequin"}) {
        auto controller = Controller(name);
        ASSERT_TRUE(controller);
        for (const AnimationClip& clip : controller->clips()) {
            std::set<std::string> rotated;
            bool hipsPlaced = false;
            for (const AnimationTrack& track : clip.tracks) {
                const std::string& path = controller->nodePaths()[track.node];
                if (track.property == AnimatedProperty::LocalEulerAngles) rotated.insert(path);
                hipsPlaced = hipsPlaced ||
                             (path == "Hips" && track.property == AnimatedProperty::LocalPosition);
            }
            for (const char* bone : BONES)
                EXPECT_TRUE(rotated.contains(bone)) << name << " " << clip.name << ": " << bone;
            EXPECT_TRUE(hipsPlaced) << name << " " << clip.name;
        }
    }
}

TEST_F(ShippedControllers, EachTriggerLeadsToItsState) {
    struct Case {
        const char* model;  // played with the controller the model carries
        const char* from;   // the state it is in when the trigger comes
        const char* trigger;
        int typeCatch;  // -1: left at its default
        const char* state;
    };
    const Case cases[] = {
        {"Humanoid", "Walk", "Idle", -1, "Idle"},
        {"Humanoid", "Idle", "Walk", -1, "Walk"},
        {"Humanoid", "Idle", "Run", -1, "Run"},
        {"Humanoid", "Idle", "Stun", -1, "Stun"},
        {"Humanoid", "Walk", "Scare", -1, "Scare"},
        {"Humanoid", "Idle", "Pulled", -1, "Pulled"},
        {"Humanoid", "Run", "Catch", -1, "Catch"},
        {"Humanoid", "Idle", "Win", -1, "Win"},
        {"Humanoid", "Idle", "Cry", -1, "Cry"},
        {"Humanoid", "Idle", "Sleep", -1, "Sleep"},
        {"Humanoid", "Idle", "HoldOn", -1, "HoldOn"},
        {"Humanoid", "Idle", "ShowGun", -1, "ShowGun"},
        {"Humanoid", "Walk", "Empty", -1, "Empty"},
        {"Humanoid", "Stun", "Stun", -1, "Stun"},
        {"Hunter", "Walk", "Idle", -1, "Idle"},
        {"Hunter", "Idle", "Walk", -1, "Walk"},
        {"Hunter", "Idle", "Run", -1, "Run"},
        {"Hunter", "Walk", "Attack", -1, "Attack"},
        {"Hunter", "Idle", "Walk_Barrel", -1, "Walk_Barrel"},
        {"Hunter", "Walk_Barrel", "Hide", -1, "Hide"},
        {"Hunter", "Walk_Barrel", "Attack_Barrel", -1, "Attack_Barrel"},
        {"Hunter", "Walk", "Catch", -1, "Catch"},
        {"Hunter", "Walk", "Catch", 0, "Catch"},
        {"Hunter", "Walk", "Catch", 1, "Catch_2"},
        {"Barrel", "Idle", "Walk", -1, "Walk"},
        {"Barrel", "Walk", "Hide", -1, "Hide"},
        {"Barrel", "Walk", "Attack", -1, "Attack"},
        {"Barrel", "Walk", "Catch", 0, "Catch"},
        {"Barrel", "Hide", "Catch", 1, "Catch_2"},
        {"HeroArm", "Idle", "Fire", -1, "Fire"},
        {"HeroArm", "Fire", "Fire", -1, "Fire"},
    };
    constexpr double FRAME = 1.0 / 64.0;
    LogCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " in " + c.from + " gets " + c.trigger);
        GameObject& model = Instance(c.model);
        auto* animator = model.GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        world.Tick(FRAME);
        animator->Play(c.from);
        if (c.typeCatch >= 0) animator->SetInteger("TypeCatch", c.typeCatch);
        world.Tick(FRAME);
        ASSERT_TRUE(animator->IsInState(c.from));
        animator->SetTrigger(c.trigger);
        world.Tick(FRAME);
        EXPECT_TRUE(animator->IsInState(c.state)) << "in " << animator->currentStateName();
        EXPECT_FALSE(animator->GetTrigger(c.trigger))
            << "a trigger left set would fire again later";
        if (std::string(c.from) == c.state) {
            EXPECT_LT(animator->normalizedTime(), 0.1f) << "the state starts over";
        }
        world.Destroy(model);
    }
    EXPECT_TRUE(capture.text().empty()) << capture.text();
}

TEST_F(ShippedControllers, DefaultsAndClipEndsReturnWhereTheyShould) {
    GameObject& crying = Instance("Woman");
    auto* woman = crying.GetComponent<Animator>();
    woman->SetController(Controller("woman"));
    world.Tick(1.0 / 64.0);
    EXPECT_TRUE(woman->IsInState("Cry")) << "a crying bystander cries until cheered up";
    woman->SetTrigger("Win");
    world.Tick(1.0 / 64.0);
    EXPECT_TRUE(woman->IsInState("Win"));

    // The throw and the shrug play once, then go back to Idle by themselves.
    for (auto [model, trigger] : {std::pair{"HeroArm", "Fire"}, std::pair{"Humanoid", "Empty"}}) {
        SCOPED_TRACE(trigger);
        auto* animator = Instance(model).GetComponent<Animator>();
        world.Tick(1.0 / 64.0);
        animator->SetTrigger(trigger);
        for (int frame = 0; frame < 64 * 2 && !animator->IsInState(trigger); ++frame)
            world.Tick(1.0 / 64.0);
        ASSERT_TRUE(animator->IsInState(trigger));
        for (int frame = 0; frame < 64 * 3 && animator->IsInState(trigger); ++frame)
            world.Tick(1.0 / 64.0);
        EXPECT_TRUE(animator->IsInState("Idle"));
    }
}

TEST_F(ShippedControllers, PlayWithoutAnyProblemLogged) {
    // Every node found and every parameter known: an animator logs what it cannot bind.
    LogCapture capture;
    for (const Pairing& p : PAIRINGS) Instance(p.model);
    for (int frame = 0; frame < 10; ++frame) world.Tick(1.0 / 64.0);
    EXPECT_TRUE(capture.text().empty()) << capture.text();
}

}  // namespace
