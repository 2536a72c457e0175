#pragma once
// A QWF recording decoded frame by frame.

#include <array>
#include <memory>

#include "convert/ByteReader.h"
#include "playback/Recording.h"
#include "qwfc/coder.h"
#include "qwfc/header.h"

namespace quillet::playback {

class QwfRecording final : public Recording {
public:
    // Frames decode only in order from the first. A seek starts a fresh decoder
    // this many frames early, whose output converges on the one from the start
    // within them: on speech a decoder forgets where it started within a
    // second, and the frames are two seconds and more.
    static constexpr std::uint64_t kWarmUpFrames = 64;

    // The recording of `file`, whose first bytes are `head` (zeros past its end).
    static OpenedRecording Open(std::unique_ptr<platform::InputFile> file, std::uint64_t fileSize,
                                const std::array<std::uint8_t, qwfc::kLongHeaderBytes>& head);

    QwfRecording(std::unique_ptr<platform::InputFile> file, const QwfHeader& header, std::uint64_t fileSize);

    const RecordingInfo& info() const override { return info_; }
    std::size_t read(std::span<std::int16_t> frame) override;
    std::uint64_t seek(std::uint64_t position) override;
    const std::optional<PlaybackProblem>& problem() const override { return problem_; }

private:
    // Decodes the next frame into `pcm`; false, with the problem set, when it cannot be read whole.
    bool decodeNext(std::span<std::int16_t> pcm);
    void stop(ProblemKind kind, std::error_code error);

    std::unique_ptr<platform::InputFile> file_;
    convert::ByteReader reader_;
    QwfHeader header_;
    RecordingInfo info_;
    std::uint64_t frames_; // whole frames in the file
    bool partialFrame_;    // and part of one after them
    std::unique_ptr<qwfc::FrameDecoder> decoder_;
    std::uint64_t nextFrame_ = 0;
    std::vector<std::uint8_t> frameBytes_;
    std::optional<PlaybackProblem> problem_;
};

} // namespace quillet::playback
