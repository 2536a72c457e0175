/*
 * Parses a command's arguments against its table row, builds its help text, and reads bounded
 * numbers. ParseArguments first scans for a help request. It then walks the arguments once,
 * matching each option against the command's own options and then the common ones, and stores the
 * values under long names in an Invocation that Parser fills as a friend. After the walk it checks
 * the required options and the operand count. UsageOf puts the required options in the usage line
 * and lists every option, with help text from column 24 wrapped at 80 columns.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>

namespace quillet::cli {

std::string Invocation::value(std::string_view option, std::string fallback) const
{
    // A flag that was given is stored with an empty value, so value returns "" for it, not the
    // fallback.
    const auto found = options_.find(std::string(option));
    return found == options_.end() ? fallback : found->second;
}

namespace {

// The option an argument such as "--mode" or "-o" names, among the command's
// own and the common ones.
const OptionSpec* FindOption(const CommandSpec& command, std::string_view argument)
{
    // A "--" argument must equal the long name exactly, so "--out" does not stand for "--output".
    // A single dash matches only a two-character argument, so "-ofile" matches no option.
    const auto matches = [argument](const OptionSpec& option) {
        if (argument.starts_with("--"))
            return argument.substr(2) == option.name;
        return option.shortName != 0 && argument.size() == 2 && argument[1] == option.shortName;
    };
    // The command's own options are searched first, so one of them named like a common option
    // hides it.
    if (const auto found = std::ranges::find_if(command.options, matches); found != command.options.end())
        return &*found;
    if (const auto found = std::ranges::find_if(kCommonOptions, matches); found != kCommonOptions.end())
        return &*found;
    return nullptr;
}

constexpr std::size_t kHelpColumn = 24;
constexpr std::size_t kLineWidth = 80;

// "--name VALUE" as the usage shows it.
std::string OptionForm(const OptionSpec& option)
{
    std::string form = "--" + std::string(option.name);
    if (!option.valueName.empty())
        form.append(" ").append(option.valueName);
    return form;
}

// `text` broken between words into lines of at most 80 columns, the first
// after `line` as it stands, the others indented to the help column.
void AppendWrapped(std::string& usage, std::string line, std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        // A word runs to the next space or the text's end. Two spaces in a row give an empty word.
        const std::string_view word = text.substr(at, space == std::string_view::npos ? text.npos : space - at);
        // A line no longer than the help column holds only the option's padded left part, so the
        // first word follows without a space. After that, a word that would pass column 80 starts
        // a new line indented to column 24.
        const bool lineHasText = line.size() > kHelpColumn;
        if (lineHasText && line.size() + 1 + word.size() > kLineWidth) {
            usage += line + "\n";
            line.assign(kHelpColumn, ' ');
        } else if (lineHasText) {
            line += ' ';
        }
        line += word;
        at = space == std::string_view::npos ? text.size() : space + 1;
    }
    usage += line + "\n";
}

void AppendOptionLine(std::string& usage, const OptionSpec& option)
{
    std::string left = "  ";
    if (option.shortName != 0)
        left.append(1, '-').append(1, option.shortName).append(", ");
    left += OptionForm(option);
    // Pads the left part to column 24, or by two spaces when it is already wider. For example, "
    // -o, --output OUT" is 18 wide and becomes 24.
    left.resize(std::max<std::size_t>(left.size() + 2, kHelpColumn), ' ');
    AppendWrapped(usage, left, (option.required ? "required: " : "") + std::string(option.help));
}

} // namespace

struct Parser {
    static ParseResult parse(const CommandSpec& command, std::span<const std::string> arguments)
    {
        ParseResult result;
        // Help is given whatever else the line holds.
        for (const std::string& argument : arguments) {
            // Scanning stops at "--", so a "--help" after it stays an operand.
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
            // Anything after "--", a lone "-", and any argument not starting with '-' is an
            // operand. Options and operands may come in any order.
            if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
                invocation.operands_.push_back(argument);
                continue;
            }
            if (argument == "--") {
                optionsEnded = true;
                continue;
            }
            // Only long options split at '='. For "-o=x", equals stays npos, the whole text is
            // looked up, and it fails as an unknown option.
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
                // operator[] inserts an empty value so that has() sees the flag. A repeated option
                // keeps a single entry, holding the last value given.
                invocation.options_[name];
            } else if (equals != std::string::npos) {
                invocation.options_[name] = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken even when it starts with '-', so "-o -" names
                // standard output.
                invocation.options_[name] = arguments[++i];
            } else {
                result.error = "--" + name + " needs a value";
                return result;
            }
        }
        // Only the command's own options can be required. This check runs after the walk, so an
        // error found during the walk is reported first.
        for (const OptionSpec& option : command.options)
            if (option.required && !invocation.options_.contains(std::string(option.name))) {
                result.error = "--" + std::string(option.name) + " is required";
                return result;
            }
        const std::size_t count = invocation.operands_.size();
        // For example, move takes exactly 2: one operand gives "missing operand" and three give
        // "too many operands". kAnyCount as the maximum never trips the upper check.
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
    std::string usage = "usage: qwf ";
    usage += command.name;
    for (const OptionSpec& option : command.options)
        if (option.required)
            usage.append(" ").append(OptionForm(option));
    usage += " [options]";
    if (!command.operands.empty())
        usage.append(" ").append(command.operands);
    usage.append("\n").append(command.summary).append("\n");
    usage += "options:\n";
    for (const OptionSpec& option : command.options)
        AppendOptionLine(usage, option);
    for (const OptionSpec& option : kCommonOptions)
        AppendOptionLine(usage, option);
    // Help is in no table, so FindOption never matches it; parse catches it with its own first
    // scan.
    AppendOptionLine(usage, {"help", "", "show this help", 'h'});
    return usage;
}

std::optional<long> ParseNumber(std::string_view text, long low, long high)
{
    long value = 0;
    // from_chars takes a leading '-' but not '+' or spaces, and it reports overflow as an error.
    // The end check rejects trailing text such as "12k".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace quillet::cli
