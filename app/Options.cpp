/*
 * Builds help text from option tables and turns numbers and safe-area insets from and to text.
 * HelpText measures every option before it prints the first, so that the descriptions line up.
 * ParseSafeArea reports trouble through its returned text and writes its output only on success.
 */
#include "app/Options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    // The help option belongs to no table, so it is made here and counted in the column width as
    // well.
    const Option help{"-h, --help", "", "print this help and exit", ""};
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

// The %g format drops trailing zeros and keeps six significant digits, so 10.0 prints as 10 and
// 0.25 as 0.25.
std::string NumberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string ParseSafeArea(const char* text, engine::SafeInsets& insets) {
    constexpr long MAX_INSET = 4096;
    const std::string problem = std::string(
                                    "--safe-area takes four insets in pixels, T,R,B,L (top, "
                                    "right, bottom, left), e.g. 132,0,102,0 (got '") +
                                text + "')";
    long values[4] = {};
    const char* at = text;
    for (int k = 0; k < 4; ++k) {
        char* end = nullptr;
        values[k] = std::strtol(at, &end, 10);
        // No digits leave end at the start of the number. A value too large for long comes back as
        // the largest long, so the upper limit refuses it too.
        if (end == at || values[k] < 0 || values[k] > MAX_INSET) {
            static const char* const EDGES[] = {"top", "right", "bottom", "left"};
            return problem + ": the " + EDGES[k] + " inset is not a whole number from 0 to 4096";
        }
        // The first three numbers must be followed by a comma and the fourth by the end of the
        // text, so "1,2,3" and "1,2,3,4,5" are both refused.
        const char want = k < 3 ? ',' : '\0';
        if (*end != want) return problem;
        // After the fourth number this points past the terminator, but the loop ends before it is
        // read.
        at = end + 1;
    }
    insets = {static_cast<float>(values[0]), static_cast<float>(values[1]),
              static_cast<float>(values[2]), static_cast<float>(values[3])};
    return "";
}

}  // namespace snaprope
