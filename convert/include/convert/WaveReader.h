#pragma once
// Reads the header of a RIFF WAVE file and then its samples. The "fmt " chunk
// and after it the "data" chunk are looked for among the chunks of the RIFF
// form, in file order; chunks in between (such as "LIST") are skipped.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "convert/WaveFormat.h"
#include "platform/FileSystem.h"

namespace quillet::convert {

class ByteReader;

class WaveReader {
public:
    explicit WaveReader(platform::FileSystem& files);
    ~WaveReader();
    WaveReader(const WaveReader&) = delete;
    WaveReader& operator=(const WaveReader&) = delete;

    // True when `path` is a RIFF WAVE file with a "fmt " and a "data" chunk; the
    // file then stays open at the first sample. Format fields that a short
    // "fmt " chunk lacks (cbSize of a 16-byte one) read as 0. On failure the file is closed,
    // dataSize() is 0 and format() holds what was read before the failure.
    bool WaveOpen(const std::string& path);

    // True when a file was open (it is closed now).
    bool WaveClose();

    // Why the last WaveOpen failed when the file could not be opened or read;
    // empty when its content was at fault.
    std::error_code lastError() const { return error_; }

    const WaveFormat& format() const { return format_; }
    // The size the "data" chunk claims.
    std::uint32_t dataSize() const { return dataSize_; }
    // The sample bytes the file really holds: dataSize(), or less when the file
    // ends before the chunk does.
    std::uint64_t dataAvailable() const { return available_; }

    // Reads the next samples, never beyond the "data" chunk: the count read, 0
    // at its end. A read error sets `error`.
    std::size_t readData(std::span<std::byte> buffer, std::error_code& error);

    // Goes on reading the samples `offset` bytes into the "data" chunk (at
    // most its size); false, with `error` set, when the file cannot seek there.
    bool seekData(std::uint64_t offset, std::error_code& error);

private:
    std::optional<std::uint32_t> findChunk(const char (&id)[5], std::uint64_t formEnd, std::error_code& error);
    bool readHeader(const std::string& path, std::error_code& error);

    platform::FileSystem& files_;
    std::unique_ptr<platform::InputFile> file_;
    std::unique_ptr<ByteReader> reader_;
    WaveFormat format_;
    std::uint32_t dataSize_ = 0;
    std::uint64_t dataStart_ = 0; // the first sample's offset in the file
    std::uint64_t available_ = 0;
    std::uint64_t consumed_ = 0;
    std::error_code error_;
};

} // namespace quillet::convert
