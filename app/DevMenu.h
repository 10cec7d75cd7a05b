#pragma once
// The developer menu (F2 in the window): jump to any level, win or lose the one being played,
// add money, reset the save, slow motion. Each choice is a list of script actions the window
// carries out in its input phase, so a session that used the menu replays like any other.
#include <string>
#include <vector>

#include "app/SimScript.h"

namespace snaprope {

class DevMenu {
public:
    enum class Key { Up, Down, Enter, Win, Lose, Money, Reset, Slow };
    static constexpr int MONEY_STEP = 1000;
    static constexpr float SLOW_SCALE = 0.25f;

    // The level scenes it offers, in list order ("Level1", "Level2"...).
    explicit DevMenu(std::vector<std::string> levels) : levels_(std::move(levels)) {}

    bool open() const { return open_; }
    void Toggle() { open_ = !open_; }
    // What a key does while the menu is open: the actions to carry out (none for moving the
    // selection).
    std::vector<Json> Press(Key key);
    // The menu as text lines, the selected level marked.
    std::vector<std::string> Lines() const;

private:
    std::vector<std::string> levels_;
    int selected_ = 0;
    bool open_ = false;
    bool slow_ = false;
};

// The "LevelN" scenes of a scene list, in order.
std::vector<std::string> LevelScenes(const std::vector<std::string>& sceneNames);

}  // namespace snaprope
