/*
 * Maps menu keys to lists of script actions and returns them, without touching the game itself.
 * LevelScenes picks the scene names that carry a level number, and LevelNumber turns the chosen
 * name back into that number when Enter is pressed. Press changes the selection and the
 * slow-motion flag, and Lines reads both to draw the text.
 */
#include "app/DevMenu.h"

#include <cctype>

namespace snaprope {

namespace {

// "Level12" -> 12; 0 for any other name.
int LevelNumber(const std::string& name) {
    constexpr std::string_view PREFIX = "Level";
    if (name.size() <= PREFIX.size() || name.compare(0, PREFIX.size(), PREFIX) != 0) return 0;
    int n = 0;
    for (std::size_t k = PREFIX.size(); k < name.size(); ++k) {
        // The size test comes before the multiplication: n is at most 100000 there, so the next
        // value is at most 1000009 and cannot overflow an int. "Level12" goes through 1 to 12,
        // while "Level1b" stops at the letter and gives 0.
        if (!std::isdigit(static_cast<unsigned char>(name[k])) || n > 100000) return 0;
        n = n * 10 + (name[k] - '0');
    }
    return n;
}

// The "args" key is left out when there are no arguments, rather than written as an empty list.
Json Call(const char* component, const char* op, Json args = Json::array()) {
    Json a = {{"do", "call"}, {"component", component}, {"op", op}};
    if (!args.empty()) a["args"] = std::move(args);
    return a;
}

}  // namespace

// Names such as "Level", "Level0" or "LevelX" give 0 and are dropped; the rest keep their order.
std::vector<std::string> LevelScenes(const std::vector<std::string>& sceneNames) {
    std::vector<std::string> levels;
    for (const std::string& name : sceneNames)
        if (LevelNumber(name) > 0) levels.push_back(name);
    return levels;
}

std::vector<Json> DevMenu::Press(Key key) {
    const int count = static_cast<int>(levels_.size());
    switch (key) {
        case Key::Up:
        case Key::Down:
            // Up adds count - 1 instead of subtracting 1, so the left side of the remainder never
            // goes negative. With three levels, Up from 0 gives (0 + 2) % 3 = 2, and Down from 2
            // gives 0.
            if (count > 0) selected_ = (selected_ + (key == Key::Up ? count - 1 : 1)) % count;
            return {};
        case Key::Enter:
            if (count == 0) return {};
            // The game manager plays its current level; pointing it at the chosen one and
            // asking for the level scene keeps its own rules for the load.
            return {{{"do", "set"},
                     {"component", "GameManager"},
                     {"field", "currentLevel"},
                     {"value", LevelNumber(levels_[static_cast<std::size_t>(selected_)])}},
                    Call("GameManager", "LoadScenenAsync")};
        case Key::Win:
            return {Call("LevelManager", "Win", Json::array({0.5}))};
        case Key::Lose:
            return {Call("LevelManager", "Lose")};
        case Key::Money:
            return {Call("GameManager", "GetMoney", Json::array({MONEY_STEP}))};
        // The order matters: the save is cleared first, then the manager loads its data, then the
        // scene is asked for.
        case Key::Reset:
            return {{{"do", "reset_save"}},
                    Call("GameManager", "LoadData"),
                    Call("GameManager", "LoadScenenAsync")};
        case Key::Slow:
            // The flag flips when the key is pressed, so Lines shows the new state at once.
            slow_ = !slow_;
            return {{{"do", "time_scale"}, {"value", slow_ ? SLOW_SCALE : 1.0f}}};
    }
    return {};
}

std::vector<std::string> DevMenu::Lines() const {
    std::vector<std::string> lines = {"Developer menu (F2 closes)"};
    const std::string level =
        levels_.empty() ? "no levels" : levels_[static_cast<std::size_t>(selected_)];
    lines.push_back("Up/Down, Enter: jump to " + level);
    lines.push_back("W: win this level   L: lose it");
    lines.push_back("M: add " + std::to_string(MONEY_STEP) + " money   R: reset the save");
    lines.push_back(std::string("S: slow motion (") + (slow_ ? "on" : "off") + ")");
    return lines;
}

}  // namespace snaprope
