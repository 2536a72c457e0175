#pragma once
// Which files an encode or decode reads and writes, worked out from its
// operands and checked before anything is written: a refused command
// writes nothing.

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Console.h"
#include "convert/Conversion.h"
#include "platform/FileSystem.h"

namespace quillet::cli {

struct ConversionTask {
    std::string input;  // "-" for standard input
    std::string output; // "-" for standard output
};

// The output beside `input` when every operand is an input: its extension
// replaced, each letter in the case of the input's letter at that place
// ("memo.wav" gives "memo.qwf", "MEMO.WAV" "MEMO.QWF"). Nothing when the
// extension is not the one the direction reads.
std::optional<std::string> BesideOutput(const std::string& input, convert::Direction direction);

// The tasks of the command line: one input and `-o OUT`; two operands IN OUT
// (the output whatever its extension); every operand an input converted
// beside itself when there are more, or with --batch. Nothing when refused,
// with `status` set after telling why: bad usage, an input that cannot be
// read, an output folder that does not exist, two inputs with one output, an
// output that is its own input, or an existing output the user keeps.
std::optional<std::vector<ConversionTask>> PlanConversions(platform::FileSystem& files, const Invocation& invocation,
                                                           convert::Direction direction, Console& console, int& status);

} // namespace quillet::cli
