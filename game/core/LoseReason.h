#pragma once
// How a level was lost, so the lose panel and the Lose scene can say why. The level manager
// records it with the loss and the game manager keeps the last one in memory (never saved);
// the words for each reason are the screens' scene data.

namespace game {

enum class LoseReason : int {
    Other = 0,      // a loss no rule below names (a clock running out, a fall)
    WrongItem = 1,  // an item that is no target (a decoy) was dealt with
    Caught = 2,     // a hunter or chaser reached its victim, or the hero was caught
    Deadly = 3,     // a deadly object (the bomb) was taken: the hero's death view
    Hit = 4,        // something thrown at the hero struck him (a pot on the climbing wall)
};

}  // namespace game
