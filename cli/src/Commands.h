#pragma once
// The tool's commands: the table the argument parser and the help read, and
// the functions that carry them out.

#include <span>
#include <string>

#include "CommandLine.h"
#include "Console.h"

namespace quillet::cli {

int runInfo(const Invocation& invocation, Console& console);
int runDecode(const Invocation& invocation, Console& console);
int runEncode(const Invocation& invocation, Console& console);

int runList(const Invocation& invocation, Console& console);
int runPush(const Invocation& invocation, Console& console);
int runPull(const Invocation& invocation, Console& console);
int runRemove(const Invocation& invocation, Console& console);
int runMove(const Invocation& invocation, Console& console);
int runInit(const Invocation& invocation, Console& console);

// Tells what was wrong with a command line and shows the command's usage.
int usageError(Console& console, std::string_view command, const std::string& problem);

// The whole tool: `arguments` without the program name. Returns the exit status.
int runTool(std::span<const std::string> arguments, Console& console);

} // namespace quillet::cli
