// The shop screen of the shipped Level1 in process: the fill and the order of the skin cells,
// spare cells, the light, the hand's texture, the aim line's colour, the mannequin's poses, and
// the pet's follower.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Toggle.h"
#include "game/props/PetFollow.h"
#include "game/shop/CosmeticLoaders.h"
#include "game/shop/ItemShopManager.h"
#include "game/shop/PreviewModel.h"
#include "tests/game/ShippedScenes.h"

using namespace game;
using gametest::Must;

namespace {

// The rig passes the list index as the id, so tests can reach a record through listSkin.data[id].
// Record 0 is the one unlocked and free of charge, the others cost 100 times their id.
std::shared_ptr<ItemData> Record(int id, std::string name, TypeItemShop kind) {
    auto item = std::make_shared<ItemData>();
    item->id = id;
    item->name = std::move(name);
    item->price = 100 * id;
    item->unlocked = id == 0;
    item->typeItem = static_cast<int>(kind);
    return item;
}

// Level1 with a game manager whose skin list has ten records, "Zelkor" at index 3 and "Noel"
// at index 6, two pets and two webs.
struct ShopRig : gametest::ShippedScenes {
    // The managers are made, and the lists and current choices filled, before Level1 opens, so
    // whatever reads them as the level starts finds them complete. The shop pointer is valid only
    // after that opening.
    GameManager& g = gametest::MakeRunLongManagers(world, 1, 0);
    ItemShopManager* shop = nullptr;

    ShopRig() {
        for (int i = 0; i < 10; ++i) {
            // Zelkor stands before Noel in the catalogue, while the shop is expected to show Noel
            // first. The order on screen therefore cannot pass by merely following the list.
            const std::string name = i == 3 ? "Zelkor" : i == 6 ? "Noel" : "S" + std::to_string(i);
            g.listSkin.data.push_back(Record(i, name, TypeItemShop::Skin));
        }
        for (int i = 0; i < 2; ++i) {
            g.listPet.data.push_back(Record(i, "P" + std::to_string(i), TypeItemShop::Pet));
            g.listWet.data.push_back(Record(i, "W" + std::to_string(i), TypeItemShop::Wet));
        }
        g.currentSkin = g.listSkin.data[0];
        g.currentPet = g.listPet.data[0];
        g.currentWet = g.listWet.data[0];
        Open("Level1");
        shop = &Must(ItemShopManager::Instance(), "the level's shop");
    }
    // The names are read in child order, which is the order of the cells in the list, so one
    // comparison covers both which cells exist and where they stand.
    std::vector<std::string> SkinCells() const {
        std::vector<std::string> names;
        const engine::Transform& t = Must(shop->contentSkins.Get(), "the skin list").transform();
        for (std::size_t i = 0; i < t.childCount(); ++i)
            names.push_back(t.GetChild(i)->gameObject().name());
        return names;
    }
};

TEST(ShopScreen, FillsOneCellAFrameInCatalogueOrderWithNoelAndZelkorFirst) {
    ShopRig rig;
    rig.shop->Show();
    EXPECT_EQ(rig.SkinCells().size(), 1u) << "the first cell comes on the frame of the opening";
    // One tick adds one cell, so the list is only partly filled for the first frames. Code that
    // needs all the cells has to wait for isInit.
    rig.world.Tick(rig.DT);
    EXPECT_EQ(rig.SkinCells().size(), 2u);
    rig.Run(0.5);
    ASSERT_TRUE(rig.shop->isInit);
    // Ten records give nine cells, as record 0 has none. The two special names are moved to the
    // front and the rest keep their catalogue order, without gaps for the ones that moved.
    EXPECT_EQ(rig.SkinCells(),
              (std::vector<std::string>{"Cell Noel", "Cell Zelkor", "Cell S1", "Cell S2", "Cell S4",
                                        "Cell S5", "Cell S7", "Cell S8", "Cell S9"}));
    // Again one cell fewer than records: of the two pets, record 0 gets no cell.
    EXPECT_EQ(Must(rig.shop->contentPets.Get(), "the pet list").transform().childCount(), 1u);

    // A second opening refreshes in place: no cell more, the same order.
    rig.shop->OnClickBack();
    rig.shop->Show();
    rig.Run(0.1);
    EXPECT_EQ(rig.SkinCells().size(), 9u);
    EXPECT_EQ(rig.SkinCells().front(), "Cell Noel");
}

TEST(ShopScreen, SpareCellsAreUsedBeforeNewOnes) {
    ShopRig rig;
    std::vector<engine::GameObject*> spares;
    for (int i = 0; i < 2; ++i) {
        // The spares come from the shop's own prefab, so they can stand in for new cells. They are
        // inactive in the pool, and the shop has to switch them on when it takes them.
        engine::GameObject* cell = rig.shop->itemPrefabs->Instantiate(rig.world);
        ASSERT_NE(cell, nullptr);
        cell->SetActive(false);
        rig.shop->pools.push_back(engine::Ref<engine::GameObject>(cell));
        spares.push_back(cell);
    }
    rig.shop->Show();
    rig.Run(0.5);
    // Cells are made in catalogue order and then rearranged, so the spares taken for records 1 and
    // 2 end at child 2 and child 3. Comparing addresses tells a reused cell from a new one with
    // the same name.
    const engine::Transform& skins =
        Must(rig.shop->contentSkins.Get(), "the skin list").transform();
    // The two first made (catalogue records 1 and 2) are the spares; Noel and Zelkor moved ahead.
    EXPECT_EQ(&skins.GetChild(2)->gameObject(), spares[0]);
    EXPECT_EQ(&skins.GetChild(3)->gameObject(), spares[1]);
    EXPECT_TRUE(spares[0]->activeSelf());
    EXPECT_TRUE(rig.shop->pools.empty());
}

TEST(ShopScreen, TheLightTurnsForTheShopAndBackAfter) {
    ShopRig rig;
    engine::Transform& light = Must(rig.world.Find("Directional Light"), "the light").transform();
    // The angles are copied by value before the shop opens; a reference could follow the light and
    // make the last comparison meaningless.
    const engine::Vec3 before = light.eulerAngles();
    rig.shop->Show();
    rig.Run(0.1);
    EXPECT_NEAR(glm::distance(light.eulerAngles(), rig.shop->angleLight), 0.0f, 1e-3f);
    rig.shop->OnClickBack();
    // No frame runs after OnClickBack, so the light has to be turned back within that call and not
    // by a later update.
    EXPECT_NEAR(glm::distance(light.eulerAngles(), before), 0.0f, 1e-3f);
}

TEST(ShopLoaders, TheHandWearsTheTextureOfTheLastSkinLoaded) {
    ShopRig rig;
    rig.g.listTextureSkin = {"textures/hands/0.png", "textures/hands/1.png",
                             "textures/hands/2.png"};
    LoadSkinHand& hand = Must(rig.world.FindObjectOfType<LoadSkinHand>(), "the hero's hand loader");
    // Two loads in a row, 2 and then 1, check that the second replaces the first. A loader that
    // kept its first texture, or simply took the highest id, would fail.
    for (int id : {2, 1}) {
        rig.g.currentSkin = rig.g.listSkin.data[static_cast<std::size_t>(id)];
        hand.LoadCurrentSkin();
    }
    const engine::MeshRenderer& palm = Must(hand.render.Get(), "the palm");
    EXPECT_EQ(palm.drawTexture(), "textures/hands/1.png");
    // The palm alone would not reveal a glove part left on some other material, so each part is
    // compared with the hand's material by identity.
    for (const auto& part : hand.parts)
        EXPECT_EQ(Must(part.Get(), "a glove part").sharedMaterial(), hand.mat);
}

TEST(ShopLoaders, TheAimLineTakesTheColourOfTheRopeLookWorn) {
    ShopRig rig;
    LoadWet& web = Must(rig.world.FindObjectOfType<LoadWet>(), "the hero's rope loader");
    const engine::LineRenderer& line = Must(web.aimLine.Get(), "the aim line");
    // The look's main strand, at the line's own opacity.
    const struct {
        int id;
        // The rig starts on look 0, so the cases go to 1 and then back to 0: each load has to
        // change the colour, and neither can pass on a leftover one. Alpha stays 0.6 in both,
        // because the look sets the hue and not the opacity.
        engine::Color colour;
    } cases[] = {{1, {0.95f, 0.3f, 0.08f, 0.6f}}, {0, {0.95f, 0.95f, 0.98f, 0.6f}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.id);
        rig.g.currentWet = rig.g.listWet.data[static_cast<std::size_t>(k.id)];
        web.LoadCurrentSkin();
        EXPECT_NEAR(line.color().r, k.colour.r, 1e-5f);
        EXPECT_NEAR(line.color().g, k.colour.g, 1e-5f);
        EXPECT_NEAR(line.color().b, k.colour.b, 1e-5f);
        EXPECT_NEAR(line.color().a, k.colour.a, 1e-5f);
    }
}

// Each skin model has its own rig, so the mannequin poses on the animator of the one it wears:
// the people's idle, the women's for skins 4, 8 and 10, and the rope look held up while the
// rope tab is open, the only time the looks show.
TEST(ShopMannequin, PosesOnTheWornSkinAndHoldsTheRopeUpOnlyOnTheRopeTab) {
    ShopRig rig;
    rig.shop->Show();
    rig.Run(0.5);
    PreviewModel& model = Must(rig.shop->previewModel.Get(), "the mannequin");
    // The animator is fetched anew at each call, since changing the skin also changes which
    // animator the mannequin uses; one kept from before would belong to a model no longer worn.
    // The first check confirms that it sits on the current skin.
    const auto Posing = [&](const char* state) {
        const engine::Animator& animator = Must(model.mAnimator.Get(), "the mannequin's animator");
        EXPECT_EQ(&animator.gameObject(), model.currentSkin.Get());
        return animator.IsInState(state);
    };
    // Skin 8 comes last on purpose. The rope tab is then opened and closed on a model whose idle
    // is "IdleWoman", so falling back to the plain "Idle" would be noticed.
    const struct {
        int skin;
        const char* idle;
    } cases[] = {{9, "Idle"}, {0, "Idle"}, {8, "IdleWoman"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.skin);
        model.LoadSkin(rig.g.listSkin.data[static_cast<std::size_t>(k.skin)]);
        // The pose is read after a tick, because the animator enters its new state when it is
        // updated.
        rig.world.Tick(rig.DT);
        EXPECT_TRUE(Posing(k.idle));
    }
    // The look is taken while its parent group is hidden. Checking the parent for the closed tabs
    // and the look itself for the open one shows that the whole group is switched, not a single
    // rope.
    const engine::GameObject& worn = Must(model.currentWet.Get(), "the look worn");
    const engine::GameObject& looks = Must(worn.transform().parent(), "the looks").gameObject();
    EXPECT_FALSE(looks.activeInHierarchy());
    Must(rig.world.Find("RopesTab"), "the rope tab").GetComponent<engine::Toggle>()->SetIsOn(true);
    rig.world.Tick(rig.DT);
    EXPECT_TRUE(Posing("ShowWet"));
    EXPECT_TRUE(worn.activeInHierarchy());
    Must(rig.world.Find("SkinsTab"), "the skin tab").GetComponent<engine::Toggle>()->SetIsOn(true);
    rig.world.Tick(rig.DT);
    EXPECT_TRUE(Posing("IdleWoman")) << "back to the idle of the skin worn";
    EXPECT_FALSE(looks.activeInHierarchy());
}

TEST(PetFollowRule, ClosesATenthOfTheGapEachFrameBesideAndAboveItsTarget) {
    ShopRig rig;
    engine::GameObject& hero = rig.world.CreateObject("target");
    engine::GameObject& pet = rig.world.CreateObject("pet");
    PetFollow& follow = pet.AddComponent<PetFollow>();
    follow.target = engine::Ref<engine::GameObject>(&hero);
    follow.height = 0.5f;
    follow.disX = 1.0f;
    // There is no easing on this first frame. The pet is placed at the goal, which is the target
    // plus disX across and height up, so (1, 0.5, 0) for a target at the origin.
    rig.world.Tick(rig.DT);  // the first frame stands it at its goal
    EXPECT_NEAR(glm::distance(pet.transform().position(), engine::Vec3(1.0f, 0.5f, 0.0f)), 0.0f,
                1e-5f);
    hero.transform().SetPosition({10.0f, 0.0f, 0.0f});
    rig.world.Tick(rig.DT);
    // The goal moves to x = 11 while the pet is at 1: a tenth of that gap of 10 takes it to x = 2
    // in one frame.
    EXPECT_NEAR(pet.transform().position().x, 1.0f + (11.0f - 1.0f) * 0.1f, 1e-4f);
    // Each frame leaves nine tenths of the gap, so the pet nears the goal without a jump. After
    // 200 frames the remaining 9 has shrunk to far below the tolerance.
    for (int i = 0; i < 200; ++i) rig.world.Tick(rig.DT);
    EXPECT_NEAR(glm::distance(pet.transform().position(), follow.Goal()), 0.0f, 1e-3f);
}

}  // namespace
