/*
 * Turns the operands of an encode or decode into input and output pairs and checks every one of
 * them before anything is written. PlanConversions gets the tasks from TasksOf and runs CheckTask
 * on each; CheckTask fills in outputs named beside their inputs. The output keys go into a set,
 * which catches two inputs writing one file. Only when every task has passed does it ask, task by
 * task, about replacing existing outputs. Any refusal sets status and returns nothing, so the
 * caller writes no file.
 */
#include "ConversionPlan.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "Commands.h"
#include "StandardStreams.h"
#include "jobs/FileNames.h"

namespace quillet::cli {
namespace {

using convert::Direction;

// Decode turns QWF into WAVE, so ToWave is decode and any other direction is named encode in usage
// messages.
std::string_view CommandOf(Direction direction) { return direction == Direction::ToWave ? "decode" : "encode"; }

// Upper case, to match the upper-cased extension that BesideOutput compares with it.
std::string InputExtension(Direction direction) { return direction == Direction::ToWave ? ".QWF" : ".WAV"; }

std::string OutputExtension(Direction direction) { return direction == Direction::ToWave ? ".WAV" : ".QWF"; }

// The operands as tasks, or nothing after a usage error.
std::optional<std::vector<ConversionTask>> TasksOf(const Invocation& invocation, Direction direction, Console& console,
                                                   int& status)
{
    const auto& operands = invocation.operands();
    // Sets status from UsageError and yields nullopt, so each refusal below is a single return.
    const auto usage = [&](const std::string& problem) {
        status = UsageError(console, CommandOf(direction), problem);
        return std::nullopt;
    };
    // With -o the output is fixed, so a second input or --batch would send several inputs to one
    // file.
    if (invocation.has("output")) {
        if (operands.size() != 1 || invocation.has("batch"))
            return usage("-o OUT takes exactly one input");
        return std::vector<ConversionTask>{{operands[0], invocation.value("output")}};
    }
    // Exactly two operands without --batch are IN OUT, whatever the output's extension; with
    // --batch the same two operands are two inputs.
    if (operands.size() == 2 && !invocation.has("batch"))
        return std::vector<ConversionTask>{{operands[0], operands[1]}};
    std::vector<ConversionTask> tasks;
    // One operand, three or more, or --batch: each operand is converted beside itself. No operands
    // gives an empty list.
    for (const std::string& input : operands) {
        // A beside name needs a real file name to change, so "-" is refused here rather than
        // later.
        if (IsStandardStream(input))
            return usage("standard input needs an output: qwf " + std::string(CommandOf(direction)) + " - OUT");
        tasks.push_back({input, {}});
    }
    return tasks;
}

// What makes two output names one file: their letters on Windows, whose
// file names ignore case, the bytes elsewhere.
std::string OutputKey(const std::string& output)
{
#ifdef _WIN32
    // For example, "memo.qwf" and "MEMO.QWF" give one key, so the second task is refused as a
    // duplicate.
    return jobs::ToUpper(output);
#else
    return output;
#endif
}

// True when the file system says the two paths name one file.
bool SameFile(const std::string& a, const std::string& b)
{
    // With the error_code overload, a failure such as an output that does not exist yet makes
    // equivalent return false, so a new output never counts as its input.
    std::error_code ignored;
    return std::filesystem::equivalent(std::filesystem::u8path(a), std::filesystem::u8path(b), ignored);
}

// Checks one task, naming outputs beside their inputs; false after telling why not.
bool CheckTask(platform::FileSystem& files, ConversionTask& task, Direction direction, Console& console)
{
    // Standard input has no file to look at; only named inputs are checked here.
    if (!IsStandardStream(task.input)) {
        const auto status = files.status(task.input);
        if (!status) {
            console.message("cannot open " + task.input + ": " + status.error.message());
            return false;
        }
        if (status.value.isFolder) {
            console.message("cannot open " + task.input + ": it is a folder");
            return false;
        }
    }
    // An empty output means the task came from the beside case of TasksOf.
    if (task.output.empty()) {
        const auto beside = BesideOutput(task.input, direction);
        if (!beside) {
            console.message(task.input + ": not a " + InputExtension(direction) +
                            " file; to convert it all the same name the output: qwf " +
                            std::string(CommandOf(direction)) + " " + task.input + " OUT");
            return false;
        }
        task.output = *beside;
    }
    if (IsStandardStream(task.output))
        return true;
    // Only the folder part is checked. An output with no folder part lies in the current folder,
    // which needs no check.
    const std::string folder = platform::SplitPath(task.output).folder;
    if (!folder.empty()) {
        const auto status = files.status(folder);
        if (!status || !status.value.isFolder) {
            // If status succeeded, the path exists but is not a folder, so not_a_directory is
            // reported; otherwise the lookup's own error is reported.
            const std::error_code why = status ? std::make_error_code(std::errc::not_a_directory) : status.error;
            console.message("cannot create " + task.output + ": " + why.message());
            return false;
        }
    }
    // This runs after the output is named, so beside outputs are compared too. It catches other
    // spellings or links to the same file.
    if (!IsStandardStream(task.input) && SameFile(task.input, task.output)) {
        console.message(task.output + ": the output would replace its own input");
        return false;
    }
    return true;
}

} // namespace

// Worked example, encoding "Memo.Wav": ".Wav" upper-cased matches ".WAV"; in ".QWF" the 'Q' stays
// upper because 'W' is, while 'w' and 'f' follow 'a' and 'v', giving "Memo.Qwf". Indexing
// extension at replaced's positions holds because the match makes both the same length.
std::optional<std::string> BesideOutput(const std::string& input, Direction direction)
{
    const std::string extension = jobs::ExtensionOf(platform::SplitPath(input).name);
    if (jobs::ToUpper(extension) != InputExtension(direction))
        return std::nullopt;
    std::string replaced = OutputExtension(direction);
    for (std::size_t i = 0; i < replaced.size(); ++i)
        if (std::islower(static_cast<unsigned char>(extension[i])))
            replaced[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(replaced[i])));
    // Cuts the extension as written and appends the new one.
    return input.substr(0, input.size() - extension.size()) + replaced;
}

std::optional<std::vector<ConversionTask>> PlanConversions(platform::FileSystem& files, const Invocation& invocation,
                                                           Direction direction, Console& console, int& status)
{
    auto tasks = TasksOf(invocation, direction, console, status);
    if (!tasks)
        return std::nullopt;
    bool accepted = true;
    std::set<std::string> outputs;
    // A failed task does not stop the loop, so every problem is told in one run.
    for (ConversionTask& task : *tasks) {
        if (!CheckTask(files, task, direction, console)) {
            accepted = false;
            continue;
        }
        // Standard output may be named more than once, so only named outputs are keyed.
        if (!IsStandardStream(task.output) && !outputs.insert(OutputKey(task.output)).second) {
            console.message(task.input + ": another input converts to " + task.output + " too");
            accepted = false;
        }
    }
    // Questions only once nothing else stands in the way; the first No ends them.
    for (const ConversionTask& task : *tasks) {
        if (!accepted)
            break;
        ConsolePrompt prompt(console);
        // A No makes accepted false, and the check at the top of the next round ends the
        // questions.
        accepted = IsStandardStream(task.output) || convert::ConfirmReplace(files, prompt, task.output);
    }
    if (!accepted) {
        // Refusals found here are failures; usage errors have already returned through TasksOf
        // with their own status.
        status = kFailed;
        return std::nullopt;
    }
    return tasks;
}

} // namespace quillet::cli
