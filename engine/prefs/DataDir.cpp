/*
 * Picks the per-user data folder from the override or the environment, creates it, and returns its
 * path only once it is known to be a directory.
 */
#include "engine/prefs/DataDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

std::string Env(const char* name) {
    // getenv gives null for an unset name; returning an empty string lets ChooseDataDir treat
    // unset and empty alike.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string ChooseDataDir(const std::string& overrideDir) {
    if (!overrideDir.empty()) return overrideDir;
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/snaprope";
    if (std::string home = Env("HOME"); !home.empty()) return home + "/.local/share/snaprope";
    throw std::runtime_error("cannot choose a data folder: neither XDG_DATA_HOME nor HOME is set");
}

}  // namespace

std::string ResolveDataDir(const std::string& overrideDir) {
    namespace fs = std::filesystem;
    std::string dir = ChooseDataDir(overrideDir);
    std::error_code ec;
    // The return value is false for a folder that already exists, which is no failure, so only ec
    // is checked.
    fs::create_directories(dir, ec);
    // create_directories reports success for an existing path of any kind, so check the result.
    if (!ec && !fs::is_directory(dir, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) throw std::runtime_error("cannot make data folder '" + dir + "': " + ec.message());
    return dir;
}

}  // namespace engine
