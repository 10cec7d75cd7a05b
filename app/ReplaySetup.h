#pragma once
// What playing a replay takes, in the harness and in the window alike: the replay read and
// checked against these assets, a scratch data folder (a replay never touches a real save)
// and the save store as it was when the session began.
#include <string>

#include "app/Replay.h"

namespace engine {
class PrefsStore;
}

namespace snaprope {

// Reads the replay and checks it fits `assetsDir`; false with `error` naming the file and
// what differs (other assets, another format).
bool LoadReplay(const std::string& path, const std::string& assetsDir, Replay& out,
                std::string& error);

// The folder a replay plays in: `given` when it is missing or empty (it is made), else a
// new folder under the system's temporary folder (`made` tells the caller to remove it).
// False with `error` when `given` holds anything: a save there must not be played over.
bool ScratchDataDir(const std::string& given, std::string& dir, bool& made, std::string& error);

// The run's data folder: the player's own (`--data-dir` or the default), or for a replay a
// scratch one, which goes when the run ends, whichever way it ends.
class RunDataDir {
public:
    RunDataDir() = default;
    RunDataDir(const RunDataDir&) = delete;
    RunDataDir& operator=(const RunDataDir&) = delete;
    ~RunDataDir();

    // False with `error` naming the folder and what is wrong with it.
    bool Open(const std::string& given, bool replaying, std::string& error);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool made_ = false;
};

// Writes the recorded store into `store` and saves it.
void RestoreStore(engine::PrefsStore& store, const Json& snapshot);

// A line about what was played: every frame, or up to a cut-off line, or a session that never
// quit normally.
std::string PlayedNote(const std::string& path, const Replay& replay);

}  // namespace snaprope
