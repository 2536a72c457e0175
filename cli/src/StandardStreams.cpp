/*
 * Makes a scratch folder and copies standard input into a file or a file onto standard output.
 * ScratchFolder::Create picks a random name under the system temporary folder. The object owns
 * that folder: its destructor removes it recursively, and moves hand it over by emptying or
 * swapping root_. Both copies set binary mode first, then move 64 KiB blocks through the
 * FileSystem interface. Failures come back as std::error_code, with CopyFailure also telling which
 * side failed.
 */
#include "StandardStreams.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace quillet::cli {
namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

// errno can be zero after a failed stdio call. EIO is used then, so a failure never turns into an
// empty error_code that reads as success.
std::error_code LastError() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

// Recordings and samples pass through unchanged, never as text.
void UseBinaryMode([[maybe_unused]] std::FILE* stream)
{
#ifdef _WIN32
    _setmode(_fileno(stream), _O_BINARY);
#endif
}

} // namespace

std::optional<ScratchFolder> ScratchFolder::Create(std::error_code& error)
{
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        return std::nullopt;
    std::random_device random;
    // A taken name just costs another try. Any real error stops at once, and after 16 taken names
    // the result is file_exists.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const auto folder = temporary / ("qwf-" + std::to_string(random()));
        // create_directory is false, without an error, when the name is taken.
        if (std::filesystem::create_directory(folder, error))
            return ScratchFolder(reinterpret_cast<const char*>(folder.u8string().c_str()));
        if (error)
            return std::nullopt;
    }
    error = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept : root_(std::exchange(other.root_, {})) {}

ScratchFolder& ScratchFolder::operator=(ScratchFolder&& other) noexcept
{
    // Swapping leaves `other` holding this object's old folder, which is removed when `other` is
    // destroyed.
    std::swap(root_, other.root_);
    return *this;
}

ScratchFolder::~ScratchFolder()
{
    // A moved-from object has an empty root and removes nothing.
    if (root_.empty())
        return;
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing. A folder that cannot be removed
    // is left without a report.
    std::filesystem::remove_all(std::filesystem::u8path(root_), ignored);
}

std::error_code CopyStandardInput(platform::FileSystem& files, const std::string& path)
{
    UseBinaryMode(stdin);
    auto created = files.create(path, platform::CreateMode::Exclusive);
    if (!created)
        return created.error;
    std::vector<std::byte> block(kBlockBytes);
    while (true) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), stdin);
        if (got > 0)
            if (const std::error_code error = created.value->write(std::span(block).first(got)))
                return error;
        // A short read means either end of input or an error, and ferror tells which. Input that
        // fills whole blocks ends on a read of 0 bytes.
        if (got < block.size()) {
            if (std::ferror(stdin))
                return LastError();
            break;
        }
    }
    // The result of close is returned, so a failure while closing the new file still counts as a
    // failed copy.
    return created.value->close();
}

std::optional<CopyFailure> CopyToStandardOutput(platform::FileSystem& files, const std::string& path)
{
    UseBinaryMode(stdout);
    auto opened = files.openRead(path);
    if (!opened)
        return CopyFailure{false, opened.error};
    std::vector<std::byte> block(kBlockBytes);
    std::error_code error;
    // read returns 0 both at the end and on failure, so `error` is examined only after the loop.
    while (const std::size_t got = opened.value->read(block, error)) {
        // Cleared so LastError reports this call's errno rather than one left over from an earlier
        // call.
        errno = 0;
        if (std::fwrite(block.data(), 1, got, stdout) != got)
            return CopyFailure{true, LastError()};
    }
    if (error)
        return CopyFailure{false, error};
    errno = 0;
    // Buffered bytes may fail only when flushed, so success is claimed only after fflush.
    if (std::fflush(stdout) != 0)
        return CopyFailure{true, LastError()};
    return std::nullopt;
}

} // namespace quillet::cli
