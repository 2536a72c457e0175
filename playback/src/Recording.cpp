/*
 * Names a recording's type for captions and opens a file by its first bytes. "QWF" goes to
 * QwfRecording with the header bytes already read. "RIFF" with "WAVE" at offset 8 goes to
 * WaveRecording.
 */
#include "playback/Recording.h"

#include <algorithm>
#include <cstring>

#include "QwfRecording.h"
#include "WaveRecording.h"
#include "convert/FileTexts.h"

namespace quillet::playback {
namespace {

// "8 kHz", "44.1 kHz", "22.05 kHz".
std::string RateText(std::uint32_t sampleRate)
{
    // For example, 22050: "22", then to_string(1050) is "1050", substr(1) is "050", trimmed to
    // "05", giving "22.05 kHz". For 8000 the fraction "000" trims to empty, giving "8 kHz".
    std::string text = std::to_string(sampleRate / 1000);
    std::string fraction = std::to_string(1000 + sampleRate % 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    return text + " kHz";
}

} // namespace

std::string RecordingTypeText(const RecordingInfo& info)
{
    const std::string rate = RateText(info.sampleRate);
    if (info.kind == RecordingKind::Wave)
        return "WAVE, " + rate + (info.channels == 1 ? " mono" : " stereo");
    const std::string kind = convert::QwfKindName(info.mode, info.sampleRate);
    // A mode and rate with no known name falls back to its mode number.
    return (kind.empty() ? "QWF mode " + std::to_string(info.mode) : kind) + ", " + rate;
}

OpenedRecording Unplayable(ProblemKind kind, std::error_code error, std::string detail)
{
    return {nullptr, {kind, error, std::move(detail), {}}};
}

OpenedRecording OpenRecording(platform::FileSystem& files, const std::string& path)
{
    const auto status = files.status(path);
    if (!status)
        return Unplayable(ProblemKind::CannotOpen, status.error);
    auto opened = files.openRead(path);
    if (!opened)
        return Unplayable(ProblemKind::CannotOpen, opened.error);
    // The buffer is zero-filled, so bytes missing from a short file compare as zeros. Only an
    // error code fails the read, not a short count.
    std::array<std::uint8_t, qwfc::kLongHeaderBytes> head{};
    std::error_code error;
    convert::ByteReader(*opened.value).readFull(std::as_writable_bytes(std::span(head)), error);
    if (error)
        return Unplayable(ProblemKind::CannotOpen, error);
    const auto startsWith = [&head](const char* tag, std::size_t at = 0) {
        return std::memcmp(head.data() + at, tag, std::strlen(tag)) == 0;
    };
    if (startsWith("QWF"))
        return QwfRecording::Open(std::move(opened.value), status.value.size, head);
    // WaveRecording opens the file again by path through `files`; the handle opened here is
    // dropped.
    if (startsWith("RIFF") && startsWith("WAVE", 8))
        return WaveRecording::Open(files, path);
    return Unplayable(ProblemKind::NotARecording);
}

} // namespace quillet::playback
