#pragma once
// The sound device through the waveOut functions. Each block is copied into a
// buffer of its own, handed to the device and taken back, in queue order, once
// the device has played it.

#include <windows.h>

#include <mmsystem.h>

#include <deque>
#include <memory>
#include <vector>

#include "playback/AudioOutput.h"

namespace quillet::player {

// The waveOut results (MMRESULT) as error codes, in our own words.
const std::error_category& WaveOutCategory();

class WaveOutOutput final : public playback::AudioOutput {
public:
    WaveOutOutput() = default;
    WaveOutOutput(const WaveOutOutput&) = delete;
    WaveOutOutput& operator=(const WaveOutOutput&) = delete;
    ~WaveOutOutput() override { close(); }

    std::error_code open(const playback::AudioFormat& format, std::function<void()> blockDone) override;
    std::error_code queue(std::span<const std::int16_t> samples) override;
    void pause() override;
    void resume() override;
    void reset() override;
    std::uint64_t played() override;
    std::size_t pending() override;
    void setVolume(double level) override;
    void close() override;

private:
    struct Buffer {
        WAVEHDR header{};
        std::vector<std::int16_t> samples;
    };

    static void CALLBACK Notify(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR);
    // Takes back the buffers at the front of the queue that the device is done with.
    void Reclaim();
    void ApplyVolume();

    HWAVEOUT device_ = nullptr;
    std::deque<std::unique_ptr<Buffer>> buffers_; // the device holds their addresses
    std::function<void()> blockDone_;
    std::uint16_t channels_ = 1;
    double volume_ = 1.0;
    bool paused_ = false;
};

} // namespace quillet::player
