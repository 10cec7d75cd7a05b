#pragma once
// The harness's command line: what `snaprope sim` was asked to do.
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/screen/Screen.h"
#include "engine/time/DeviceClock.h"

namespace snaprope {

// Without --clock the device clock starts at this time of day.
constexpr int DEFAULT_START_HOUR = 12;
constexpr int DEFAULT_START_MINUTE = 0;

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
    engine::SafeInsets safeArea;  // none: the whole screen
    engine::LocalDateTime startTime;
    bool dateGiven = false, clockGiven = false;
    std::string scriptFile, remoteConfigFile, adsFile, eventsFile, finalFile;
    std::string assetsDir;
    std::string replayFile;          // --replay: a recorded session, which sets the run's start
    std::vector<std::string> given;  // every option named on the command line, in order
    bool help = false;               // --help: print SimHelp() and run nothing
};

// Parses the options after "sim"; empty when fine, else the message for stderr.
std::string ParseOptions(int argc, char** argv, SimOptions& options);

// Every option ParseOptions takes, with the defaults it starts from, and the help made of it.
const std::vector<Option>& SimOptionTable();
std::string SimHelp();

}  // namespace snaprope
