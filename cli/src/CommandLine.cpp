#include "CommandLine.h"

#include <algorithm>
#include <charconv>

namespace quillet::cli {

std::string Invocation::value(std::string_view option, std::string fallback) const
{
    const auto found = options_.find(std::string(option));
    return found == options_.end() ? fallback : found->second;
}

namespace {

// The option an argument such as "--mode" or "-o" names, among the command's
// own and the common ones.
const OptionSpec* FindOption(const CommandSpec& command, std::string_view argument)
{
    const auto matches = [argument](const OptionSpec& option) {
        if (argument.starts_with("--"))
            return argument.substr(2) == option.name;
        return option.shortName != 0 && argument.size() == 2 && argument[1] == option.shortName;
    };
    if (const auto found = std::ranges::find_if(command.options, matches); found != command.options.end())
        return &*found;
    if (const auto found = std::ranges::find_if(kCommonOptions, matches); found != kCommonOptions.end())
        return &*found;
    return nullptr;
}

void AppendOptionLine(std::string& usage, const OptionSpec& option)
{
    std::string left = "  ";
    if (option.shortName != 0)
        left.append(1, '-').append(1, option.shortName).append(", ");
    left.append("--").append(option.name);
    if (!option.valueName.empty())
        left.append(" ").append(option.valueName);
    left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
    usage += left + std::string(option.help) + "\n";
}

} // namespace

struct Parser {
    static ParseResult parse(const CommandSpec& command, std::span<const std::string> arguments)
    {
        ParseResult result;
        // Help is given whatever else the line holds.
        for (const std::string& argument : arguments) {
            if (argument == "--")
                break;
            if (argument == "--help" || argument == "-h") {
                result.helpRequested = true;
                return result;
            }
        }
        Invocation invocation;
        bool optionsEnded = false;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
                invocation.operands_.push_back(argument);
                continue;
            }
            if (argument == "--") {
                optionsEnded = true;
                continue;
            }
            const auto equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
            const OptionSpec* option = FindOption(command, argument.substr(0, equals));
            if (!option) {
                result.error = "unknown option " + argument;
                return result;
            }
            const std::string name(option->name);
            if (option->valueName.empty()) {
                if (equals != std::string::npos) {
                    result.error = "--" + name + " takes no value";
                    return result;
                }
                invocation.options_[name];
            } else if (equals != std::string::npos) {
                invocation.options_[name] = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                invocation.options_[name] = arguments[++i];
            } else {
                result.error = "--" + name + " needs a value";
                return result;
            }
        }
        const std::size_t count = invocation.operands_.size();
        if (count < command.minOperands || count > command.maxOperands) {
            result.error = count < command.minOperands ? "missing operand" : "too many operands";
            return result;
        }
        result.invocation = std::move(invocation);
        return result;
    }
};

ParseResult ParseArguments(const CommandSpec& command, std::span<const std::string> arguments)
{
    return Parser::parse(command, arguments);
}

std::string UsageOf(const CommandSpec& command)
{
    std::string usage = "usage: qwf " + std::string(command.name);
    usage += " [options]";
    if (!command.operands.empty())
        usage.append(" ").append(command.operands);
    usage.append("\n").append(command.summary).append("\n");
    usage += "options:\n";
    for (const OptionSpec& option : command.options)
        AppendOptionLine(usage, option);
    for (const OptionSpec& option : kCommonOptions)
        AppendOptionLine(usage, option);
    AppendOptionLine(usage, {"help", "", "show this help", 'h'});
    return usage;
}

std::optional<long> ParseNumber(std::string_view text, long low, long high)
{
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace quillet::cli
