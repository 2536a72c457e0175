/*
 * Holds the table of commands, where each row names a command's operands, summary, options,
 * operand counts and run function, and dispatches a command line through it. RunTool passes the
 * arguments to RunCommandLine. RunCommandLine answers help, version and unknown names itself;
 * otherwise it parses the rest against the matching row, sets the console's yes, quiet and verbose
 * switches, and calls the row's run function. Afterwards, a write failure the console noticed on
 * standard output turns the status into 1. UsageError lets run functions report bad usage with the
 * same message and usage text.
 */
#include "Commands.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "PlaybackOptions.h"

namespace quillet::cli {
namespace {

// Option rows shared by several commands. kFolder and kFolderRequired differ only in wording and
// in being required, so ls takes the folder optionally while the others demand it.
const OptionSpec kOutput{"output", "OUT", "the output file, '-' for standard output", 'o'};
const OptionSpec kBatch{"batch", "", "convert every operand beside itself, also when there are two"};
const OptionSpec kJobs{"jobs", "N", "files converted at once (default: one per processor)"};
const OptionSpec kYes{"yes", "", "answer yes to every question (overwrite, delete)", 'y'};
// The trailing 0 and true are the short name (none) and required.
const OptionSpec kRecorder{"recorder", "ROOT", "the recorder's drive (E:) or mounted folder", 0, true};
const OptionSpec kFolder{"folder", "F", "one recorder folder: A, B, C, D or MUSIC"};
const OptionSpec kFolderRequired{"folder", "F", "the recorder folder: A, B, C, D or MUSIC", 0, true};
const OptionSpec kModel{"model", "N", "the recorder's product number (default 7680)"};

const std::vector<CommandSpec>& Table()
{
    // These are static because OptionSpec holds string_views. The local speed and effect rows are
    // copied into the static table, so their views must point into strings that live as long as it
    // does.
    static const std::string speedHelp = SpeedHelp();
    static const std::string effectHelp = EffectHelp();
    const OptionSpec speed{"speed", "S", speedHelp};
    const OptionSpec effect{"effect", "E", effectHelp};
    // Built on the first call. Later calls return the same vector, so the iterators that
    // UsageError and RunCommandLine take from separate Table() calls compare correctly. Operand
    // counts run from 0..0 (ls, init) and exactly 1 (play) or 2 (move) up to 1..kAnyCount.
    static const std::vector<CommandSpec> commands = {
        {"info", "FILE...", "Shows the header and length of QWF recordings and WAVE files.", {}, 1, kAnyCount, RunInfo},
        {"decode",
         "IN.qwf [OUT.wav] | IN.qwf...",
         "Converts QWF recordings to 16-bit mono WAVE files.\n"
         "Two operands are IN and OUT, whatever their names; '-' reads standard input\n"
         "or writes standard output. With one operand, more than two, or --batch,\n"
         "each memo.qwf becomes memo.wav beside it (MEMO.QWF becomes MEMO.WAV), and\n"
         "several files convert at once. --speed writes the sound slowed down or\n"
         "quickened as the player plays it, --effect with voice effects.",
         {kOutput, kBatch, kJobs, kYes, speed, effect},
         1,
         kAnyCount,
         RunDecode},
        {"encode",
         "IN.wav [OUT.qwf] | IN.wav...",
         "Codes WAVE files as QWF recordings.\n"
         "Two operands are IN and OUT, whatever their names; '-' reads standard input\n"
         "or writes standard output. With one operand, more than two, or --batch,\n"
         "each memo.wav becomes memo.qwf beside it (MEMO.WAV becomes MEMO.QWF), and\n"
         "several files convert at once. The coder takes 16-bit mono PCM at 8000 or\n"
         "16000 Hz; --downmix and --resample adapt other PCM files first.\n"
         "Modes, with their bit rates at 8000 Hz (twice as high at 16000 Hz):\n"
         "  0  SLP  CELP after a 4:3 down-conversion       4.0 kbit/s\n"
         "  1       CELP                                   5.3 kbit/s\n"
         "  2  LP   CELP                                   6.4 kbit/s\n"
         "  4  SP   ADPCM, 3 bits a sample (HQ at 16 kHz)   24 kbit/s\n"
         "  5  SHQ  ADPCM, 4 bits a sample                  32 kbit/s\n"
         "  6       ADPCM, 5 bits a sample                  40 kbit/s",
         {{"mode", "N", "the coding mode, 0, 1, 2, 4, 5 or 6 (see above)", 0, true},
          {"rate", "R",
           "the rate the header states: 8000, 12000 or 16000 (default: the input's); "
           "another rate than the sound's changes its playing speed"},
          {"resample", "R", "first resample the input to R Hz: 8000 or 16000"},
          {"downmix", "", "first mix the input's channels into one"},
          kOutput,
          kBatch,
          kJobs,
          kYes},
         1,
         kAnyCount,
         RunEncode},
        {"play",
         "FILE",
         "Plays a QWF recording or a WAVE file through aplay or paplay.\n"
         "Slower speeds keep the voice's pitch, for transcribing. Ctrl+C stops.",
         {speed, effect},
         1,
         1,
         RunPlay},
        {"ls",
         "",
         "Lists the recorder's folders, or one of them, with size and kind.",
         {kRecorder, kFolder},
         0,
         0,
         RunList},
        {"push",
         "FILE...",
         "Copies files to a recorder folder, with every check the program makes.\n"
         "A voice folder (A to D) takes QWF recordings, and on some models MP3 files,\n"
         "named IC_A to IC_D followed by a number (IC_A0001.QWF); each is renamed to\n"
         "the folder's next number (IC_B0007.QWF in folder B). MUSIC takes MP3 and WMA\n"
         "files, which keep their names in capitals. Each copy keeps the time its PC\n"
         "file was last written.",
         {kRecorder, kFolderRequired, kModel, kYes},
         1,
         kAnyCount,
         RunPush},
        {"pull",
         "NAME...",
         "Copies recorder files to a PC folder under their own names.\n"
         "NAME is the name of a file in the folder, as ls shows it. Each copy keeps\n"
         "the time its file was last written.",
         {kRecorder,
          kFolderRequired,
          {"to", "DIR", "the PC folder to copy into", 0, true},
          {"parents", "", "create DIR and the folders above it when missing"},
          kYes},
         1,
         kAnyCount,
         RunPull},
        {"rm",
         "NAME...",
         "Deletes recorder files and closes the gaps in the folder's numbering.\n"
         "NAME is the name of a file in the folder, as ls shows it.",
         {kRecorder, kFolderRequired, kYes},
         1,
         kAnyCount,
         RunRemove},
        {"move",
         "NAME up|down",
         "Swaps a recording's number with the one above or below it.\n"
         "The recording of the highest number is the last, whatever other files the\n"
         "folder holds.",
         {kRecorder, kFolderRequired},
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
        // Pads "  name" to 10 columns so the summaries line up. For example, "  decode" is 8 wide
        // and gets two spaces; resize would also cut a longer name at column 10.
        name.resize(10, ' ');
        // Only the summary's first line is shown. A one-line summary has no '\n', find returns
        // npos, and substr keeps all of it.
        usage += name + std::string(command.summary.substr(0, command.summary.find('\n'))) + "\n";
    }
    usage += "\n'qwf COMMAND --help' tells more. 'qwf --version' shows the version.\n"
             "Exit status: 0 done, 1 refused or failed, 2 bad usage, 128 + N after signal N\n"
             "(130 after Ctrl+C).\n";
    return usage;
}

} // namespace

int UsageError(Console& console, std::string_view command, const std::string& problem)
{
    console.message(std::string(command) + ": " + problem);
    // A name not in the table still gets its message, only without a usage text. The status is 2
    // either way.
    const auto entry = std::ranges::find(Table(), command, &CommandSpec::name);
    if (entry != Table().end())
        std::cerr << UsageOf(*entry);
    return kBadUsage;
}

namespace {

int RunCommandLine(std::span<const std::string> arguments, Console& console)
{
    if (arguments.empty()) {
        // With no arguments, the usage goes to standard error as bad usage. An explicit help
        // request prints it to standard output and succeeds.
        std::cerr << ToolUsage();
        return kBadUsage;
    }
    const std::string& name = arguments.front();
    if (name == "--help" || name == "-h" || name == "help") {
        console.output(ToolUsage());
        return kSuccess;
    }
    if (name == "--version") {
        // QWF_VERSION is joined by literal concatenation, so it has to expand to a string literal.
        console.output("qwf " QWF_VERSION);
        return kSuccess;
    }
    const auto command = std::ranges::find(Table(), name, &CommandSpec::name);
    if (command == Table().end()) {
        console.message("unknown command '" + name + "'");
        std::cerr << ToolUsage();
        return kBadUsage;
    }
    // The command name itself is dropped; the parser sees only what follows it.
    const ParseResult parsed = ParseArguments(*command, arguments.subspan(1));
    if (parsed.helpRequested) {
        console.output(UsageOf(*command));
        return kSuccess;
    }
    if (!parsed.invocation) {
        // An empty invocation means the parse failed, and error says why.
        console.message(std::string(command->name) + ": " + parsed.error);
        std::cerr << UsageOf(*command);
        return kBadUsage;
    }
    // The switches are set before run, so every message the command produces already honours -y,
    // -q and -v.
    console.setAssumeYes(parsed.invocation->has("yes"));
    console.setQuiet(parsed.invocation->has("quiet"));
    console.setVerbose(parsed.invocation->has("verbose"));
    return command->run(*parsed.invocation, console);
}

} // namespace

int RunTool(std::span<const std::string> arguments, Console& console)
{
    const int status = RunCommandLine(arguments, console);
    // This is checked after the command, so a broken standard output fails the run even when the
    // command itself returned 0.
    if (const std::error_code error = console.outputError()) {
        console.message("cannot write to standard output: " + error.message());
        return kFailed;
    }
    return status;
}

} // namespace quillet::cli
