/*
 * Opens a RIFF WAVE file and walks its chunks to read the format record and find the sample data,
 * then reads or seeks within that data only. WaveOpen clears all state and runs readHeader, which
 * leaves the byte reader at the first sample. readData and seekData count positions from that
 * point, and both do nothing once WaveClose has dropped the reader.
 */
#include "convert/WaveReader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "convert/ByteReader.h"
#include "LittleEndian.h"

namespace quillet::convert {
namespace {

bool HasTag(const std::byte* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

// RIFF chunks start on even offsets: an odd-sized chunk is followed by a pad byte.
std::uint64_t PaddedSize(std::uint32_t size) { return std::uint64_t{size} + size % 2; }

} // namespace

WaveReader::WaveReader(platform::FileSystem& files) : files_(files) {}

WaveReader::~WaveReader() = default;

bool WaveReader::WaveOpen(const std::string& path)
{
    WaveClose();
    format_ = {};
    dataSize_ = 0;
    available_ = 0;
    consumed_ = 0;
    auto opened = files_.openRead(path);
    error_ = opened.error;
    if (!opened)
        return false;
    file_ = std::move(opened.value);
    reader_ = std::make_unique<ByteReader>(*file_);
    if (!readHeader(path, error_)) {
        dataSize_ = 0;
        WaveClose();
        return false;
    }
    return true;
}

bool WaveReader::readHeader(const std::string& path, std::error_code& error)
{
    std::array<std::byte, 12> riff{};
    if (reader_->readFull(riff, error) != riff.size() || !HasTag(&riff[0], "RIFF") || !HasTag(&riff[8], "WAVE"))
        return false;
    // formEnd is the file offset where the form ends, because the RIFF size field counts from
    // offset 8.
    const std::uint64_t formEnd = 8 + std::uint64_t{Get32(&riff[4])};

    const auto fmtSize = findChunk("fmt ", formEnd, error);
    if (!fmtSize)
        return false;
    std::array<std::byte, kWaveFormatBytes> record{};
    // Only the leading kWaveFormatBytes of a longer fmt chunk are parsed. The remainder and any
    // pad byte are skipped, so the reader lands on the next chunk header.
    const auto wanted = std::min<std::size_t>(*fmtSize, record.size());
    if (reader_->readFull(std::span(record).first(wanted), error) != wanted)
        return false;
    format_ = ParseWaveFormat(std::span(record).first(wanted));
    if (!reader_->skip(PaddedSize(*fmtSize) - wanted, error))
        return false;

    // The search continues from just after fmt, so a data chunk placed before fmt is not found.
    const auto dataSize = findChunk("data", formEnd, error);
    if (!dataSize)
        return false;
    dataSize_ = *dataSize;
    dataStart_ = reader_->position();
    const auto status = files_.status(path);
    const std::uint64_t fileSize = status ? status.value.size : 0;
    // A data chunk claiming more than the file holds counts only up to the end of the file; if the
    // file size cannot be read, nothing is counted as available.
    available_ = std::min<std::uint64_t>(dataSize_, fileSize > dataStart_ ? fileSize - dataStart_ : 0);
    return true;
}

std::optional<std::uint32_t> WaveReader::findChunk(const char (&id)[5], std::uint64_t formEnd, std::error_code& error)
{
    std::array<std::byte, 8> header{};
    // Each step needs a whole 8-byte header before formEnd. On a match, the reader is left at the
    // first byte of the chunk's body.
    while (reader_->position() + header.size() <= formEnd) {
        if (reader_->readFull(header, error) != header.size())
            return std::nullopt;
        const std::uint32_t size = Get32(&header[4]);
        if (HasTag(&header[0], id))
            return size;
        if (!reader_->skip(PaddedSize(size), error))
            return std::nullopt;
    }
    return std::nullopt;
}

bool WaveReader::WaveClose()
{
    if (!file_)
        return false;
    reader_.reset();
    file_.reset();
    return true;
}

std::size_t WaveReader::readData(std::span<std::byte> buffer, std::error_code& error)
{
    error.clear();
    if (!reader_)
        return 0;
    // Capping at the chunk's remaining bytes keeps any chunk that follows the data out of the
    // samples.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), dataSize_ - consumed_));
    const std::size_t got = reader_->readFull(buffer.first(wanted), error);
    consumed_ += got;
    return got;
}

bool WaveReader::seekData(std::uint64_t offset, std::error_code& error)
{
    error.clear();
    if (!reader_)
        return false;
    offset = std::min<std::uint64_t>(offset, dataSize_);
    if (!reader_->seek(dataStart_ + offset, error))
        return false;
    consumed_ = offset;
    return true;
}

} // namespace quillet::convert
