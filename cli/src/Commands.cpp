#include "Commands.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace quillet::cli {
namespace {

const OptionSpec kJobs{"jobs", "N", "files converted at once (default: one per processor)"};
const OptionSpec kOutput{"output", "OUT", "the output file, '-' for standard output", 'o'};
const OptionSpec kBatch{"batch", "", "convert every operand beside itself, also two of them"};
const OptionSpec kYes{"yes", "", "answer yes to every question (overwrite, delete)"};
const OptionSpec kRecorder{"recorder", "ROOT", "the recorder's drive or mounted folder"};
const OptionSpec kFolder{"folder", "F", "recorder folder: A, B, C, D or MUSIC"};
const OptionSpec kModel{"model", "N", "the recorder's product number (default 7680)"};

const std::vector<CommandSpec>& Table()
{
    static const std::vector<CommandSpec> commands = {
        {"info", "FILE...", "Shows the header and length of QWF recordings and WAVE files.", {}, 1, kAnyCount, RunInfo},
        {"decode",
         "IN.qwf [OUT.wav] | IN.qwf...",
         "Converts QWF recordings to 16-bit mono WAVE files. Without OUT, each\n"
         "memo.qwf becomes memo.wav beside it; several files convert at once.",
         {kOutput, kBatch, kJobs, kYes},
         1,
         kAnyCount,
         RunDecode},
        {"encode",
         "IN.wav [OUT.qwf] | IN.wav...",
         "Codes 16-bit mono WAVE files of 8000 or 16000 Hz as QWF recordings. Without\n"
         "OUT, each memo.wav becomes memo.QWF beside it; several files convert at once.",
         {{"mode", "N", "coding mode: 0, 1, 2 (CELP), 4, 5 or 6 (ADPCM)"},
          {"rate", "R", "sample rate in the header: 8000, 12000 or 16000 (default: the file's)"},
          kOutput,
          kBatch,
          kJobs,
          kYes},
         1,
         kAnyCount,
         RunEncode},
        {"ls",
         "",
         "Lists the recorder's folders, or one of them, with size and kind.",
         {kRecorder, kFolder},
         0,
         0,
         RunList},
        {"push",
         "FILE...",
         "Copies files to a recorder folder under the folder's next numbers\n"
         "(MUSIC files keep their names), with every check the program makes.",
         {kRecorder, kFolder, kModel, kYes},
         1,
         kAnyCount,
         RunPush},
        {"pull",
         "NAME...",
         "Copies recorder files to a PC folder under their own names.",
         {kRecorder, kFolder, {"to", "DIR", "the PC folder to copy into"}, kYes},
         1,
         kAnyCount,
         RunPull},
        {"rm",
         "NAME...",
         "Deletes recorder files and closes the gaps in the folder's numbering.",
         {kRecorder, kFolder, kYes},
         1,
         kAnyCount,
         RunRemove},
        {"move",
         "NAME up|down",
         "Swaps a recording's number with the one above or below it.",
         {kRecorder, kFolder},
         2,
         2,
         RunMove},
        {"init", "", "Creates the folders a freshly formatted recorder needs.", {kRecorder, kModel}, 0, 0, RunInit},
    };
    return commands;
}

std::string ToolUsage()
{
    std::string usage = "usage: qwf COMMAND [options] [operands]\n"
                        "QWF recordings, WAVE files and the recorder's folders.\n\ncommands:\n";
    for (const CommandSpec& command : Table()) {
        std::string name = "  " + std::string(command.name);
        name.resize(10, ' ');
        usage += name + std::string(command.summary.substr(0, command.summary.find('\n'))) + "\n";
    }
    usage += "\n'qwf COMMAND --help' tells more. Exit status: 0 done, 1 refused or failed, 2 bad usage.\n";
    return usage;
}

} // namespace

int UsageError(Console& console, std::string_view command, const std::string& problem)
{
    console.message(std::string(command) + ": " + problem);
    const auto entry = std::ranges::find(Table(), command, &CommandSpec::name);
    if (entry != Table().end())
        std::cerr << UsageOf(*entry);
    return kBadUsage;
}

namespace {

int RunCommandLine(std::span<const std::string> arguments, Console& console)
{
    if (arguments.empty()) {
        std::cerr << ToolUsage();
        return kBadUsage;
    }
    const std::string& name = arguments.front();
    if (name == "--help" || name == "-h" || name == "help") {
        console.output(ToolUsage());
        return kSuccess;
    }
    if (name == "--version") {
        console.output("qwf " QWF_VERSION);
        return kSuccess;
    }
    const auto command = std::ranges::find(Table(), name, &CommandSpec::name);
    if (command == Table().end()) {
        console.message("unknown command '" + name + "'");
        std::cerr << ToolUsage();
        return kBadUsage;
    }
    const ParseResult parsed = ParseArguments(*command, arguments.subspan(1));
    if (parsed.helpRequested) {
        console.output(UsageOf(*command));
        return kSuccess;
    }
    if (!parsed.invocation) {
        console.message(std::string(command->name) + ": " + parsed.error);
        std::cerr << UsageOf(*command);
        return kBadUsage;
    }
    console.setAssumeYes(parsed.invocation->has("yes"));
    console.setQuiet(parsed.invocation->has("quiet"));
    console.setVerbose(parsed.invocation->has("verbose"));
    return command->run(*parsed.invocation, console);
}

} // namespace

int RunTool(std::span<const std::string> arguments, Console& console)
{
    const int status = RunCommandLine(arguments, console);
    if (const std::error_code error = console.outputError()) {
        console.message("cannot write to standard output: " + error.message());
        return kFailed;
    }
    return status;
}

} // namespace quillet::cli
