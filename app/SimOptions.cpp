/*
 * Turns the harness's arguments into a filled SimOptions, and separately builds the table of
 * options and defaults that the help text is made from. ParseOptions walks the arguments once,
 * writes each value into the struct as it goes and stops at the first bad one, so after an error
 * the struct is partly filled. The parser never reads the table: an option added, renamed or given
 * a new range has to be changed in both places. Default values shown in the help come largely from
 * a default-built SimOptions, which keeps them equal to what parsing starts from.
 */
#include "app/SimOptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/GameSetup.h"
#include "engine/base/Random.h"
#include "engine/sdk/AdNetwork.h"

namespace snaprope {

namespace {

// Accepts text that strtod consumes to its last character: "2.5" passes, "2.5s" stops at the s,
// and "" fails because nothing was consumed. strtod also reads "inf" and "nan" and turns "1e999"
// into infinity, hence the isfinite test. The output is written even when the result is false.
bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out);
}

// Base 10 is fixed, so "010" is ten and "0x10" fails at the x. strtoll clamps a number too large
// for long long to the nearest limit and that still counts as parsed, so callers that need a range
// test it themselves.
bool ParseInt(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

// Parses the command line after "sim"; an empty string means fine, else the message.
}  // namespace

// Expects argv to begin at the first option, not at the program name or "sim". A repeated option
// overwrites the earlier value, while o.given keeps both mentions.
std::string ParseOptions(int argc, char** argv, SimOptions& o) {
    // Options that just store their text share one branch through this map. The pointers lead into
    // the caller's struct, so the map is rebuilt for each call.
    std::map<std::string, std::string*> files = {
        {"--data-dir", &o.dataDir},  {"--prefs", &o.prefsFile},
        {"--start", &o.start},       {"--until-scene", &o.untilScene},
        {"--script", &o.scriptFile}, {"--remote-config", &o.remoteConfigFile},
        {"--ads", &o.adsFile},       {"--events", &o.eventsFile},
        {"--final", &o.finalFile},   {"--assets", &o.assetsDir},
        {"--replay", &o.replayFile},
    };
    for (int i = 0; i < argc; ++i) {
        const std::string opt = argv[i];
        // Help ends parsing with success at once: later arguments are not looked at, though an
        // error before it has already been returned. It is recognised where an option is expected,
        // so in "--prefs --help" the second word is taken as the file name.
        if (IsHelp(opt)) {
            o.help = true;
            return {};
        }
        o.given.push_back(opt);
        if (opt == "--check-finite") {  // the one option without a value
            o.checkFinite = true;
            continue;
        }
        // This runs before the name is looked up, so a misspelt last argument lands here too,
        // which is why the message allows for both cases.
        if (i + 1 >= argc) return "option " + opt + " needs a value (or is unknown)";
        const char* value = argv[++i];
        if (auto it = files.find(opt); it != files.end()) {
            // Refusing "" lets an empty field in SimOptions mean that the option was not given.
            if (!*value) return "option " + opt + " needs a non-empty value";
            *it->second = value;
        } else if (opt == "--seconds") {
            if (!ParseNumber(value, o.seconds) || o.seconds < 0)
                return "--seconds takes a number of seconds >= 0";
        } else if (opt == "--fps") {
            long long fps = 0;
            // The range is tested on the long long, before the cast, so a huge value cannot wrap
            // into a valid int.
            if (!ParseInt(value, fps) || fps < 1 || fps > 1000)
                return "--fps takes a whole number from 1 to 1000";
            o.fps = static_cast<int>(fps);
        } else if (opt == "--seed") {
            long long seed = 0;
            if (!ParseInt(value, seed)) return "--seed takes a whole number";
            // Negative seeds are allowed and wrap modulo 2^64: -1 becomes 18446744073709551615.
            // The flag is needed because 0 is both a valid seed and the field's default.
            o.seed = static_cast<std::uint64_t>(seed);
            o.seeded = true;
        } else if (opt == "--monkey") {
            long long seed = 0;
            if (!ParseInt(value, seed))
                return "--monkey takes a whole number (the seed of its play)";
            o.monkeySeed = static_cast<std::uint64_t>(seed);
            o.monkey = true;
        } else if (opt == "--screen") {
            int w = 0, h = 0;
            char tail = 0;
            // The trailing %c detects leftovers: "1080x1920" converts two items and passes,
            // "1080x1920p" converts three and "1080" one, so both fail. Parsing into locals leaves
            // the default size untouched on failure.
            if (std::sscanf(value, "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 ||
                h > 16384)
                return "--screen takes WIDTHxHEIGHT in pixels, e.g. 1080x1920";
            o.screenWidth = w;
            o.screenHeight = h;
        } else if (opt == "--safe-area") {
            if (std::string e = ParseSafeArea(value, o.safeArea); !e.empty()) return e;
        } else if (opt == "--date") {
            // The date and the time of day go into the same startTime, so the two flags are what
            // records which of them the user gave.
            if (!engine::DeviceClock::ParseDate(value, o.startTime))
                return "--date takes a real date as YYYY-MM-DD";
            o.dateGiven = true;
        } else if (opt == "--clock") {
            if (!engine::DeviceClock::ParseClock(value, o.startTime))
                return "--clock takes a time as HH:MM";
            o.clockGiven = true;
        } else {
            return "unknown option " + opt;
        }
    }
    return {};
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. Each row holds the name, the value's placeholder, the description and the default, in
// that order.
const std::vector<Option>& SimOptionTable() {
    static const std::vector<Option> table = [] {
        const SimOptions d;
        char clock[8];
        std::snprintf(clock, sizeof clock, "%02d:%02d", DEFAULT_START_HOUR, DEFAULT_START_MINUTE);
        char seed[32];
        // The default shown is the generator's own, not d.seed, which is 0 and goes with seeded
        // being false. The buffer fits any 64-bit value, at most 20 digits.
        std::snprintf(seed, sizeof seed, "%llu",
                      static_cast<unsigned long long>(engine::Random::DEFAULT_SEED));
        return std::vector<Option>{
            {"--data-dir", "DIR", "the save store (prefs.db) and the log (snaprope.log)",
             "the user's data folder"},
            {"--prefs", "FILE", "a JSON object of keys to seed the save store with", ""},
            {"--start", "SCENE", "the first scene; a scene file in no list is added for the run",
             "the boot scene"},
            {"--seconds", "S", "unscaled seconds to run", NumberText(d.seconds)},
            {"--until-scene", "NAME", "stop at the end of the frame on which NAME became active",
             ""},
            {"--fps", "N", "frames per second of the stepped clock", std::to_string(d.fps)},
            {"--seed", "N", "seed of the game's random generator", seed},
            {"--screen", "WxH", "screen size in pixels",
             std::to_string(d.screenWidth) + "x" + std::to_string(d.screenHeight)},
            {"--safe-area", "T,R,B,L",
             "pixels of the screen's edges a notch, corner or home bar covers (top, right, bottom, "
             "left); the UI stays inside",
             "0,0,0,0"},
            {"--date", "YYYY-MM-DD", "the device's local date at start", "today"},
            {"--clock", "HH:MM", "the device's local time at start", clock},
            {"--script", "FILE", "script actions to play into the game (docs/harness.md)", ""},
            {"--remote-config", "FILE", "what the remote configuration answers",
             "available, success, no values"},
            {"--ads", "FILE", "how the simulated ad network behaves",
             "everything fills after " + NumberText(engine::AdNetworkSettings{}.loadSeconds) +
                 " s"},
            {"--events", "FILE", "where the event lines go", "stdout"},
            {"--final", "FILE", "also write the final line there", ""},
            {"--assets", "DIR", "the assets folder", DefaultAssetsDir()},
            {"--replay", "FILE",
             "play a session the window recorded (its data folder's replays/), in a fresh "
             "scratch data folder",
             ""},
            {"--monkey", "SEED", "random play with its own generator, on top of any script", ""},
            {"--check-finite", "",
             "stop with exit 3 at the first object whose position is not finite", "off"},
        };
    }();
    return table;
}

std::string SimHelp() {
    return HelpText("snaprope sim [options]",
                    "Runs the game headless on the stepped clock and writes what happens as JSON "
                    "lines (docs/harness.md).",
                    SimOptionTable());
}

}  // namespace snaprope
