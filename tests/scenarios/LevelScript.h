#pragma once
// Pointer scripts that play a rope level through the real binary: press, drag to aim, lift
// to throw, as a player does, and what the run's events say about the outcome.
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/scenarios/Sim.h"

namespace scenario {

inline constexpr double PI = 3.14159265358979323846;
// Where the hero's aiming rig turns, in every level (hero at (0, 0, -1), rig at (0.3, 1.3, 0.15)).
inline constexpr double PIVOT[3] = {0.3, 1.3, -0.85};
inline constexpr double DEGREES_PER_PIXEL = 0.15;
inline constexpr double PRESS_X = 540, PRESS_Y = 1100;  // clear of the menu and the title
inline constexpr double PLAY = 4.0;                     // the level is on screen by then

inline std::string Line(double t, const std::string& rest) {
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", t);
    return std::string("{\"t\": ") + at + ", " + rest + "}\n";
}

inline std::string Move(double t, double x, double y) {
    return Line(t, "\"do\": \"pointer_move\", \"x\": " + std::to_string(x) +
                       ", \"y\": " + std::to_string(y));
}

// A finger that aims at world points the way a player does: down, drag, lift. The rig keeps
// its aim between throws, so each throw first drags the tilt back to level, then turns, then
// tilts: one pure turn per frame, which lands the aim exactly.
struct Finger {
    double yaw = 0, pitch = 0;  // degrees; pitch positive looks down

    std::string ThrowAt(double t, double x, double y, double z) {
        const double dx = x - PIVOT[0], dy = y - PIVOT[1], dz = z - PIVOT[2];
        const double toYaw = std::atan2(dx, dz) * 180 / PI;
        const double toPitch = -std::atan2(dy, std::hypot(dx, dz)) * 180 / PI;
        double px = PRESS_X, py = PRESS_Y;
        std::string s = Line(t, "\"do\": \"pointer_down\", \"x\": " + std::to_string(px) +
                                    ", \"y\": " + std::to_string(py));
        py += pitch / DEGREES_PER_PIXEL;  // up: back to level
        s += Move(t + 0.05, px, py);
        px += (toYaw - yaw) / DEGREES_PER_PIXEL;
        s += Move(t + 0.10, px, py);
        py -= toPitch / DEGREES_PER_PIXEL;  // down tilts down
        s += Move(t + 0.15, px, py);
        s += Line(t + 0.25, "\"do\": \"pointer_up\"");
        yaw = toYaw;
        pitch = toPitch;
        return s;
    }
};

// The tap on the start menu's play button.
inline std::string Play() {
    return Line(PLAY, "\"do\": \"click\", \"object\": \"PlayButton\"");
}

// Boots the game with `level` as the saved level and plays `script` for `seconds`.
inline SimRun PlayLevel(int level, const std::string& script, double seconds) {
    const std::string data = TempFolder("level" + std::to_string(level));
    const std::string prefs =
        WriteFile(data, "seed.json", "{\"Level\": " + std::to_string(level) + "}");
    const std::string file = WriteFile(data, "script.jsonl", script);
    return RunSnaprope(
        GameArgs(data, {"--prefs", prefs, "--script", file, "--seconds", std::to_string(seconds)}));
}

inline bool Reached(const SimRun& run, const std::string& scene) {
    return !SceneTimes(run, scene).empty();
}

inline int StoredLevel(const SimRun& run) {
    const nlohmann::json prefs = run.OfType("final").at(0)["prefs"];
    return prefs.contains("Level") ? prefs["Level"].get<int>() : -1;
}

inline int Sounds(const SimRun& run, const std::string& clip) {
    int n = 0;
    for (const auto& e : run.OfType("sound")) n += e["clip"] == clip ? 1 : 0;
    return n;
}

// The answer to an "object" script action on `name`: is it shown?
inline bool ShownAtEnd(const SimRun& run, const std::string& name) {
    for (const auto& e : run.OfType("object"))
        if (e["name"] == name) return e["shown"].get<bool>();
    ADD_FAILURE() << "no object event for " << name;
    return false;
}

}  // namespace scenario
