#pragma once
// The samples of a PCM WAVE file: 8-bit or 16-bit, mono or stereo, any rate.

#include <vector>

#include "convert/WaveReader.h"
#include "playback/Recording.h"

namespace quillet::playback {

class WaveRecording final : public Recording {
public:
    static constexpr std::size_t kFrameLength = 240;

    static OpenedRecording Open(platform::FileSystem& files, const std::string& path);

    explicit WaveRecording(platform::FileSystem& files) : reader_(files) {}

    const RecordingInfo& info() const override { return info_; }
    std::size_t read(std::span<std::int16_t> frame) override;
    std::uint64_t seek(std::uint64_t position) override;
    const std::optional<PlaybackProblem>& problem() const override { return problem_; }

private:
    void stop(ProblemKind kind, std::error_code error);

    convert::WaveReader reader_;
    RecordingInfo info_;
    bool cutShort_ = false; // the file ends before its "data" chunk does
    std::uint64_t next_ = 0;
    std::vector<std::byte> bytes_;
    std::optional<PlaybackProblem> problem_;
};

} // namespace quillet::playback
