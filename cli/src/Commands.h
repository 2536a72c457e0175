#pragma once
// The tool's commands: the table the argument parser and the help read, and
// the functions that carry them out.

#include <span>
#include <string>

#include "CommandLine.h"
#include "Console.h"

namespace quillet::cli {

int RunInfo(const Invocation& invocation, Console& console);
int RunDecode(const Invocation& invocation, Console& console);
int RunEncode(const Invocation& invocation, Console& console);
int RunPlay(const Invocation& invocation, Console& console);

int RunList(const Invocation& invocation, Console& console);
int RunPush(const Invocation& invocation, Console& console);
int RunPull(const Invocation& invocation, Console& console);
int RunRemove(const Invocation& invocation, Console& console);
int RunMove(const Invocation& invocation, Console& console);
int RunInit(const Invocation& invocation, Console& console);

// Tells what was wrong with a command line and shows the command's usage.
int UsageError(Console& console, std::string_view command, const std::string& problem);

// The whole tool: `arguments` without the program name. Returns the exit status.
int RunTool(std::span<const std::string> arguments, Console& console);

} // namespace quillet::cli
