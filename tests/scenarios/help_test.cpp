// Every command's --help, through the real binary with no display: it prints the usage and
// every option the command's parser takes, and each option it names is one the parser knows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/Sim.h"

using scenario::RunSnaprope;
using scenario::SimRun;
using testing::HasSubstr;

namespace {

struct Command {
    std::vector<std::string> words;    // what comes before the options: {} for the window
    std::vector<std::string> options;  // every option the command's parser accepts
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {{},
         {"--window", "--data-dir", "--assets", "--start", "--script", "--safe-area",
          "--screenshot", "--at", "--frames", "--showcase", "--seconds", "--replay", "--debug",
          "--gles", "--verbose"}},
        {{"sim"}, {"--data-dir", "--prefs",  "--start",         "--seconds",   "--until-scene",
                   "--fps",      "--seed",   "--screen",        "--safe-area", "--date",
                   "--clock",    "--script", "--remote-config", "--ads",       "--events",
                   "--final",    "--assets", "--replay",        "--monkey",    "--check-finite"}},
        {{"demo"}, {"--assets", "--seconds"}},
        {{"validate"}, {"--assets"}},
    };
    return commands;
}

std::string Name(const Command& c) {
    return c.words.empty() ? "snaprope" : "snaprope " + c.words[0];
}

SimRun RunCommand(const Command& c, std::vector<std::string> more) {
    std::vector<std::string> args = c.words;
    args.insert(args.end(), more.begin(), more.end());
    return RunSnaprope(args);
}

struct HelpLine {
    std::string option;
    bool takesValue = false;
};

// The option lines of a help text: "  --name VALUE   what it does (default ...)".
std::vector<HelpLine> OptionLines(const std::string& help) {
    std::vector<HelpLine> lines;
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  --", 0) != 0) continue;
        std::istringstream words(line);
        HelpLine h;
        std::string next;
        words >> h.option >> next;
        // A value is one upper-case word right after the name (FILE, WxH, YYYY-MM-DD).
        h.takesValue = !next.empty() && std::isupper(static_cast<unsigned char>(next[0]));
        lines.push_back(h);
    }
    return lines;
}

class Help : public testing::Test {
protected:
    void SetUp() override {
        // Help must not need a display (nor try to open one).
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
};

TEST_F(Help, EveryCommandPrintsItsUsageAndEveryOptionAndExitsZero) {
    for (const Command& c : Commands()) {
        for (const char* flag : {"--help", "-h"}) {
            const SimRun run = RunCommand(c, {flag});
            EXPECT_EQ(run.exitCode, 0) << Name(c) << " " << flag << ": " << run.err;
            EXPECT_THAT(run.out, HasSubstr("usage: " + Name(c))) << flag;
            EXPECT_EQ(run.err, "") << Name(c) << " " << flag;
            for (const std::string& option : c.options)
                EXPECT_THAT(run.out, HasSubstr("\n  " + option + " ")) << Name(c) << " " << flag;
        }
    }
}

TEST_F(Help, HelpAfterOtherOptionsStillWinsAndRunsNothing) {
    const SimRun sim = RunSnaprope({"sim", "--seconds", "600", "--help"});
    EXPECT_EQ(sim.exitCode, 0);
    EXPECT_THAT(sim.out, HasSubstr("usage: snaprope sim"));
    EXPECT_THAT(sim.out, testing::Not(HasSubstr("\"type\"")));
    const SimRun window = RunSnaprope({"--start", "Level1", "-h"});
    EXPECT_EQ(window.exitCode, 0) << window.err;
}

TEST_F(Help, EveryOptionTheHelpNamesIsOneTheParserTakes) {
    // Each option with a stand-in value, then an unknown one: a parser that knows the option
    // stops at the unknown one (or at the stand-in value), never at the option itself.
    for (const Command& c : Commands()) {
        const std::vector<HelpLine> lines = OptionLines(RunCommand(c, {"--help"}).out);
        EXPECT_EQ(lines.size(), c.options.size()) << Name(c);
        for (const HelpLine& h : lines) {
            std::vector<std::string> args = {h.option};
            if (h.takesValue) args.push_back("1");
            args.insert(args.end(), {"--no-such-option", "1"});
            const SimRun run = RunCommand(c, args);
            EXPECT_EQ(run.exitCode, 2) << Name(c) << " " << h.option;
            EXPECT_THAT(run.err, testing::Not(HasSubstr("unknown option '" + h.option)))
                << Name(c) << " " << h.option;
            EXPECT_THAT(run.err, testing::Not(HasSubstr("unknown option " + h.option + "\n")))
                << Name(c) << " " << h.option;
        }
    }
}

}  // namespace
