/*
 * Checks ParseArguments, UsageOf and ParseNumber against command specs. Each case gives an
 * argument list and either the error it must produce, word for word, or the option values and
 * operands it must parse to. Help is checked on its own because it comes back as helpRequested
 * rather than as an error or an invocation.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace quillet::cli {
namespace {

// A command with one valued option (--mode N) and one flag (--yes). By the cases below, the
// trailing 1 and 2 bound the operand count, so no operand is missing and three are too many.
const CommandSpec kCommand{"encode", "IN...", "", {{"mode", "N", ""}, {"yes", "", ""}}, 1, 2, nullptr};

struct Case {
    std::vector<std::string> arguments;
    std::string error; // empty when the line parses
    std::string mode;  // the --mode value when it parses
    std::vector<std::string> operands;
};

TEST(CommandLine, ParsesOptionsAndOperandsByTheCommandsTable)
{
    for (const Case& c : {
             // A value follows its option either as the next argument or after '='. Operands may
             // sit before, between or after options. '--' ends the options, so '-odd.wav' is an
             // operand, and a lone '-' is an operand as well.
             Case{{"--mode", "5", "a.wav"}, "", "5", {"a.wav"}},
             Case{{"a.wav", "--mode=4", "b.qwf"}, "", "4", {"a.wav", "b.qwf"}},
             Case{{"--yes", "--mode", "0", "--", "-odd.wav"}, "", "0", {"-odd.wav"}},
             Case{{"-", "--mode", "1"}, "", "1", {"-"}},
             Case{{"--mode"}, "--mode needs a value", "", {}},
             Case{{"--yes=1", "a.wav"}, "--yes takes no value", "", {}},
             Case{{"--speed", "2", "a.wav"}, "unknown option --speed", "", {}},
             Case{{"-m", "2", "a.wav"}, "unknown option -m", "", {}},
             Case{{"--mode", "2"}, "missing operand", "", {}},
             Case{{"a", "b", "c"}, "too many operands", "", {}},
         }) {
        // All the cases run in one loop, so the joined arguments label whichever case fails.
        std::string line;
        for (const auto& argument : c.arguments)
            line += argument + " ";
        const ParseResult parsed = ParseArguments(kCommand, c.arguments);
        EXPECT_FALSE(parsed.helpRequested) << line;
        EXPECT_EQ(parsed.error, c.error) << line;
        // An invocation exists exactly when there is no error. ASSERT stops the test here rather
        // than letting the lines below read an absent invocation.
        ASSERT_EQ(parsed.invocation.has_value(), c.error.empty()) << line;
        if (parsed.invocation) {
            EXPECT_EQ(parsed.invocation->value("mode"), c.mode) << line;
            EXPECT_EQ(parsed.invocation->operands(), c.operands) << line;
        }
    }
}

TEST(CommandLine, ShortFormsCommonOptionsAndRequiredOnes)
{
    // By the cases, an option's fourth field is its one-letter short form (0 for none) and the
    // fifth makes it required.
    const CommandSpec command{"encode", "IN...", "",     {{"mode", "N", "", 0, true}, {"output", "OUT", "", 'o'}},
                              1,        2,       nullptr};
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
        std::vector<std::string> given; // options present, by long name
    };
    for (const Case& c : {
             // -q and --verbose are not in this spec, yet they parse, so they are common to every
             // command. A short form takes its value only as the next argument, which is why
             // '-oout.qwf' is unknown.
             Case{{"-o", "x.qwf", "--mode", "1", "a.wav"}, "", {"mode", "output"}},
             Case{{"-q", "--verbose", "--mode=1", "-"}, "", {"mode", "quiet", "verbose"}},
             Case{{"a.wav"}, "--mode is required", {}},
             Case{{"-x", "--mode", "1", "a.wav"}, "unknown option -x", {}},
             Case{{"-oout.qwf", "--mode", "1", "a.wav"}, "unknown option -oout.qwf", {}},
             Case{{"--mode", "1", "a.wav", "-o"}, "--output needs a value", {}},
         }) {
        const ParseResult parsed = ParseArguments(command, c.arguments);
        EXPECT_EQ(parsed.error, c.error) << c.arguments[0];
        if (!parsed.invocation)
            continue;
        for (const std::string& option : c.given)
            EXPECT_TRUE(parsed.invocation->has(option)) << option;
    }
    // A required option appears in the usage line ahead of [options], and short forms are listed
    // as '-o, --output'.
    const std::string usage = UsageOf(command);
    EXPECT_NE(usage.find("usage: qwf encode --mode N [options] IN..."), std::string::npos) << usage;
    EXPECT_NE(usage.find("-o, --output OUT"), std::string::npos) << usage;
    EXPECT_NE(usage.find("-q, --quiet"), std::string::npos) << usage;
}

TEST(CommandLine, HelpWinsOverEverythingElse)
{
    // --help or -h wins wherever it stands, even after an unknown option or an option's value.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"--mode", "9", "-h"}, {"--bogus", "--help"}})
        EXPECT_TRUE(ParseArguments(kCommand, arguments).helpRequested) << arguments.back();
    const std::string usage = UsageOf(kCommand);
    EXPECT_NE(usage.find("usage: qwf encode [options] IN..."), std::string::npos) << usage;
    EXPECT_NE(usage.find("--mode N"), std::string::npos) << usage;
}

// Both bounds are inclusive. Empty text, a value out of range, trailing or leading characters and
// a value that overflows all give no number.
TEST(CommandLine, NumbersWithinBounds)
{
    EXPECT_EQ(ParseNumber("16000", 0, 65535), 16000);
    EXPECT_EQ(ParseNumber("0", 0, 6), 0);
    for (const char* bad : {"", "7", "-1", "4x", " 4", "99999999999999999999"})
        EXPECT_FALSE(ParseNumber(bad, 0, 6)) << bad;
}

} // namespace
} // namespace quillet::cli
