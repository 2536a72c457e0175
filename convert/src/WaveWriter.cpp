/*
 * Writes a WAVE file whose data size is fixed before any sample arrives. WaveCreate stages the
 * file and writes the full header. WaveWrite appends samples but refuses to go past the announced
 * count. WaveFinish adds the pad byte and commits only if the count was met exactly; otherwise the
 * staged file is released without a commit.
 */
#include "convert/WaveWriter.h"

#include <array>
#include <cstring>
#include <utility>

#include "LittleEndian.h"

namespace quillet::convert {
namespace {

// Everything after the RIFF size field and before the samples.
constexpr std::uint32_t kRiffOverhead = kWaveHeaderBytes - 8;

void PutTag(std::byte* p, const char (&tag)[5]) { std::memcpy(p, tag, 4); }

std::array<std::byte, kWaveHeaderBytes> HeaderFor(const WaveFormat& format, std::uint32_t dataBytes)
{
    std::array<std::byte, kWaveHeaderBytes> out{};
    PutTag(&out[0], "RIFF");
    // The RIFF size counts the header after its own size field plus the padded data: 4801 data
    // bytes give 38 + 4801 + 1 = 4840, while the data chunk's size stays 4801.
    Put32(&out[4], kRiffOverhead + dataBytes + dataBytes % 2);
    PutTag(&out[8], "WAVE");
    PutTag(&out[12], "fmt ");
    Put32(&out[16], kWaveFormatBytes);
    const auto record = Serialize(format);
    std::memcpy(&out[20], record.data(), record.size());
    PutTag(&out[38], "data");
    Put32(&out[42], dataBytes);
    return out;
}

} // namespace

bool WaveWriter::WaveCreate(const std::string& path, std::uint64_t dataBytes)
{
    file_.reset();
    error_.clear();
    // The padded data and the header must together fit in the 32-bit RIFF size field.
    if (dataBytes + dataBytes % 2 > UINT32_MAX - kRiffOverhead) {
        error_ = std::make_error_code(std::errc::file_too_large);
        return false;
    }
    auto created = platform::StagedFile::Create(files_, path, platform::CreateMode::Replace);
    if (!created) {
        error_ = created.error;
        return false;
    }
    file_ = std::move(created.value);
    if (lastWrite_)
        file_->setLastWrite(*lastWrite_);
    announced_ = static_cast<std::uint32_t>(dataBytes);
    written_ = 0;
    const auto header = HeaderFor(format_, announced_);
    if ((error_ = file_->write(header))) {
        file_.reset(); // a header cut short is no WAVE file: nothing of it stays
        return false;
    }
    return true;
}

bool WaveWriter::WaveWrite(std::span<const std::byte> samples)
{
    // announced_ is never below written_, because any write past it is refused, so the unsigned
    // difference cannot wrap.
    if (!file_ || samples.size() > announced_ - written_)
        return false;
    if ((error_ = file_->write(samples)))
        return false;
    written_ += static_cast<std::uint32_t>(samples.size());
    return true;
}

bool WaveWriter::WaveFinish()
{
    if (!file_)
        return false;
    bool complete = written_ == announced_;
    // An odd data size needs a pad byte after the samples, which the RIFF size has already
    // counted.
    if (complete && written_ % 2 != 0) {
        const std::byte pad{0};
        complete = !(error_ = file_->write(std::span(&pad, 1)));
    }
    if (complete)
        error_ = file_->commit();
    file_.reset(); // an incomplete file is discarded
    return complete && !error_;
}

std::error_code WaveWriter::WaveDiscard()
{
    return file_ ? std::exchange(file_, nullptr)->discard() : std::error_code{};
}

} // namespace quillet::convert
