// The shipped gadget and prop prefabs, built from assets/ as a level would drop them in: the
// gun hits its target, the launcher's hook pays out its chain, the slapping hand stuns a
// person, the water scrolls, and the reward diamonds reach the money counter.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/SceneDocument.h"
#include "engine/content/SceneFiles.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/level/CharacterControl.h"
#include "game/player/Bullet.h"
#include "game/player/Gun.h"
#include "game/player/HandSlap.h"
#include "game/player/RopeScript.h"
#include "game/player/Throwhook.h"
#include "game/props/ITakeDamage.h"
#include "game/props/RewardDiamonds.h"
#include "tests/game/LevelObjectRig.h"

using engine::GameObject;
using engine::Vec3;
using gametest::Must;

namespace {

// Stands in for something that can be hurt. It counts calls instead of storing a flag, so a bullet
// that struck twice would show up as 2 and fail the test for exactly one hit.
class DamageCounter : public engine::Component, public game::ITakeDamage {
public:
    int hits = 0;
    void TakeDamage() override { ++hits; }
};

// The level-object world with the shipped assets, and `objects` (scene-file objects) in it.
struct PrefabRig : gametest::LevelObjectRig {
    explicit PrefabRig(const std::string& objects) {
        // A function-local static runs its initialiser once per process, so the loaders are
        // registered by the first rig and not again by later ones.
        static const bool loaders = [] {
            engine::RegisterEngineAssetLoaders();
            engine::RegisterSceneAssetLoaders();
            return true;
        }();
        (void)loaders;
        // The assets folder is found from this source file's own path, two levels up from
        // tests/game, so the working directory of the run does not matter. The root has to be set
        // before the document is built, since that is when prefab names such as "gadgets/Gun" are
        // looked up.
        engine::AssetStore::Global().SetRoot(
            (std::filesystem::path(__FILE__).parent_path() / "../../assets")
                .lexically_normal()
                .string());
        std::vector<std::string> errors;
        auto doc = engine::ParseSceneDocument(R"({"version": 1, "objects": [)" + objects + "]}",
                                              "scenes/PrefabTest.json", errors);
        std::vector<engine::Ref<GameObject>> roots;
        // The null check comes first, so a document that failed to parse is never dereferenced.
        // Either failure ends the test with the first reported error.
        if (!doc || !engine::BuildDocument(world, *doc, nullptr, roots, errors))
            throw std::runtime_error(errors.empty() ? "cannot build" : errors.front());
        // Objects wake only after the whole document is built, so a root that refers to another by
        // id, as the gun does to its target, finds it already there.
        for (auto& r : roots) world.BringToLife(*r.Get());
    }
    // A derived destructor's body runs before the base is torn down, so the store is emptied while
    // the world still exists.
    ~PrefabRig() { engine::AssetStore::Global().Clear(); }
    GameObject& Named(const std::string& name) { return Must(world.Find(name), name); }
};

// The box is 1 high and centred at -0.5, which puts the walking surface at y = 0. The text ends
// without a comma, so whatever is appended must begin with one.
constexpr const char* FLOOR =
    R"({"id": "floor", "name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]})";

}  // namespace

TEST(GadgetPrefabs, TheGunShootsItsTargetFromAcrossTheRoom) {
    PrefabRig rig(std::string(FLOOR) + R"(,
        {"id": "target", "name": "Target", "position": [1, 0.5, 6], "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 1, 0.6]}}]},
        {"id": "gun", "prefab": "gadgets/Gun", "position": [-1, 1.2, 0], "components": {"Gun": {"target": "target"}}})");
    DamageCounter& damage = rig.Named("Target").AddComponent<DamageCounter>();
    Must(rig.world.FindObjectOfType<game::Gun>(), "the gun").Fire();
    rig.Run(1.5);
    EXPECT_EQ(damage.hits, 1) << "it homes in over the floor, which it ignores";
    // The search includes inactive objects, because after a hit the bullet is switched off, not
    // destroyed.
    game::Bullet& bullet = Must(rig.world.FindObjectOfType<game::Bullet>(true), "the bullet");
    EXPECT_FALSE(bullet.gameObject().activeSelf());
}

TEST(GadgetPrefabs, TheLauncherThrowsAHookThatPaysOutItsChainBackToTheHero) {
    PrefabRig rig(
        R"({"id": "hero", "name": "Hero", "tag": "Player", "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}]},
        {"id": "launcher", "prefab": "gadgets/HookLauncher", "parent": "hero", "position": [0.3, 1.3, 0]},
        {"id": "beam", "name": "Beam", "position": [0.3, 3, 3]})");
    auto& thrower = Must(rig.world.FindObjectOfType<game::Throwhook>(), "the launcher");
    thrower.HookAt(&rig.Named("Beam"));
    rig.Run(1.0);
    auto& rope = Must(Must(thrower.curHook(), "the hook").GetComponent<game::RopeScript>(), "rope");
    EXPECT_LT(glm::length(rope.gameObject().transform().position() - Vec3(0.3f, 3, 3)), 1e-3f);
    // 3.3 / 0.25 gives about 13 nodes; the bound of 10 leaves room for slack in the chain.
    EXPECT_GE(rope.Nodes.size(), 10u) << "every 0.25 units over the 3.3 units back to the hand";
    EXPECT_EQ(rope.player.Get(), &rig.Named("Hero"));
    thrower.EndHook();
    rig.Run(0.04);
    // Hidden objects are searched too, so a null result means the rope is gone and not merely
    // switched off.
    EXPECT_EQ(rig.world.FindObjectOfType<game::RopeScript>(true), nullptr);
}

TEST(GadgetPrefabs, TheSlappingHandStunsAPersonOnItsFarSide) {
    PrefabRig rig(std::string(FLOOR) + R"(,
        {"id": "person", "prefab": "Person", "position": [0, 0, -1]},
        {"id": "hand", "prefab": "gadgets/SlapHand", "position": [0, 1.2, 0], "components": {"HandSlap": {"target": "person"}}})");
    auto& hand = Must(rig.world.FindObjectOfType<game::HandSlap>(), "the hand");
    auto& person = Must(rig.world.FindObjectOfType<game::CharacterControl>(), "the person");
    auto& figure = Must(person.gameObject().GetComponentInChildren<engine::Animator>(), "figure");
    rig.Run(0.1);
    hand.Slap();
    // The half turn takes 0.3 s and the stun follows 0.8 s later, at 1.1 s. At 0.36 s the glove
    // has arrived but the stun is still due; the next 0.9 s lead to 1.26 s, past it.
    rig.Run(0.36);
    const Vec3 glove = rig.Named("Glove").transform().position();
    EXPECT_LT(glove.z, -0.5f) << "the glove has swung round to the person's side";
    EXPECT_FALSE(figure.IsInState("Stun"));
    rig.Run(0.9);
    EXPECT_TRUE(figure.IsInState("Stun"));
}

TEST(PropPrefabs, TheWaterScrollsAndTheDiamondsFlyToTheMoneyCounter) {
    PrefabRig rig(R"({"id": "water", "prefab": "props/Water"},
        {"id": "effect", "prefab": "props/DiamondEffect"})");
    auto& sea = Must(rig.Named("Water").GetComponent<engine::MeshRenderer>(), "the sea");
    auto& effect = Must(rig.world.FindObjectOfType<game::EffectDiamond>(), "the effect");
    int paid = 0;
    // The callback is set before the effect starts, so no diamond can land unheard. It adds up the
    // values, which checks the number of diamonds and their worth together.
    effect.SetOnCompleteJump([&paid](int value) { paid += value; });
    effect.StartEffect();
    EXPECT_FALSE(Must(effect.textDiamond.Get(), "the reward text").activeSelf());
    rig.Run(1.5);
    EXPECT_EQ(paid, 30) << "six diamonds of 5";
    for (const auto& d : effect.arrayDiamond) {
        const game::DiamondFly& fly = Must(d.Get(), "a diamond");
        EXPECT_FALSE(fly.gameObject().activeSelf());
        const engine::Vec2 at = Must(fly.rTransform.Get(), "rect").anchoredPosition();
        EXPECT_LT(glm::length(at - engine::Vec2(fly.des)), 1e-2f);
    }
    EXPECT_GT(sea.drawTextureOffset().y, 0.01f) << "the water has moved on";
}
