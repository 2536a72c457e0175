// qwf: QWF recordings, WAVE files and the recorder's folders from the command line.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"

#ifdef _WIN32
#include "WideCommandLine.h"
#endif

namespace {

// Runs the tool on what `readArguments` gives. Nothing thrown may end the
// program unexplained: it is told, and the run failed (exit status 1).
template <typename ReadArguments>
int Run(ReadArguments readArguments)
{
    using quillet::cli::Console;
    try {
        const std::vector<std::string> arguments = readArguments();
        Console console;
        Console::catchSignals();
        const int status = quillet::cli::RunTool(arguments, console);
        // As shells report a program that a signal ended.
        if (const int signal = Console::caughtSignal())
            return 128 + signal;
        return status;
    } catch (const std::exception& error) {
        std::cerr << "qwf: internal error: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "qwf: internal error\n";
    }
    return quillet::cli::kFailed;
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    return Run([&] { return quillet::cli::ExpandWildcards(quillet::cli::Utf8Arguments(argc, argv)); });
}
#else
int main(int argc, char** argv)
{
    return Run([&] { return std::vector<std::string>(argv + 1, argv + argc); });
}
#endif
