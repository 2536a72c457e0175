#pragma once
// The size and kind texts that the file lists show for a file.

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace quillet::convert {

// The size in whole kilobytes, rounded up, with thousands commas: "1,206KB".
std::string GetSizeText(std::uint64_t sizeBytes);

// The recording kind by the file's extension (letter case ignored):
// QWF files by the mode in their long header ("SLP", "LP", "HQ", "SP", "SHQ",
// or empty), WAVE files by their sample rate ("8KHz"), anything else empty.
// Reads only the file's header, with a codec of its own: it never touches the
// stream of a running conversion.
std::string GetKindText(platform::FileSystem& files, const std::string& path);

// The list's name for a QWF mode at a sample rate; empty for modes it has none for.
std::string QwfKindName(unsigned mode, unsigned sampleRate);

// What a QWF mode codes a second of sound into at a sample rate, in kbit/s with one decimal
// ("6.4"); empty for a value that is not a mode.
std::string QwfBitRateText(unsigned mode, unsigned sampleRate);

} // namespace quillet::convert
