/*
 * Hands a web address to the desktop through xdg-open, after checking its scheme, characters and
 * host. OpenAddress logs and refuses what Refusal objects to; the rest is started as a child
 * process by Spawn or, in headless mode, only added to a list that can be read back and cleared.
 * The mode and the list sit in one shared state.
 */
#include "engine/base/OpenAddress.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/base/Log.h"

extern char** environ;

namespace engine {
namespace {

struct OpenerState {
    bool headless = false;
    std::vector<std::string> opened;
};
OpenerState& State() {
    static OpenerState state;
    return state;
}

// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsControl(char c) {
    // Unsigned, because bytes from 0x80 up (as in UTF-8 text) could be negative as char and pass
    // for control characters.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// Empty when the address may be opened, else why not.
std::string_view Refusal(std::string_view address) {
    if (address.empty()) return "empty address";
    std::size_t rest = 0;
    if (StartsWithNoCase(address, "http://")) {
        rest = 7;
    } else if (StartsWithNoCase(address, "https://")) {
        rest = 8;
    } else {
        return "only http:// and https:// addresses are opened";
    }
    for (char c : address)
        if (IsControl(c)) return "control character in address";
    const std::size_t hostEnd = address.find_first_of("/?#", rest);
    const std::string_view host = address.substr(rest, hostEnd - rest);
    if (host.empty()) return "no host in address";
    if (host.find(' ') != std::string_view::npos) return "space in the host of the address";
    return {};
}

// The address as a log can show it: quoted, control bytes escaped so it stays one line.
std::string Shown(std::string_view address) {
    std::string shown = "'";
    for (char c : address) {
        if (IsControl(c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x",
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            shown.append(hex);
        } else {
            shown.push_back(c);
        }
    }
    shown.push_back('\'');
    return shown;
}

void Reap(pid_t pid) {
    int status = 0;
    // Collects the exit status, so the child does not stay behind as a zombie; a wait broken by a
    // signal is tried again.
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
}

bool Spawn(const std::string& address) {
    // Local copies, since argv wants writable char pointers. No shell is involved, so characters
    // such as & reach xdg-open as they are.
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not through errno.
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::Error("open address",
                   "cannot start xdg-open for " + Shown(address) + ": " + std::strerror(err));
        return false;
    }
    try {
        // Waiting on a detached thread lets the caller go on at once.
        std::thread(Reap, pid).detach();
    } catch (const std::system_error&) {
        // No thread to spare: wait here instead; xdg-open hands over and exits quickly.
        Reap(pid);
    }
    // True means only that xdg-open was started; its exit status is not looked at.
    return true;
}

}  // namespace

bool OpenAddress(std::string_view address) {
    const std::string_view why = Refusal(address);
    if (!why.empty()) {
        Log::Error("open address", "refused " + Shown(address) + ": " + std::string(why));
        return false;
    }
    OpenerState& s = State();
    // Tested after the refusal check, so headless runs turn down the same addresses.
    if (s.headless) {
        s.opened.emplace_back(address);
        return true;
    }
    return Spawn(std::string(address));
}

void SetOpenAddressHeadless(bool headless) {
    State().headless = headless;
}

const std::vector<std::string>& OpenedAddresses() {
    // A reference to the live list: later opens and clears show through it.
    return State().opened;
}

void ClearOpenedAddresses() {
    State().opened.clear();
}

}  // namespace engine
