#pragma once
// WAVE files the coder cannot take as they are: what they hold, in words, and
// their samples brought to 16-bit mono at 8000 or 16000 Hz.

#include <cstdint>
#include <string>
#include <system_error>

#include "convert/WaveFormat.h"
#include "jobs/Job.h"
#include "platform/FileSystem.h"

namespace quillet::cli {

// The format in words: "stereo, 44100 Hz, 24-bit", with the coding first when
// it is not integer PCM ("IMA ADPCM, mono, 8000 Hz, 4-bit").
std::string DescribeWave(const convert::WaveFormat& format);

// True when the samples can be read for adapting: integer PCM of 8, 16, 24 or
// 32 bits, or 32-bit float, any number of channels.
bool CanAdapt(const convert::WaveFormat& format);

// Writes the samples of the WAVE file `source` into a new 16-bit mono WAVE
// file `target` at `rate`: channels averaged, resampled with a low-pass.
// Stops with an error when `cancel` is set.
std::error_code AdaptWave(platform::FileSystem& files, const std::string& source, const std::string& target,
                          std::uint32_t rate, const jobs::CancelFlag& cancel);

} // namespace quillet::cli
