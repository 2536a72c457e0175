/*
 * Builds the texts a file list shows: a kind read from a QWF header or a WAVE format record, a bit
 * rate, and a size in KB.
 */
#include "convert/FileTexts.h"

#include <array>

#include "convert/ByteReader.h"
#include "convert/WaveReader.h"
#include "jobs/FileNames.h"
#include "qwfc/header.h"
#include "qwfc/modes.h"

namespace quillet::convert {
namespace {

std::string QwfKindText(platform::FileSystem& files, const std::string& path)
{
    // A file that cannot be opened shows no kind.
    auto opened = files.openRead(path);
    if (!opened)
        return {};
    // A file shorter than the header leaves the rest of it zero.
    std::array<std::uint8_t, qwfc::kLongHeaderBytes> header{};
    std::error_code error;
    // A read error is not checked; what was not read stays zero, and the parse then decides.
    ByteReader(*opened.value).readFull(std::as_writable_bytes(std::span(header)), error);
    QwfHeader info{};
    // Only a parse that reports exactly the long header's length yields a name.
    if (qwfc::ParseHeader(header.data(), info) != static_cast<int>(qwfc::kLongHeaderBytes))
        return {};
    return QwfKindName(info.mode, info.sample_rate);
}

std::string WaveKindText(platform::FileSystem& files, const std::string& path)
{
    WaveReader reader(files);
    reader.WaveOpen(path);
    // A file that is no WAVE file shows the rate read so far, usually 0KHz.
    return std::to_string(reader.format().nSamplesPerSec / 1000) + "KHz";
}

} // namespace

std::string QwfKindName(unsigned mode, unsigned sampleRate)
{
    // Unknown modes give an empty text; the rate matters only for mode 4.
    switch (mode) {
    case 0:
        return "SLP";
    case 2:
        return "LP";
    case 4:
        return sampleRate == 16000 ? "HQ" : "SP";
    case 5:
        return "SHQ";
    default:
        return {};
    }
}

std::string QwfBitRateText(unsigned mode, unsigned sampleRate)
{
    const auto info = qwfc::FindMode(mode);
    if (!info)
        return {};
    // Tenths of a kbit/s, rounded to the nearest.
    const std::uint64_t bits = std::uint64_t{info->frameBytes} * 8 * sampleRate;
    // Adding half the divisor rounds the result: 20-byte frames of 160 samples at 8000 Hz give
    // 1280000 bits, so (1280000 + 8000) / 16000 = 80, shown as 8.0.
    const std::uint64_t tenths = (bits + 50 * info->pcmFrame) / (100 * info->pcmFrame);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string GetSizeText(std::uint64_t sizeBytes)
{
    // Rounded up to whole KB and grouped in threes: 2000000 bytes gives 1954 and shows as 1,954KB;
    // 0 bytes gives 0KB.
    std::string digits = std::to_string(sizeBytes / 1024 + (sizeBytes % 1024 != 0));
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits + "KB";
}

std::string GetKindText(platform::FileSystem& files, const std::string& path)
{
    // The extension is case-insensitive; any other extension gets an empty text.
    const std::string extension = jobs::ToUpper(jobs::ExtensionOf(path));
    if (extension == ".QWF")
        return QwfKindText(files, path);
    if (extension == ".WAV")
        return WaveKindText(files, path);
    return {};
}

} // namespace quillet::convert
