#pragma once
// A session's replay: what the window records of every session so `snaprope sim --replay`
// (or the window's --replay) can play it again exactly. JSON lines:
//   the header: {"replay":FORMAT,"game":VERSION,"seed":N,"date":"YYYY-MM-DD","clock":"HH:MM:SS",
//               "screen":[W,H],"assets":HASH,"start":SCENE,"store":{KEY:NUMBER|TEXT,...}}
//   one line a frame: {"dt":S,"in":[ACTION,...]}: the unscaled step the frame was given and the
//               actions its input phase carried out, in order, as script lines without "t"
//               ("in" is left out when there were none)
//   after a normal quit: {"end":LINE}, the session's final line as the harness writes it.
// The world's simulation runs on whole fixed ticks of game time, so the steps and the actions
// are all it takes to get the same session back.
#include <cstdint>
#include <string>
#include <vector>

#include "app/SimScript.h"
#include "engine/time/DeviceClock.h"

namespace snaprope {

// Bumped whenever a line's meaning changes; a replay of another format is refused.
constexpr int REPLAY_FORMAT = 1;
// How many replays the data folder's replays/ keeps (the newest).
constexpr int KEPT_REPLAYS = 20;
constexpr const char* REPLAYS_FOLDER = "replays";

struct ReplayHeader {
    int format = REPLAY_FORMAT;
    std::string game;  // the game's version
    std::uint64_t seed = 0;
    engine::LocalDateTime start;  // the device's local date and time at start
    int screenWidth = 0, screenHeight = 0;
    std::string assets;           // AssetsContentHash of the assets played with
    std::string startScene;       // empty: the boot scene
    Json store = Json::object();  // the save store at start: key -> number or text
};

struct ReplayFrame {
    double dt = 0;
    std::vector<ScriptAction> inputs;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    std::string endLine;  // the recorded final line; empty when the session did not quit normally
    // Set when the file stops inside a line (a session cut off mid-write): the frames before it
    // are whole and play; `cutAtLine` is the broken line's number.
    bool cutShort = false;
    int cutAtLine = 0;
};

Json HeaderJson(const ReplayHeader& header);

// Reads a replay. False with `error` naming the file and line when it cannot be read, its
// header is not one, or a line before the last is broken (a broken last line is a cut-off
// session: see Replay::cutShort).
bool ReadReplay(const std::string& path, Replay& out, std::string& error);

// Empty when a replay with this header can be played on `assetsHash`, else what differs.
std::string ReplayMismatch(const ReplayHeader& header, const std::string& assetsHash);

// Writes the window's session as it goes, one write a frame straight to the file, so a crash
// loses at most the frame being played.
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Makes `dataDir`/replays when missing, opens a new file named after the local time and
    // writes the header; then removes the oldest replays beyond KEPT_REPLAYS. Only plain files
    // named like a replay are ever removed, and a replays/ that is a link is not used. False
    // with `error`.
    bool Start(const std::string& dataDir, const ReplayHeader& header, std::string& error);
    bool recording() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // A frame: its step, each action its input phase carries out, then the end of the input
    // phase, which writes the frame's line.
    void BeginFrame(double dt);
    void Record(const ScriptAction& action);
    void EndInput();
    // After a normal quit: the final line; the file is closed.
    void Finish(const std::string& finalLine);

private:
    void WriteLine(const std::string& line);

    int fd_ = -1;
    std::string path_;
    double dt_ = 0;
    Json inputs_ = Json::array();
    bool frameOpen_ = false;
};

// Keeps the newest `keep` replays in `folder` (by name, which starts with the time); false when
// the folder cannot be listed.
bool PruneReplays(const std::string& folder, int keep);

}  // namespace snaprope
