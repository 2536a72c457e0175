#pragma once
// The two conversions between QWF recordings and WAVE files, as jobs over the
// file services, a coder, a progress sink, a cancel flag and a prompt.
//
// Both report Start once the input was accepted, Progress with the percent
// done after every coded frame (never 100), and End exactly once, last. Every
// failure is told to the user first (Prompt::tellFailure, with the file and
// the system's reason) and ends with EndCode::Failed. The target is written
// beside itself under a temporary name and replaces an existing file only
// once complete and flushed, with the source's time of last write: a
// cancelled or failed job leaves it as it was.
// A target that is the source itself is refused (61265) before anything.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/StreamCoder.h"
#include "convert/WaveFormat.h"
#include "jobs/Job.h"
#include "platform/FileSystem.h"

namespace quillet::convert {

enum class Direction { ToWave, ToQwf };

struct ConversionPaths {
    std::string source;
    std::string target;
};

// How a WAVE file is coded: the rate put into the QWF header and the mode.
struct QwfCoding {
    std::optional<std::uint16_t> sampleRate; // nothing: the WAVE file's own rate
    std::uint16_t mode = 0;
    // Brings the samples to `sampleRate`; otherwise only the header says it,
    // and the sound plays faster or slower.
    bool resample = false;
};

// The quality dialog's answers: "LP" codes mode 0, "SP" mode 2, both at 8000
// Hz, the samples of a 16000 Hz file resampled to it.
std::optional<QwfCoding> CodingForType(std::string_view type);

// What a conversion needs besides its paths.
struct ConversionContext {
    platform::FileSystem& files;
    StreamCoder& coder;
    jobs::ProgressSink& progress;
    const jobs::CancelFlag& cancel;
    jobs::Prompt& prompt;
};

// The target's name beside the source: the name with its last three
// characters replaced ("memo.qwf" gives "memo.WAV"), or nothing when the
// name's extension is not the one the direction converts (".QWF" for
// ToWave, ".WAV" for ToQwf, letter case ignored).
std::optional<std::string> TargetNameFor(const std::string& name, Direction direction);

// Asks before an existing `target` is overwritten; nothing is removed, the
// conversion replaces the file only with a complete new one. True when the
// target may be written.
bool ConfirmReplace(platform::FileSystem& files, jobs::Prompt& prompt, const std::string& target);

// The conversion starter's checks for the file `name` in `folder`: tells
// "This type of file can not be converted." for a wrong extension, asks about
// an existing target. Nothing when the conversion must not start.
std::optional<ConversionPaths> PrepareConversion(platform::FileSystem& files, jobs::Prompt& prompt,
                                                 const std::string& folder, const std::string& name,
                                                 Direction direction);

// True when the WAVE format can be coded: mono, 16 bits, 8000 or 16000 Hz.
bool IsConvertibleWave(const WaveFormat& format);

// Reworks the decoded samples of a recording before they are written: played
// slower or faster, or with a voice effect.
class SampleFilter {
public:
    virtual ~SampleFilter() = default;
    // How many samples the filter gives for a recording of `inputSamples`
    // samples in frames of `frameLength`.
    virtual std::uint64_t outputLength(std::uint64_t inputSamples, int frameLength) const = 0;
    // Appends what one decoded frame gives to `out`.
    virtual void process(std::span<const std::int16_t> frame, std::vector<std::int16_t>& out) = 0;
    // Appends what the filter still holds once the last frame was given.
    virtual void finish(std::vector<std::int16_t>& out) = 0;
};

// Decodes a QWF recording into a 16-bit mono WAVE file at the stream's rate,
// through `filter` when one is given. A trailing partial frame is dropped; a
// file shorter than its header says is damaged (61266).
jobs::EndCode ConvertQwfToWave(const ConversionPaths& paths, const ConversionContext& context,
                               SampleFilter* filter = nullptr);

// Codes the samples of a WAVE file's "data" chunk into a QWF recording with a
// long header. The last frame is padded with silence.
jobs::EndCode ConvertWaveToQwf(const ConversionPaths& paths, QwfCoding coding, const ConversionContext& context);

} // namespace quillet::convert
