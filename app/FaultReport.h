#pragma once
// When the window's game breaks (a failed assertion, a fatal signal, an exception nobody
// caught) the player's session is already on disk: the replay is written frame by frame. These
// handlers say where it is and how to play it, on the terminal and in the log, then let the
// program end as it would have.
#include <string>

namespace snaprope {

// The command that plays a replay headless.
std::string ReplayCommand(const std::string& replayPath);

// Installs the handlers for the session recorded at `replayPath` (process-wide; once).
void InstallFaultReport(const std::string& replayPath);

}  // namespace snaprope
