/*
 * Gets a recorded session ready to play and words the note about it afterwards. The replay is read
 * and matched against the assets first, then a run folder is opened that is a scratch one when
 * replaying, and the recorded store can be written into the store given. Failures come back as
 * false with a text in `error`. The folder's owner removes it on destruction, but only if it was
 * made here under the temporary folder.
 */
#include "app/ReplaySetup.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/AssetsHash.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"

namespace snaprope {

bool LoadReplay(const std::string& path, const std::string& assetsDir, Replay& out,
                std::string& error) {
    // Reading comes first because the comparison needs the header; `out` stays filled even when a
    // later check fails.
    if (!ReadReplay(path, out, error)) return false;
    const std::string hash = AssetsContentHash(assetsDir);
    // An empty hash means the folder could not be read, so it is reported as that and not as a
    // replay of other assets.
    if (hash.empty()) {
        error = "cannot read the assets folder '" + assetsDir + "'";
        return false;
    }
    if (std::string differs = ReplayMismatch(out.header, hash); !differs.empty()) {
        error = "cannot play the replay '" + path + "': " + differs;
        return false;
    }
    return true;
}

bool ScratchDataDir(const std::string& given, std::string& dir, bool& made, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    made = false;
    if (!given.empty()) {
        // symlink_status does not follow links, so a link is refused even when it points to an
        // empty folder.
        if (fs::exists(fs::symlink_status(given, ec)) &&
            (!fs::is_directory(fs::symlink_status(given, ec)) || !fs::is_empty(given, ec))) {
            error = "--data-dir '" + given +
                    "' is not empty: a replay plays in a fresh folder, never over a save";
            return false;
        }
        // For a folder that already exists this returns false without an error, so `ec` is tested
        // and not the result.
        fs::create_directories(given, ec);
        if (ec) {
            error = "cannot make the data folder '" + given + "': " + ec.message();
            return false;
        }
        dir = given;
        return true;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "snaprope-replay-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so `pattern` holds the real folder name afterwards.
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a scratch data folder under '" + pattern + "'";
        return false;
    }
    dir = pattern;
    // Set only for the temporary folder: a folder the caller named is left in place after the run.
    made = true;
    return true;
}

RunDataDir::~RunDataDir() {
    // The overload taking an error code keeps a failed removal from throwing out of the
    // destructor.
    std::error_code ec;
    if (made_) std::filesystem::remove_all(path_, ec);
}

bool RunDataDir::Open(const std::string& given, bool replaying, std::string& error) {
    // Only this branch can set `made_`; the player's own folder below leaves it false and so is
    // never removed.
    if (replaying) return ScratchDataDir(given, path_, made_, error);
    try {
        path_ = engine::ResolveDataDir(given);
    } catch (const std::exception& ex) {
        error = ex.what();
        return false;
    }
    return true;
}

// Keys in `store` that the snapshot lacks stay as they are, so an exact copy needs an empty store.
void RestoreStore(engine::PrefsStore& store, const Json& snapshot) {
    for (const auto& [key, value] : snapshot.items()) {
        if (value.is_string())
            store.SetString(key, value.get<std::string>());
        else
            store.SetInt(key, value.get<int>());
    }
    store.Save();
}

std::string PlayedNote(const std::string& path, const Replay& replay) {
    const std::string frames = std::to_string(replay.frames.size()) + " whole frame(s)";
    if (replay.cutShort)
        return "the replay '" + path + "' stops inside line " + std::to_string(replay.cutAtLine) +
               " (cut off while it was written): played its " + frames;
    if (replay.endLine.empty())
        return "the recorded session did not quit normally (a fault, or it was killed): played "
               "its " +
               frames;
    return "played the replay's " + frames;
}

}  // namespace snaprope
