#pragma once
// What the command-line parsers share: a table of the options a command takes, each with a
// line for its help, and the help text made from it. A parser keeps its own loop; its table
// names every option the loop accepts, with the default the loop starts from.
#include <string>
#include <string_view>
#include <vector>

#include "engine/screen/Screen.h"

namespace snaprope {

struct Option {
    std::string_view name;   // "--seconds"
    std::string_view value;  // what it takes, "S"; empty for a switch
    std::string_view about;  // one line
    std::string byDefault;   // as printed after "default"; empty: nothing to say
};

// "--help" or "-h".
bool IsHelp(std::string_view arg);

// "usage: <usage>", the summary, then one line an option (name, value, what it does and its
// default), and the help option itself last.
std::string HelpText(std::string_view usage, std::string_view summary,
                     const std::vector<Option>& options);

// A number as a person would type it: 10, 0.5, 11.
std::string NumberText(double value);

// `--safe-area T,R,B,L`: four insets in whole pixels (top, right, bottom, left), each 0 to
// 4096. Empty when fine, else what is wrong with `text`.
std::string ParseSafeArea(const char* text, engine::SafeInsets& insets);

}  // namespace snaprope
