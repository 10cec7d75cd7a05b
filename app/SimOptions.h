#pragma once
// The harness's command line: what `snaprope sim` was asked to do.
#include <cstdint>
#include <string>

#include "engine/time/DeviceClock.h"

namespace snaprope {

struct SimOptions {
    std::string dataDir;
    std::string prefsFile;
    std::string start;
    double seconds = 10.0;
    std::string untilScene;
    int fps = 60;
    std::uint64_t seed = 0;
    bool seeded = false;
    std::uint64_t monkeySeed = 0;
    bool monkey = false;
    bool checkFinite = false;
    int screenWidth = 1080, screenHeight = 1920;
    engine::LocalDateTime startTime;
    bool dateGiven = false, clockGiven = false;
    std::string scriptFile, remoteConfigFile, adsFile, eventsFile, finalFile;
    std::string assetsDir;
};

// Parses the options after "sim"; empty when fine, else the message for stderr.
std::string ParseOptions(int argc, char** argv, SimOptions& options);

}  // namespace snaprope
