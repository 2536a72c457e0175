#pragma once
// A recording read for playing: a QWF recording decoded frame by frame, or the
// samples of a PCM WAVE file, as 16-bit samples. Only ever read: nothing a
// player does writes to the file.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "playback/PlaybackProblem.h"
#include "platform/FileSystem.h"

namespace quillet::playback {

enum class RecordingKind { Qwf, Wave };

struct RecordingInfo {
    RecordingKind kind = RecordingKind::Qwf;
    std::uint32_t sampleRate = 0;
    std::uint16_t channels = 1;
    std::uint16_t mode = 0;      // the QWF coding mode
    std::uint64_t length = 0;    // sample frames the file holds
    std::size_t frameLength = 0; // sample frames a read gives

    std::chrono::milliseconds time(std::uint64_t sampleFrames) const
    {
        return std::chrono::milliseconds(sampleFrames * 1000 / sampleRate);
    }
};

class Recording {
public:
    virtual ~Recording() = default;

    virtual const RecordingInfo& info() const = 0;

    // Reads the next frameLength sample frames, channels interleaved, into
    // `frame` (room for frameLength * channels samples): the sample frames
    // read, fewer only for the end of a WAVE file, 0 at the end of what can be
    // played (problem() tells when that is before the end of the recording).
    virtual std::size_t read(std::span<std::int16_t> frame) = 0;

    // Goes on reading at `position` (at most the length), or at the start of
    // its frame for a QWF recording, whose frames decode only in order: the
    // position reading goes on from.
    virtual std::uint64_t seek(std::uint64_t position) = 0;

    // Why reading stopped before the end of the recording; nothing while it has not.
    virtual const std::optional<PlaybackProblem>& problem() const = 0;
};

struct OpenedRecording {
    std::unique_ptr<Recording> recording; // null when the file cannot be played
    PlaybackProblem problem;              // why, then
};

// The kind of recording in a few words, for a caption: "SP, 8 kHz", "QWF mode 6,
// 8 kHz", "WAVE, 44.1 kHz stereo".
std::string RecordingTypeText(const RecordingInfo& info);

// A file that cannot be played, and why.
OpenedRecording Unplayable(ProblemKind kind, std::error_code error = {}, std::string detail = {});

// Opens a QWF recording or a WAVE file, told apart by their content.
OpenedRecording OpenRecording(platform::FileSystem& files, const std::string& path);

} // namespace quillet::playback
