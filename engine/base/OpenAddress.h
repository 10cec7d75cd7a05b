#pragma once
// Opens a web address (store page, privacy policy, "more games") in the player's browser.
//
// Only http:// and https:// addresses with a host are opened (the scheme in any case). The
// address may hold no control characters, and no spaces before its path starts; anything
// else is refused with a log line naming it. A space further on (in a path or query) is
// passed on as it is: the address always goes to the opener as one argument, never through
// a shell.
//
// On the desktop the opener is xdg-open, started with posix_spawnp and not waited for; a
// detached thread reaps it when it exits, so no zombie is left and no SIGCHLD handler is
// installed (other code may own that signal). Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// True when the address was handed to the opener (or, headless, recorded).
bool OpenAddress(std::string_view address);

// Headless (tests, the harness): accepted addresses are recorded instead of opened, exactly
// as they would be passed to the opener. Refused ones are neither recorded nor opened.
void SetOpenAddressHeadless(bool headless);
const std::vector<std::string>& OpenedAddresses();
void ClearOpenedAddresses();

}  // namespace engine
