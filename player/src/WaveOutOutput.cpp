/*
 * Plays 16-bit PCM through the Windows waveOut API and reports failures as std::error_code in its
 * own category. open sets up the device with Notify as its callback, which calls the given
 * blockDone for each finished block. queue copies samples into a heap Buffer with its WAVEHDR and
 * writes it. buffers_ keeps the written buffers in write order so their memory outlives the
 * device's use of it. Reclaim, run from queue, pending, reset and close, unprepares and drops the
 * finished ones from the front. volume_ outlives a device and is applied again on each open.
 */
#include "player/WaveOutOutput.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace quillet::player {
namespace {

class WaveOutErrors final : public std::error_category {
public:
    const char* name() const noexcept override { return "waveOut"; }
    // A few MMRESULT codes get plain text. Any other code shows its number.
    std::string message(int result) const override
    {
        switch (result) {
        case MMSYSERR_BADDEVICEID:
        case MMSYSERR_NODRIVER:
            return "there is no sound device";
        case MMSYSERR_ALLOCATED:
            return "the sound device is in use";
        case MMSYSERR_NOMEM:
            return "there is not enough memory for the sound device";
        case WAVERR_BADFORMAT:
            return "the sound device cannot play this kind of sound";
        default:
            return "the sound device failed (" + std::to_string(result) + ")";
        }
    }
};

// Success becomes an empty error_code, so callers can test the result as a bool.
std::error_code ToErrorCode(MMRESULT result)
{
    return result == MMSYSERR_NOERROR ? std::error_code()
                                      : std::error_code(static_cast<int>(result), WaveOutCategory());
}

} // namespace

const std::error_category& WaveOutCategory()
{
    static const WaveOutErrors category;
    return category;
}

// Called by waveOut on its own thread. `instance` is the `this` handed to waveOutOpen. Only
// WOM_DONE is passed on, so blockDone_ runs on that thread.
void CALLBACK WaveOutOutput::Notify(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    if (message == WOM_DONE)
        reinterpret_cast<WaveOutOutput*>(instance)->blockDone_();
}

std::error_code WaveOutOutput::open(const playback::AudioFormat& format, std::function<void()> blockDone)
{
    // Closing first drops any previous device and its buffers before the new one is opened.
    close();
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = format.channels;
    wave.nSamplesPerSec = format.sampleRate;
    wave.wBitsPerSample = 16;
    // Samples are always 16-bit, so a frame is channels × 2 bytes: stereo at 44100 Hz gives
    // nBlockAlign 4 and nAvgBytesPerSec 176400.
    wave.nBlockAlign = static_cast<WORD>(format.channels * 2);
    wave.nAvgBytesPerSec = format.sampleRate * wave.nBlockAlign;
    // Set before the device may call back.
    blockDone_ = std::move(blockDone);
    const MMRESULT result = ::waveOutOpen(&device_, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(&Notify),
                                          reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (result != MMSYSERR_NOERROR) {
        // Cleared so that every other method sees no device after a failed open.
        device_ = nullptr;
        blockDone_ = nullptr;
        return ToErrorCode(result);
    }
    channels_ = format.channels;
    paused_ = false;
    ApplyVolume();
    return {};
}

std::error_code WaveOutOutput::queue(std::span<const std::int16_t> samples)
{
    // Without a device, queueing reports MMSYSERR_INVALHANDLE through the same category.
    if (!device_)
        return ToErrorCode(MMSYSERR_INVALHANDLE);
    // Drops finished buffers first so the list only grows by what the device still holds.
    Reclaim();
    auto buffer = std::make_unique<Buffer>();
    // The samples are copied, so the caller's span need only live until this returns.
    buffer->samples.assign(samples.begin(), samples.end());
    buffer->header.lpData = reinterpret_cast<LPSTR>(buffer->samples.data());
    buffer->header.dwBufferLength = static_cast<DWORD>(samples.size_bytes());
    if (const MMRESULT prepared = ::waveOutPrepareHeader(device_, &buffer->header, sizeof(WAVEHDR)))
        return ToErrorCode(prepared);
    // If the write fails, the header is unprepared and the Buffer is freed as the unique_ptr
    // leaves scope.
    if (const MMRESULT written = ::waveOutWrite(device_, &buffer->header, sizeof(WAVEHDR))) {
        ::waveOutUnprepareHeader(device_, &buffer->header, sizeof(WAVEHDR));
        return ToErrorCode(written);
    }
    // Held by unique_ptr so the header's address stays fixed while the deque changes.
    buffers_.push_back(std::move(buffer));
    return {};
}

void WaveOutOutput::Reclaim()
{
    // The device marks a buffer done on its own thread; it gives them back in the order they came.
    while (!buffers_.empty() && (std::atomic_ref<DWORD>(buffers_.front()->header.dwFlags).load() & WHDR_DONE)) {
        ::waveOutUnprepareHeader(device_, &buffers_.front()->header, sizeof(WAVEHDR));
        buffers_.pop_front();
    }
}

void WaveOutOutput::pause()
{
    if (device_)
        ::waveOutPause(device_);
    paused_ = true;
}

void WaveOutOutput::resume()
{
    if (device_)
        ::waveOutRestart(device_);
    paused_ = false;
}

void WaveOutOutput::reset()
{
    if (!device_)
        return;
    // Every buffer comes back done, and the position starts again from 0.
    ::waveOutReset(device_);
    Reclaim();
    // Pauses again after the reset when the caller had paused, so blocks queued later do not start
    // playing.
    if (paused_)
        ::waveOutPause(device_);
}

std::uint64_t WaveOutOutput::played()
{
    if (!device_)
        return 0;
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (::waveOutGetPosition(device_, &time, sizeof time) != MMSYSERR_NOERROR)
        return 0;
    // Some devices answer in bytes rather than samples. Bytes are turned into frames: 8000 bytes
    // of mono is 4000 frames. Any other format answers 0.
    if (time.wType == TIME_BYTES)
        return time.u.cb / (channels_ * 2u);
    return time.wType == TIME_SAMPLES ? time.u.sample : 0;
}

std::size_t WaveOutOutput::pending()
{
    // Counts only the buffers the device has not yet finished.
    Reclaim();
    return buffers_.size();
}

void WaveOutOutput::setVolume(double level)
{
    // Kept in the range 0 to 1 even when no device is open, so the next open applies it.
    volume_ = std::clamp(level, 0.0, 1.0);
    ApplyVolume();
}

void WaveOutOutput::ApplyVolume()
{
    if (!device_)
        return;
    // The low word is the left channel, the high word the right; a mono device takes the low word.
    const DWORD channel = static_cast<DWORD>(std::lround(volume_ * 0xFFFF));
    ::waveOutSetVolume(device_, channel | channel << 16);
}

void WaveOutOutput::close()
{
    if (!device_)
        return;
    ::waveOutReset(device_);
    // After the reset every buffer is done, so Reclaim unprepares them all before the device
    // closes.
    Reclaim();
    ::waveOutClose(device_);
    device_ = nullptr;
    // Clears any buffers left over.
    buffers_.clear();
    // Cleared only after the device is closed.
    blockDone_ = nullptr;
}

} // namespace quillet::player
