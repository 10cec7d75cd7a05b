// The developer menu's choices, played as the window plays them (script actions in the input
// phase) into the shipped game on Level1: each must do what its line says.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DevMenu.h"
#include "tests/scenarios/Sim.h"

namespace {

using snaprope::DevMenu;
using Key = DevMenu::Key;

// Boots to Level1 and taps play; at 4.5 s the keys' actions, in order.
scenario::SimRun PlayKeys(const std::string& name, const std::vector<Key>& keys,
                          std::vector<std::string> more = {}) {
    // Win stands between Level2 and Level3 in this list, yet the jump case gets from Level1 to
    // Level3 with two Downs, so the scenes that aren't levels take no step in the pick.
    DevMenu menu(snaprope::LevelScenes({"Boot", "Splash", "Level1", "Level2", "Win", "Level3"}));
    menu.Toggle();
    std::string script = "{\"t\": 4.0, \"do\": \"click\", \"object\": \"PlayButton\"}\n";
    for (Key key : keys)
        for (nlohmann::ordered_json a : menu.Press(key)) {
            // Every action gets the same time, half a second after the play tap, so actions from
            // several keys rely on their line order in the script: in the reset case the money is
            // added before it is wiped.
            a["t"] = 4.5;
            script += a.dump() + "\n";
        }
    const std::string dir = scenario::TempFolder("dev-menu-" + name);
    // Nine seconds leave 4.5 s after the keys for a scene change or a save to show up in the
    // events.
    more.insert(more.end(),
                {"--script", scenario::WriteFile(dir, "keys.jsonl", script), "--seconds", "9"});
    return scenario::RunSnaprope(scenario::GameArgs(dir + "/data", more));
}

// A run without a final event and a save without the key both give -1, so an expected amount fails
// as a plain mismatch.
int Stored(const scenario::SimRun& run, const char* key) {
    const auto final = run.OfType("final");
    if (final.empty() || !final[0]["prefs"].contains(key)) return -1;
    return final[0]["prefs"][key].get<int>();
}

bool Saw(const scenario::SimRun& run, const std::string& type, const std::string& what) {
    // The text is looked up under "name" first, and "event" counts only when there is no "name";
    // this lets one helper serve both scene and analytics events.
    for (const auto& e : run.OfType(type))
        if (e.value("name", e.value("event", "")) == what) return true;
    return false;
}

TEST(DevMenu, EachChoiceDoesWhatItSaysInTheShippedGame) {
    const struct {
        const char* name;
        std::vector<Key> keys;
        std::vector<std::string> more;
        std::function<void(const scenario::SimRun&)> check;
    } cases[] = {
        {"win",
         {Key::Win},
         {},
         [](const auto& run) {
             EXPECT_TRUE(Saw(run, "analytics", "Level_Win"));
             EXPECT_EQ(Stored(run, "Level"), 2);
         }},
        {"lose",
         {Key::Lose},
         {},
         [](const auto& run) {
             EXPECT_FALSE(Saw(run, "analytics", "Level_Win"));
             // Either sign of a loss is enough: the analytics event or arrival in the Lose scene.
             EXPECT_TRUE(Saw(run, "analytics", "Level_Fail") || Saw(run, "scene", "Lose"))
                 << run.out;
         }},
        {"money",
         {Key::Money, Key::Money},
         {},
         [](const auto& run) { EXPECT_EQ(Stored(run, "Money"), 2 * DevMenu::MONEY_STEP); }},
        {"jump",
         {Key::Down, Key::Down, Key::Enter},
         {},
         [](const auto& run) { EXPECT_TRUE(Saw(run, "scene", "Level3")); }},
        {"reset",
         {Key::Money, Key::Reset},
         {},
         [](const auto& run) {
             EXPECT_NE(Stored(run, "Money"), DevMenu::MONEY_STEP) << "the money went with it";
             // One activation comes from the boot, so a second one shows that the reset loaded the
             // level again.
             EXPECT_GE(scenario::SceneTimes(run, "Level1").size(), 2u) << "played from the start";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const scenario::SimRun run = PlayKeys(c.name, c.keys, c.more);
        // A failed run ends the whole test here, and the cases after it are not played.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const auto& log : run.OfType("log"))
            EXPECT_EQ(log["text"].get<std::string>().find("script: line"), std::string::npos)
                << "an action could not be carried out: " << log["text"];
        c.check(run);
    }
}

TEST(DevMenu, SlowMotionTogglesAndTheLevelPickWrapsAround) {
    DevMenu menu(snaprope::LevelScenes({"Boot", "Level1", "Level2"}));
    // Each call presses Slow again, so the order of the two expectations below matters.
    const auto scale = [&] { return menu.Press(Key::Slow).at(0)["value"].get<float>(); };
    EXPECT_FLOAT_EQ(scale(), DevMenu::SLOW_SCALE);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    menu.Press(Key::Up);  // from the first level up: the last
    EXPECT_EQ(menu.Press(Key::Enter).at(0)["value"], 2);
}

}  // namespace
