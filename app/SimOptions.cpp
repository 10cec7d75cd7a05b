#include "app/SimOptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace snaprope {

namespace {

bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out);
}

bool ParseInt(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

// Parses the command line after "sim"; an empty string means fine, else the message.
}  // namespace

std::string ParseOptions(int argc, char** argv, SimOptions& o) {
    std::map<std::string, std::string*> files = {
        {"--data-dir", &o.dataDir},  {"--prefs", &o.prefsFile},
        {"--start", &o.start},       {"--until-scene", &o.untilScene},
        {"--script", &o.scriptFile}, {"--remote-config", &o.remoteConfigFile},
        {"--ads", &o.adsFile},       {"--events", &o.eventsFile},
        {"--final", &o.finalFile},   {"--assets", &o.assetsDir},
    };
    for (int i = 0; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--check-finite") {  // the one option without a value
            o.checkFinite = true;
            continue;
        }
        if (i + 1 >= argc) return "option " + opt + " needs a value (or is unknown)";
        const char* value = argv[++i];
        if (auto it = files.find(opt); it != files.end()) {
            if (!*value) return "option " + opt + " needs a non-empty value";
            *it->second = value;
        } else if (opt == "--seconds") {
            if (!ParseNumber(value, o.seconds) || o.seconds < 0)
                return "--seconds takes a number of seconds >= 0";
        } else if (opt == "--fps") {
            long long fps = 0;
            if (!ParseInt(value, fps) || fps < 1 || fps > 1000)
                return "--fps takes a whole number from 1 to 1000";
            o.fps = static_cast<int>(fps);
        } else if (opt == "--seed") {
            long long seed = 0;
            if (!ParseInt(value, seed)) return "--seed takes a whole number";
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
            if (std::sscanf(value, "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 ||
                h > 16384)
                return "--screen takes WIDTHxHEIGHT in pixels, e.g. 1080x1920";
            o.screenWidth = w;
            o.screenHeight = h;
        } else if (opt == "--date") {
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

}  // namespace snaprope
