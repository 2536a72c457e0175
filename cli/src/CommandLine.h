#pragma once
// The tool's argument parsing: each command is a row of a table naming its
// options and how many operands it takes; one parser serves them all.

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::cli {

enum ExitStatus : int { kSuccess = 0, kFailed = 1, kBadUsage = 2 };

struct OptionSpec {
    std::string_view name;      // without the leading "--"
    std::string_view valueName; // empty for a flag
    std::string_view help;
    char shortName = 0;    // the one-letter form ("-o"), 0 for none
    bool required = false; // shown in the usage line; missing is bad usage
};

// The options every command takes besides its own.
inline constexpr std::array<OptionSpec, 2> kCommonOptions = {{
    {"quiet", "", "no progress bar and no notes; errors only", 'q'},
    {"verbose", "", "tell each file as it is done", 'v'},
}};

// The options and operands of one command line.
class Invocation {
public:
    bool has(std::string_view option) const { return options_.contains(std::string(option)); }
    // The option's value, or `fallback` when it was not given.
    std::string value(std::string_view option, std::string fallback = {}) const;
    const std::vector<std::string>& operands() const { return operands_; }

private:
    friend struct Parser;
    std::map<std::string, std::string> options_;
    std::vector<std::string> operands_;
};

class Console;
struct CommandSpec {
    std::string_view name;
    std::string_view operands; // as shown in the usage line, e.g. "FILE..."
    std::string_view summary;
    std::vector<OptionSpec> options;
    std::size_t minOperands = 0;
    std::size_t maxOperands = 0; // kAnyCount for no upper limit
    int (*run)(const Invocation& invocation, Console& console) = nullptr;
};

inline constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);

struct ParseResult {
    std::optional<Invocation> invocation; // nothing on a usage error
    std::string error;                    // what was wrong
    bool helpRequested = false;
};

// Parses the arguments after the command name: "--name value", "--name=value",
// "-n value", flags, "--" before operands that begin with "-", "-" as an
// operand, and "--help" / "-h". Options are stored under their long names.
ParseResult ParseArguments(const CommandSpec& command, std::span<const std::string> arguments);

// The command's usage line and option list.
std::string UsageOf(const CommandSpec& command);

// A whole number within [low, high], or nothing.
std::optional<long> ParseNumber(std::string_view text, long low, long high);

} // namespace quillet::cli
