#pragma once
// Where the game keeps its files (saves, the log): one folder per user.
#include <string>

namespace engine {

// The data folder: `overrideDir` when non-empty (tests, the harness's --data-dir), else
// $XDG_DATA_HOME/snaprope when XDG_DATA_HOME is set and non-empty, else
// $HOME/.local/share/snaprope. Makes the folder (and its parents) when missing.
// Throws std::runtime_error naming the folder and the reason when it cannot be made, or when
// neither XDG_DATA_HOME nor HOME is set: without a data folder there is nowhere to save.
std::string ResolveDataDir(const std::string& overrideDir = "");

}  // namespace engine
