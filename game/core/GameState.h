#pragma once
// The run state of the level being played. Gameplay input and contacts act only in Running;
// every win or loss sets GameOver.

namespace game {

enum class GameState : int {
    Start = 0,     // the level is set up, play has not begun
    Running = 1,   // the level is being played
    Pause = 2,     // declared; nothing enters it
    GameOver = 3,  // won or lost; further win/lose checks are ignored
};

}  // namespace game
