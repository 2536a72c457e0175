/*
 * Reads an MP3 file's bit rate as text. ReadMp3BitRate takes up to the first 60,000 bytes, finds
 * the first 0xFF byte and passes the two bytes after it to Mp3BitRateOf. Mp3BitRateOf picks a row
 * by the rate bits and a column by version and layer. A failed open or read, or a head too short,
 * gives kBadBitRate.
 */
#include "recorder/Mp3BitRate.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillet::recorder {
namespace {

constexpr std::size_t kProbeBytes = 60'000;
constexpr int kNoColumn = 6;

// Rows: the 4-bit rate index. Columns: MPEG-1 layers I, II, III, then
// MPEG-2/2.5 layers I, II, III, then "no such combination".
constexpr std::array<std::array<std::string_view, 7>, 16> kRates{{
    {"free", "free", "free", "free", "free", "free", ""},
    {"32", "32", "32", "32", "32", "8", ""},
    {"64", "48", "40", "64", "48", "16", ""},
    {"96", "56", "48", "96", "56", "24", ""},
    {"128", "64", "56", "128", "64", "32", ""},
    {"160", "80", "64", "160", "80", "64", ""},
    {"192", "96", "80", "192", "96", "80", ""},
    {"224", "112", "96", "224", "112", "56", ""},
    {"256", "128", "112", "256", "128", "64", ""},
    {"288", "160", "128", "288", "160", "128", ""},
    {"320", "192", "160", "320", "192", "160", ""},
    {"352", "224", "192", "352", "224", "112", ""},
    {"384", "256", "224", "384", "256", "128", ""},
    {"416", "320", "256", "416", "320", "256", ""},
    {"448", "384", "320", "448", "384", "320", ""},
    {"bad", "bad", "bad", "bad", "bad", "bad", ""},
}};

int ColumnOf(int version, int layer)
{
    // Layer bits: 3 = layer I, 2 = layer II, 1 = layer III, 0 = reserved.
    if (layer == 0 || version == 1)
        return kNoColumn;
    const int firstColumn = version == 3 ? 0 : 3;
    return firstColumn + (3 - layer);
}

} // namespace

std::string_view Mp3BitRateOf(unsigned char versionLayerByte, unsigned char rateByte)
{
    // Bits 4-3 give the version and bits 2-1 the layer; the high four bits of rateByte give the
    // row. Example: 0xFB gives version 3 and layer bits 1, so column 2.
    const int version = (versionLayerByte >> 3) & 3;
    const int layer = (versionLayerByte >> 1) & 3;
    return kRates[rateByte >> 4][static_cast<std::size_t>(ColumnOf(version, layer))];
}

std::string ReadMp3BitRate(platform::FileSystem& fs, const std::string& path)
{
    auto opened = fs.openRead(path);
    if (!opened)
        return std::string(kBadBitRate);
    std::vector<std::byte> head(kProbeBytes);
    std::size_t filled = 0;
    std::error_code error;
    // read may return fewer bytes than asked, so the loop keeps filling until the buffer is full
    // or the file ends.
    while (filled < head.size()) {
        const std::size_t got = opened.value->read(std::span(head).subspan(filled), error);
        if (error)
            return std::string(kBadBitRate);
        if (got == 0)
            break;
        filled += got;
    }
    head.resize(filled);
    const auto sync = std::ranges::find(head, std::byte{0xFF});
    // With no 0xFF found, the search falls back to the first byte.
    const std::size_t at = sync == head.end() ? 0 : static_cast<std::size_t>(sync - head.begin());
    if (at + 2 >= head.size())
        return std::string(kBadBitRate);
    return std::string(
        Mp3BitRateOf(static_cast<unsigned char>(head[at + 1]), static_cast<unsigned char>(head[at + 2])));
}

// Only these three rate texts pass; "free", "bad" and an empty text do not.
bool IsVoiceFolderMp3Rate(std::string_view rate) { return rate == "128" || rate == "96" || rate == "160"; }

} // namespace quillet::recorder
