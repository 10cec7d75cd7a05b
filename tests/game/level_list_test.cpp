// The shipped scene list never leaves a player stuck: a saved level of any number of the round
// opens a level scene that can be played, the next existing one when its own is not built yet.
#include <gtest/gtest.h>

#include <string>

#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/modes/GrapplingGun.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/ShippedScenes.h"

namespace {

TEST(ShippedLevelList, ASaveAtAnyLevelOfTheRoundOpensAPlayableLevel) {
    for (int saved = 1; saved <= game::GameManager::LEVEL_COUNT; ++saved) {
        SCOPED_TRACE("saved level " + std::to_string(saved));
        gametest::ShippedScenes s;
        game::GameManager& gm = gametest::MakeRunLongManagers(s.world, saved, 0);
        gm.LoadScenenAsync();
        s.Run(0.1);
        const std::string scene = s.world.scenes().activeSceneName();
        EXPECT_EQ(scene, game::GameManager::LevelSceneName(gm.currentLevel));
        // On to a later level of the round, or past the last one into the next round.
        EXPECT_TRUE(gm.currentLevel >= saved ? gm.currentRound == 0 : gm.currentRound == 1)
            << "level " << gm.currentLevel << " of round " << gm.currentRound;
        const game::LevelManager* level = s.world.FindObjectOfType<game::LevelManager>();
        ASSERT_NE(level, nullptr) << scene << " has no level manager";
        ASSERT_TRUE(level->currentCondition.has_value()) << scene;
        // Something to win by: targets, or a grapple course whose last roof wins.
        const game::GrapplingGun* gun = s.world.FindObjectOfType<game::GrapplingGun>();
        EXPECT_TRUE(!level->currentCondition->listTargetItem.empty() ||
                    (gun && !gun->listSticks.empty()))
            << scene << " has nothing to win by";
    }
}

}  // namespace
