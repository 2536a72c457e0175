/*
 * Decodes a QWF recording one frame of frame_bytes at a time into pcm_frame samples. Only whole
 * frames count toward the length. Bytes of a trailing partial frame are reported as Truncated once
 * every whole frame has played. A seek builds a fresh decoder up to kWarmUpFrames early and
 * decodes and discards frames up to the target, so reading resumes as if decoded from the start.
 */
#include "QwfRecording.h"

namespace quillet::playback {

OpenedRecording QwfRecording::Open(std::unique_ptr<platform::InputFile> file, std::uint64_t fileSize,
                                   const std::array<std::uint8_t, qwfc::kLongHeaderBytes>& head)
{
    QwfHeader header{};
    // A negative result means a header of a mode or rate this player cannot decode.
    if (qwfc::ParseHeader(head.data(), header) < 0)
        return Unplayable(ProblemKind::UnknownCoding);
    // A header longer than the file would make the size subtraction in the constructor wrap.
    if (header.header_length > fileSize)
        return Unplayable(ProblemKind::Damaged);
    auto recording = std::make_unique<QwfRecording>(std::move(file), header, fileSize);
    // seek(0) creates the first decoder and places the reader after the header; a failure there
    // becomes the open's problem.
    recording->seek(0);
    if (recording->problem())
        return {nullptr, *recording->problem()};
    return {std::move(recording), {}};
}

QwfRecording::QwfRecording(std::unique_ptr<platform::InputFile> file, const QwfHeader& header, std::uint64_t fileSize)
    : file_(std::move(file)),
      reader_(*file_),
      header_(header),
      frames_((fileSize - header.header_length) / header.frame_bytes),
      partialFrame_((fileSize - header.header_length) % header.frame_bytes != 0),
      frameBytes_(header.frame_bytes)
{
    info_.kind = RecordingKind::Qwf;
    info_.sampleRate = header.sample_rate;
    info_.mode = header.mode;
    info_.frameLength = header.pcm_frame;
    info_.length = frames_ * header.pcm_frame;
}

void QwfRecording::stop(ProblemKind kind, std::error_code error)
{
    problem_ = PlaybackProblem{kind, error, {}, info_.time(nextFrame_ * info_.frameLength)};
}

bool QwfRecording::decodeNext(std::span<std::int16_t> pcm)
{
    std::error_code error;
    // A short read with no error code is the end of the file, so Truncated; with an error code,
    // ReadFailed.
    if (reader_.readFull(std::as_writable_bytes(std::span(frameBytes_)), error) != frameBytes_.size()) {
        stop(error ? ProblemKind::ReadFailed : ProblemKind::Truncated, error);
        return false;
    }
    decoder_->decode(frameBytes_.data(), pcm.data());
    ++nextFrame_;
    return true;
}

std::size_t QwfRecording::read(std::span<std::int16_t> frame)
{
    if (problem_)
        return 0;
    if (nextFrame_ == frames_) {
        if (partialFrame_)
            stop(ProblemKind::Truncated, {});
        return 0;
    }
    return decodeNext(frame) ? info_.frameLength : 0;
}

std::uint64_t QwfRecording::seek(std::uint64_t position)
{
    // For example, position 100000 with 240-sample frames targets frame 416. Decoding restarts at
    // frame 352, and frames 352 to 415 are decoded and thrown away.
    const std::uint64_t target = std::min(position / info_.frameLength, frames_);
    nextFrame_ = target - std::min(target, kWarmUpFrames);
    problem_.reset();
    decoder_ = qwfc::MakeDecoder(header_.mode);
    std::error_code error;
    if (!reader_.seek(header_.header_length + nextFrame_ * header_.frame_bytes, error)) {
        // The problem's time then reports the asked frame rather than the warm-up start.
        nextFrame_ = target;
        stop(ProblemKind::ReadFailed, error);
    } else {
        std::vector<std::int16_t> discarded(info_.frameLength);
        // A failed decode ends the loop with the problem set, so the next read gives 0.
        while (nextFrame_ < target && decodeNext(discarded)) {
        }
    }
    // The target frame's start is returned even when the warm-up failed.
    return target * info_.frameLength;
}

} // namespace quillet::playback
