/*
 * Builds the help text for a command from a table of its options, padding the left column to its
 * widest entry so that the descriptions line up.
 */
#include "app/Options.h"

#include <algorithm>
#include <cstdio>

namespace snaprope {

bool IsHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

std::string HelpText(std::string_view usage, std::string_view summary,
                     const std::vector<Option>& options) {
    const auto head = [](const Option& o) {
        std::string text(o.name);
        if (!o.value.empty()) text.append(" ").append(o.value);
        return text;
    };
    const Option help{"-h, --help", "", "print this help and exit", ""};
    // The help option counts towards the width too: "--assets DIR" has 12 characters and "-h,
    // --help" 10, so the latter gets two spaces of padding.
    std::size_t width = head(help).size();
    for (const Option& o : options) width = std::max(width, head(o).size());

    std::string out = "usage: " + std::string(usage) + "\n";
    if (!summary.empty()) out.append(summary).append("\n");
    out += "\noptions:\n";
    const auto line = [&](const Option& o) {
        std::string h = head(o);
        h.resize(width, ' ');
        out.append("  ").append(h).append("  ").append(o.about);
        if (!o.byDefault.empty()) out.append(" (default ").append(o.byDefault).append(")");
        out += "\n";
    };
    for (const Option& o : options) line(o);
    line(help);
    return out;
}

std::string NumberText(double value) {
    char text[64];
    // %g drops trailing zeros, so 11.0 prints as 11, and keeps six significant digits.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace snaprope
