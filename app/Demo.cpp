/*
 * Runs the simulator on a script from the assets folder and turns its event file into a short text
 * report. RunDemo checks its options, makes a temporary folder and hands RunSim an argument list
 * that puts the saves and the events file in it. When RunSim returns 0, the events are read back
 * line by line into a Summary, which counts as it goes and formats the report at the end. The
 * folder is deleted when RunDemo returns, so the report must be built before that.
 */
#include "app/Demo.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/Sim.h"
#include "game/core/Constant.h"

namespace snaprope {

namespace {

// Relative to the assets folder, so --assets also changes which script is played.
constexpr const char* DEMO_SCRIPT = "demo/demo_script.jsonl";
constexpr double DEFAULT_SECONDS = 11.0;  // through the demo throw to the result screen

using Json = nlohmann::json;

// Gives back exit code 2, so a caller can report and leave in one return statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "snaprope demo: %s\n", message.c_str());
    return 2;
}

// The state is an index into the table: 1 gives Running, while -1 or 4 lies outside it and gives
// unknown.
const char* GameStateName(int state) {
    static constexpr const char* NAMES[] = {"Start", "Running", "Pause", "GameOver"};
    return state >= 0 && state < 4 ? NAMES[state] : "unknown";
}

// What the event lines of a run add up to.
class Summary {
public:
    void Add(const Json& e) {
        // A line that is not valid JSON arrives as a discarded value, which is not an object, so
        // it is dropped uncounted.
        if (!e.is_object()) return;
        const std::string type = e.value("type", "");
        // Kept whole for Text and left out of the counts; a second final line would replace the
        // first.
        if (type == "final") {
            final_ = e;
            return;
        }
        ++total_;
        ++byType_[type];
        if (type == "scene") scenes_.push_back(e.value("name", "?"));
        // rfind from position 0 can match at the start alone, which makes this a prefix test.
        if (type == "log" && e.value("text", "").rfind("error: script:", 0) == 0)
            problems_.push_back(e.value("text", ""));
    }

    std::string Text(const std::string& script, double seconds) const {
        std::string out;
        char line[256];
        std::snprintf(line, sizeof line,
                      "Snaprope demo: %.1f s of the game, headless, playing %s\n", seconds,
                      script.c_str());
        out += line;
        out += "  scenes visited: ";
        for (std::size_t i = 0; i < scenes_.size(); ++i) out += (i ? " -> " : "") + scenes_[i];
        out += scenes_.empty() ? "none\n" : "\n";
        // Most frequent first; equal counts by name.
        std::vector<std::pair<std::string, int>> counts(byType_.begin(), byType_.end());
        // The map yields its pairs in name order and the stable sort keeps that order among
        // equals: log 5, scene 2, sound 5 becomes log 5, sound 5, scene 2.
        std::stable_sort(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        out += "  events: " + std::to_string(total_);
        for (std::size_t i = 0; i < counts.size(); ++i)
            out += (i ? ", " : " (") + counts[i].first + " " + std::to_string(counts[i].second) +
                   (i + 1 == counts.size() ? ")" : "");
        out += "\n";
        if (!problems_.empty()) {
            out += "  script problems: " + std::to_string(problems_.size()) + "\n";
            for (const std::string& p : problems_) out += "    " + p + "\n";
        }
        out += "  final: ";
        if (final_.is_null()) return out + "the run ended without a final line\n";
        const Json& game = final_.contains("game") ? final_["game"] : Json::object();
        const Json& prefs = final_.contains("prefs") ? final_["prefs"] : Json::object();
        // The live game manager's view, else what the save store holds (level 1, no money by
        // default).
        const auto number = [&](const char* gameField, std::string_view prefKey, int fallback) {
            // A value of the wrong type counts as missing, so it falls through to the saved value
            // and then to the fallback.
            if (game.contains(gameField) && game[gameField].is_number_integer())
                return game[gameField].get<int>();
            const std::string key(prefKey);
            if (prefs.contains(key) && prefs[key].is_number_integer()) return prefs[key].get<int>();
            return fallback;
        };
        out += "scene " + final_.value("scene", std::string("?")) + ", level " +
               std::to_string(number("currentLevel", game::Constant::KEY_LEVEL, 1)) + ", money " +
               std::to_string(number("currentMoney", game::Constant::KEY_MONEY, 0));
        if (game.contains("gameState") && game["gameState"].is_number_integer())
            out += ", game state " + std::string(GameStateName(game["gameState"].get<int>()));
        return out + "\n";
    }

private:
    int total_ = 0;
    std::map<std::string, int> byType_;
    std::vector<std::string> scenes_;
    std::vector<std::string> problems_;
    // Stays null until a final event arrives, which is how Text knows that the run ended without
    // one.
    Json final_;
};

std::string Help() {
    return HelpText("snaprope demo [options]",
                    "Plays the demo script headless in a fresh save folder, then says what "
                    "happened.",
                    {{"--assets", "DIR", "the assets folder", DefaultAssetsDir()},
                     {"--seconds", "S", "seconds of the game to play, above 0 and at most 600",
                      NumberText(DEFAULT_SECONDS)}});
}

}  // namespace

int RunDemo(int argc, char** argv) {
    std::string assets = DefaultAssetsDir();
    double seconds = DEFAULT_SECONDS;
    // argv holds no program name, so the first option is at index 0.
    for (int i = 0; i < argc; ++i) {
        const std::string opt = argv[i];
        if (IsHelp(opt)) {
            std::fputs(Help().c_str(), stdout);
            return 0;
        }
        if (i + 1 >= argc) return Fail(opt + " needs a value");
        const std::string value = argv[++i];
        if (opt == "--assets") {
            assets = value;
        } else if (opt == "--seconds") {
            char* end = nullptr;
            seconds = std::strtod(value.c_str(), &end);
            // The first two tests refuse empty text and trailing characters such as "12x". The
            // range is written as a negated "inside" test so that NaN, which strtod accepts, is
            // refused too.
            if (end == value.c_str() || *end != '\0' || !(seconds > 0.0 && seconds <= 600.0))
                return Fail("--seconds takes a number above 0 and at most 600, got '" + value +
                            "'");
        } else {
            return Fail("unknown option '" + opt + "' (snaprope demo --help lists them)");
        }
    }
    const std::string script = (std::filesystem::path(assets) / DEMO_SCRIPT).string();
    if (!std::filesystem::is_regular_file(script))
        return Fail("no demo script at '" + script + "'");

    // A fresh save folder: the demo starts as a first run and leaves the player's saves alone.
    std::string folder = (std::filesystem::temp_directory_path() / "snaprope-demo-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so folder holds the real path from here on.
    if (!mkdtemp(folder.data())) return Fail("cannot make a folder for the demo's saves");
    // Removes the folder on every return below. The error_code overload keeps a failed delete from
    // throwing out of the destructor.
    struct Cleanup {
        std::string folder;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } cleanup{folder};
    const std::string events = folder + "/events.jsonl";

    std::vector<std::string> args = {
        "--data-dir", folder, "--script", script, "--seconds", std::to_string(seconds),
        "--events",   events, "--assets", assets};
    std::vector<char*> argvSim;
    // These pointers lead into the strings of args, which must stay alive and unchanged until
    // RunSim returns.
    for (auto& a : args) argvSim.push_back(a.data());
    const int code = RunSim(static_cast<int>(argvSim.size()), argvSim.data());
    // A failed run gets no summary; its code is passed on as it is.
    if (code != 0) return code;

    Summary summary;
    std::ifstream in(events);
    // With exceptions turned off, parse returns a discarded value for a bad line, and Summary::Add
    // skips it.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) summary.Add(Json::parse(line, nullptr, false));
    std::fputs(summary.Text(script, seconds).c_str(), stdout);
    return 0;
}

}  // namespace snaprope
