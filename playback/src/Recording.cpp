#include "playback/Recording.h"

#include <algorithm>
#include <cstring>

#include "QwfRecording.h"
#include "WaveRecording.h"

namespace quillet::playback {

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
    if (startsWith("RIFF") && startsWith("WAVE", 8))
        return WaveRecording::Open(files, path);
    return Unplayable(ProblemKind::NotARecording);
}

} // namespace quillet::playback
