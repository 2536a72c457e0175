// qwf: QWF recordings, WAVE files and the recorder's folders from the command line.

#include <string>
#include <vector>

#include "Commands.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    quillet::cli::Console console;
    quillet::cli::Console::catchSignals();
    const int status = quillet::cli::RunTool(arguments, console);
    // As shells report a program that a signal ended.
    if (const int signal = quillet::cli::Console::caughtSignal())
        return 128 + signal;
    return status;
}
