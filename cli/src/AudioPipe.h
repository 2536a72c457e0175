#pragma once
// Sound played by a command that plays raw samples from its standard input:
// aplay (ALSA) or paplay (PulseAudio), whichever the PATH holds first.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "playback/AudioOutput.h"

namespace quillet::cli {

// "aplay" or "paplay" when the PATH holds one, aplay first.
std::optional<std::string> FindAudioPlayer();

// The command line that has `player` play 16-bit little-endian samples of `format`.
std::string AudioPlayerCommand(const std::string& player, const playback::AudioFormat& format);

class AudioPipe {
public:
    // Starts `command` with a pipe to its standard input.
    explicit AudioPipe(const std::string& command);
    AudioPipe(const AudioPipe&) = delete;
    AudioPipe& operator=(const AudioPipe&) = delete;
    ~AudioPipe();

    bool started() const { return pipe_ != nullptr; }
    // False once the command no longer takes samples.
    bool write(std::span<const std::int16_t> samples);
    // Ends the input and waits for the command: its exit status, -1 when it
    // did not exit by itself.
    int finish();

private:
    std::FILE* pipe_;
    std::string bytes_;
};

} // namespace quillet::cli
