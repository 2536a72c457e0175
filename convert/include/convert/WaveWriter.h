#pragma once
// Writes a RIFF WAVE file of 16-bit mono PCM:
//   "RIFF" size "WAVE" "fmt " 18 <format record> "data" size <samples> [pad byte]
// The file services write front to back only, so the caller announces the
// number of sample bytes when it creates the file and both sizes are final from
// the first byte on; WaveFinish fails when a different number of bytes came.
// The file is written beside its path under a temporary name and appears
// there, replacing a file of that name, only when WaveFinish completes it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "convert/WaveFormat.h"
#include "platform/FileSystem.h"
#include "platform/StagedFile.h"

namespace quillet::convert {

inline constexpr std::size_t kWaveHeaderBytes = 46;

class WaveWriter {
public:
    explicit WaveWriter(platform::FileSystem& files) : files_(files) {}

    // The format of the next file: 16-bit mono PCM at `sampleRate`.
    void WaveSetFormat(std::uint16_t sampleRate) { format_ = PcmMono16(sampleRate); }

    // The time of last write the next files show once complete, such as their
    // source's; without it, the time they are written.
    void setLastWrite(platform::FileTime time) { lastWrite_ = time; }

    // Starts the file for `path` and writes everything up to the first sample.
    // False, and no file left, when the file cannot be created or written or
    // `dataBytes` does not fit the 32-bit sizes of a RIFF file.
    bool WaveCreate(const std::string& path, std::uint64_t dataBytes);

    // Appends samples; false (and nothing written) past the announced size,
    // false when the write fails.
    bool WaveWrite(std::span<const std::byte> samples);

    // Adds the pad byte of an odd data size, flushes the file to the disk and
    // puts it in place. False, and no new file, when the announced size was
    // not reached or any write, the flush or the rename failed.
    bool WaveFinish();

    // Drops the file being written, leaving `path` as it was; the error of
    // removing the temporary file, if any.
    std::error_code WaveDiscard();

    bool isOpen() const { return file_ != nullptr; }
    // Where the open file is written until it is complete; empty when none is open.
    std::string temporaryPath() const { return file_ ? file_->temporaryPath() : std::string(); }
    // Why the last call failed, when the file services said so.
    std::error_code lastError() const { return error_; }

private:
    platform::FileSystem& files_;
    WaveFormat format_ = PcmMono16(0);
    std::optional<platform::FileTime> lastWrite_;
    std::unique_ptr<platform::StagedFile> file_;
    std::uint32_t announced_ = 0;
    std::uint32_t written_ = 0;
    std::error_code error_;
};

} // namespace quillet::convert
