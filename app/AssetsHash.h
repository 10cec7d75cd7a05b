#pragma once
// A hash of everything under the assets folder (relative paths and bytes), so a replay can
// tell whether it is played on the content it was recorded with.
#include <string>

namespace snaprope {

// 16 hex digits of FNV-1a 64 over every regular file's relative path and contents, in path
// order; empty when the folder cannot be read.
std::string AssetsContentHash(const std::string& assetsDir);

}  // namespace snaprope
