#pragma once
// The bit rate of an MP3 file, read from the frame header that begins at the
// first 0xFF byte of its first 60,000 bytes: a text of the rate table ("128",
// "free", ...), "" for version/layer combinations the table has no column
// for, and "bad" for index 15, a header cut off by the end of what was read,
// or a file that cannot be read.

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace quillet::recorder {

inline constexpr std::string_view kBadBitRate = "bad";

std::string ReadMp3BitRate(platform::FileSystem& fs, const std::string& path);

// The rate text for the two header bytes after the 0xFF.
std::string_view Mp3BitRateOf(unsigned char versionLayerByte, unsigned char rateByte);

// The rates voice folders accept on models that take MP3 files.
bool IsVoiceFolderMp3Rate(std::string_view rate);

} // namespace quillet::recorder
