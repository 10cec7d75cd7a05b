/*
 * Writes a session as one JSON object a line and reads it back: a header, one line for each frame,
 * and an "end" line when the session finished normally. ReplayRecorder must be started first; then
 * each frame goes through BeginFrame, Record for each action, and EndInput, which writes the line.
 * ReadReplay accepts a file whose last line was cut off, so a session that crashed can still be
 * played. ReplayMismatch then tells whether the header fits this game and these assets.
 */
#include "app/Replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/serial/JsonRead.h"

namespace snaprope {

namespace {

constexpr int MAX_SCREEN = 16384;

std::string ClockText(const engine::LocalDateTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

// The trailing %c catches extra text: "12:30:45" fills three values, "12:30:45x" fills four and is
// refused. Only the time fields of out are set, and only when all three are in range, so a date
// already read into it stays.
bool ParseClockWithSeconds(const std::string& text, engine::LocalDateTime& out) {
    int h = 0, m = 0, s = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail) != 3) return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
    out.hour = h;
    out.minute = m;
    out.second = s;
    return true;
}

// Returns an empty text when the header is fine, otherwise a phrase that ReadReplay puts after the
// path and line number. Fields read before the problem stay filled in.
std::string ReadHeader(const Json& j, ReplayHeader& h) {
    if (!j.is_object() || !j.contains("replay")) return "is not a replay header";
    if (!j["replay"].is_number_integer()) return "\"replay\" must be the format number";
    h.format = j["replay"].get<int>();
    if (h.format != REPLAY_FORMAT) return "";  // the rest is not ours to read: the caller refuses
    const auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key) || !j[key].is_string()) return false;
        out = j[key].get<std::string>();
        return true;
    };
    std::string date, clock;
    if (!text("game", h.game)) return "needs \"game\", the game's version";
    if (!text("assets", h.assets)) return "needs \"assets\", the assets' hash";
    if (!j.contains("seed") || !j["seed"].is_number_unsigned())
        return "needs \"seed\", a whole number >= 0";
    h.seed = j["seed"].get<std::uint64_t>();
    if (!text("date", date) || !engine::DeviceClock::ParseDate(date, h.start))
        return "needs \"date\" as YYYY-MM-DD";
    if (!text("clock", clock) || !ParseClockWithSeconds(clock, h.start))
        return "needs \"clock\" as HH:MM:SS";
    // A missing key becomes a null value, which fails the array test below and so gets the same
    // message.
    const Json& screen = j.contains("screen") ? j["screen"] : Json();
    if (!screen.is_array() || screen.size() != 2 || !screen[0].is_number_integer() ||
        !screen[1].is_number_integer() || screen[0].get<int>() < 1 || screen[1].get<int>() < 1 ||
        screen[0].get<int>() > MAX_SCREEN || screen[1].get<int>() > MAX_SCREEN)
        return "needs \"screen\": [width, height] in pixels";
    h.screenWidth = screen[0].get<int>();
    h.screenHeight = screen[1].get<int>();
    // The start scene may be left out, but if present it must be a text.
    if (j.contains("start") && !text("start", h.startScene))
        return "\"start\" must be a scene name";
    if (!j.contains("store") || !j["store"].is_object())
        return "needs \"store\", the save store's keys and values";
    // Values are limited to texts and signed 32-bit integers: 2147483647 passes and 2147483648 is
    // refused, with its key named.
    for (const auto& [key, value] : j["store"].items())
        if (!value.is_string() &&
            !(value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
              value.get<std::int64_t>() <= INT32_MAX))
            return "store key '" + key + "' must hold a whole number or a text";
    h.store = j["store"];
    return "";
}

// One frame line; empty when fine, else what is wrong with it.
std::string ReadFrame(const Json& j, int line, ReplayFrame& f) {
    if (!j.is_object() || !j.contains("dt") || !j["dt"].is_number())
        return "is not a frame (needs \"dt\")";
    f.dt = j["dt"].get<double>();
    if (!std::isfinite(f.dt) || f.dt < 0) return "\"dt\" must be seconds >= 0";
    // A frame without input is valid, because EndInput leaves "in" out when nothing was recorded.
    if (!j.contains("in")) return "";
    if (!j["in"].is_array()) return "\"in\" must be a list of actions";
    for (const Json& a : j["in"]) {
        if (!a.is_object()) return "an action must be a JSON object";
        if (std::string bad = CheckActionName(a); !bad.empty()) return bad;
        // The action's time is 0.0 because its frame already says when it happens. The file's line
        // number goes along with it.
        f.inputs.push_back({0.0, a["do"].get<std::string>(), a, line});
    }
    return "";
}

}  // namespace

// The keys here must match those ReadHeader looks for; a change to one needs the same change in
// the other.
Json HeaderJson(const ReplayHeader& h) {
    return Json{{"replay", h.format},
                {"game", h.game},
                {"seed", h.seed},
                {"date", engine::DeviceClock::FormatDate(h.start)},
                {"clock", ClockText(h.start)},
                {"screen", {h.screenWidth, h.screenHeight}},
                {"assets", h.assets},
                {"start", h.startScene},
                {"store", h.store}};
}

bool ReadReplay(const std::string& path, Replay& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay '" + path + "'";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line with no newline was cut off while it was written.
        const bool whole = end != std::string::npos;
        if (!whole) end = text.size();
        // A line without its newline is marked with a zero byte at its end, which the loop below
        // takes off again. The text "a\nb" gives "a" and "b" plus the mark.
        lines.push_back(text.substr(start, end - start) + (whole ? "" : std::string(1, '\0')));
        start = end + 1;
    }
    if (lines.empty()) {
        error = "the replay '" + path + "' is empty";
        return false;
    }
    // Clears whatever the caller's object held, so frames from an earlier read cannot mix with
    // these.
    out = Replay{};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int number = static_cast<int>(k) + 1;
        const std::string at = "the replay '" + path + "', line " + std::to_string(number) + ": ";
        std::string row = lines[k];
        const bool cut = !row.empty() && row.back() == '\0';
        if (cut) row.pop_back();
        Json j;
        // A cut line counts as not parsed even if its text happens to be valid JSON.
        const bool parsed = !cut && engine::ParseJson(row, j) == engine::JsonParse::Ok;
        const bool last = k + 1 == lines.size();
        if (k == 0) {
            // The header is handled before the cut-line rule, so a file cut inside its first line
            // is an error and not a short replay.
            std::string bad = parsed ? ReadHeader(j, out.header) : "is not JSON";
            if (!bad.empty()) {
                error = at + bad;
                return false;
            }
            // Another format is still a successful read, with no frames. The caller has to ask
            // ReplayMismatch before playing.
            if (out.header.format != REPLAY_FORMAT) return true;
            continue;
        }
        // The frames read so far are kept, and the line number is stored so the caller can say
        // where the recording stopped.
        if (!parsed && last) {
            out.cutShort = true;
            out.cutAtLine = number;
            break;
        }
        if (!parsed) {
            error = at + "is not JSON (only the last line may be cut short)";
            return false;
        }
        // Nothing may follow the end line, so one found earlier in the file is an error.
        if (j.is_object() && j.contains("end")) {
            if (!j["end"].is_string() || !last) {
                error = at + "\"end\" must be the last line, holding the final line's text";
                return false;
            }
            out.endLine = j["end"].get<std::string>();
            break;
        }
        ReplayFrame frame;
        if (std::string bad = ReadFrame(j, number, frame); !bad.empty()) {
            error = at + bad;
            return false;
        }
        out.frames.push_back(std::move(frame));
    }
    return true;
}

// The format is compared first, because ReadHeader fills in no other field when it differs.
std::string ReplayMismatch(const ReplayHeader& header, const std::string& assetsHash) {
    if (header.format != REPLAY_FORMAT)
        return "it is of replay format " + std::to_string(header.format) + ", this game plays " +
               std::to_string(REPLAY_FORMAT);
    if (header.assets != assetsHash)
        return "it was recorded with other assets (assets hash " + header.assets +
               ", these assets are " + assetsHash + ")";
    return "";
}

// A recorder destroyed without Finish closes the file with no "end" line.
ReplayRecorder::~ReplayRecorder() {
    if (fd_ >= 0) ::close(fd_);
}

bool ReplayRecorder::Start(const std::string& dataDir, const ReplayHeader& header,
                           std::string& error) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(dataDir) / REPLAYS_FOLDER;
    // A failure to create the folder is not tested here: symlink_status sets ec anew, and the
    // check after it decides.
    std::error_code ec;
    fs::create_directory(folder, ec);
    // A link here could point the writes anywhere: only a real folder is used.
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (ec || !fs::is_directory(status)) {
        error = "'" + folder.string() + "' is not a folder: this session is not recorded";
        return false;
    }
    char stamp[32];
    const engine::LocalDateTime& t = header.start;
    // Zero-padded fields, largest unit first, make name order equal time order for sessions
    // started in different seconds. PruneReplays relies on this.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    // O_EXCL refuses a name that exists, so an earlier recording is never overwritten. A second
    // session in the same second gets "-2", and so on up to "-99"; an error other than a taken
    // name ends the search.
    for (int n = 1; n < 100 && fd_ < 0; ++n) {
        const std::string name =
            std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".replay";
        path_ = (folder / name).string();
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error = "cannot make a replay file in '" + folder.string() + "': " + std::strerror(errno);
        path_.clear();
        return false;
    }
    WriteLine(HeaderJson(header).dump());
    // Pruning comes after the new file is made, so that file counts among those kept.
    PruneReplays(folder.string(), KEPT_REPLAYS);
    return true;
}

// Starts an empty action list. With no file open the frame stays closed, which makes Record and
// EndInput do nothing.
void ReplayRecorder::BeginFrame(double dt) {
    if (fd_ < 0) return;
    dt_ = dt;
    inputs_ = Json::array();
    frameOpen_ = true;
}

void ReplayRecorder::Record(const ScriptAction& action) {
    if (!frameOpen_) return;
    Json a = action.data;
    // The time is dropped from a copy, so the caller's action is unchanged.
    a.erase("t");
    inputs_.push_back(std::move(a));
}

// Closes the frame before writing, so an action recorded after this point is ignored until the
// next BeginFrame.
void ReplayRecorder::EndInput() {
    if (!frameOpen_) return;
    frameOpen_ = false;
    Json line = {{"dt", dt_}};
    if (!inputs_.empty()) line["in"] = std::move(inputs_);
    // Bytes that are not valid UTF-8 are replaced; the default handling would throw in the middle
    // of the session.
    WriteLine(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void ReplayRecorder::Finish(const std::string& finalLine) {
    if (fd_ < 0) return;
    WriteLine(Json{{"end", finalLine}}.dump(-1, ' ', false, Json::error_handler_t::replace));
    ::close(fd_);
    // Later calls and the destructor test this value, so the descriptor is not closed twice.
    fd_ = -1;
}

// Writes straight to the descriptor with no buffer in the process, so finished lines outlive a
// crash of the program. The newline goes last, which is how ReadReplay tells a whole line from a
// cut one.
void ReplayRecorder::WriteLine(const std::string& line) {
    if (fd_ < 0) return;
    const std::string whole = line + "\n";
    std::size_t done = 0;
    while (done < whole.size()) {
        const ssize_t n = ::write(fd_, whole.data() + done, whole.size() - done);
        // A call interrupted by a signal before writing anything is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A full disk: the session goes on unrecorded rather than with a broken file.
            ::close(fd_);
            fd_ = -1;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// Lists everything before removing anything, so a folder that cannot be read to its end loses no
// files. A file that cannot be removed does not change the result.
bool PruneReplays(const std::string& folder, int keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> replays;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // symlink_status looks at the entry itself, so a link named like a replay is neither
        // counted nor removed.
        if (p.extension() == ".replay" && fs::is_regular_file(fs::symlink_status(p, ec)))
            replays.push_back(p);
    }
    if (ec) return false;
    std::sort(replays.begin(), replays.end());
    // Removes from the front, where the oldest names are: with 12 files and keep 10, k takes 0 and
    // 1. Adding keep to k, rather than subtracting it from the size, avoids unsigned wrap-around
    // when there are fewer files than keep.
    for (std::size_t k = 0; k + static_cast<std::size_t>(keep) < replays.size(); ++k)
        fs::remove(replays[k], ec);
    return true;
}

}  // namespace snaprope
