#pragma once
// The one test every moving actor of the chase and hunt levels makes before each step: play
// is on. Without a game manager nothing has begun, so nothing moves.
#include "game/core/GameManager.h"
#include "game/core/GameState.h"

namespace game {

inline bool IsGameRunning() {
    const GameManager* game = GameManager::Instance();
    return game && game->gameState == GameState::Running;
}

}  // namespace game
