#include "platform/StagedFile.h"

namespace quillet::platform {
namespace {

// Temporary names taken by files of other jobs (parallel conversions into one
// folder, leftovers of a crash) are skipped up to this many.
constexpr int kTemporaryNameTries = 100;

constexpr std::string_view kTemporaryPrefix = "~";
constexpr std::string_view kTemporarySuffix = ".tmp";

// The longest name file systems take. Windows counts UTF-16 units, never more
// than the UTF-8 bytes counted here.
constexpr std::size_t kMaxNameBytes = 255;

// The start of `name` of at most `bytes` bytes, cut between two characters.
std::string_view CutBetweenCharacters(std::string_view name, std::size_t bytes)
{
    if (name.size() <= bytes)
        return name;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) // a continuation byte
        --end;
    return name.substr(0, end);
}

// "~name.tmp", then "~name.2.tmp", ...: telling whose file it is, the name cut
// short where the whole would be too long.
std::string TemporaryPath(const std::string& target, int attempt)
{
    const PathParts parts = SplitPath(target);
    std::string counter;
    if (attempt > 1)
        counter.append(".").append(std::to_string(attempt));
    const std::size_t room = kMaxNameBytes - kTemporaryPrefix.size() - counter.size() - kTemporarySuffix.size();
    std::string path = parts.folder;
    path.append(kTemporaryPrefix).append(CutBetweenCharacters(parts.name, room)).append(counter);
    return path.append(kTemporarySuffix);
}

} // namespace

Result<std::unique_ptr<StagedFile>> StagedFile::Create(FileSystem& fs, const std::string& target, CreateMode mode)
{
    Result<std::unique_ptr<StagedFile>> result;
    if (mode == CreateMode::Exclusive && fs.status(target)) {
        result.error = std::make_error_code(std::errc::file_exists);
        return result;
    }
    for (int attempt = 1; attempt <= kTemporaryNameTries; ++attempt) {
        std::string temporary = TemporaryPath(target, attempt);
        auto created = fs.create(temporary, CreateMode::Exclusive);
        result.error = created.error;
        if (created) {
            result.value =
                std::make_unique<StagedFile>(Token{}, fs, target, std::move(temporary), mode, std::move(created.value));
            return result;
        }
        if (created.error != std::errc::file_exists)
            break;
    }
    return result;
}

bool StagedFile::IsTemporaryName(std::string_view name)
{
    return name.size() > kTemporaryPrefix.size() + kTemporarySuffix.size() && name.starts_with(kTemporaryPrefix) &&
           name.ends_with(kTemporarySuffix);
}

StagedFile::StagedFile(Token, FileSystem& fs, std::string target, std::string temporary, CreateMode mode,
                       std::unique_ptr<OutputFile> file)
    : fs_(fs), target_(std::move(target)), temporary_(std::move(temporary)), mode_(mode), file_(std::move(file))
{}

StagedFile::~StagedFile() { discard(); }

std::error_code StagedFile::write(std::span<const std::byte> data)
{
    if (!error_)
        error_ = file_ ? file_->write(data) : std::make_error_code(std::errc::bad_file_descriptor);
    return error_;
}

std::error_code StagedFile::commit()
{
    if (!file_)
        return std::make_error_code(std::errc::bad_file_descriptor);
    std::error_code error = error_ ? error_ : file_->flush();
    if (const std::error_code closed = file_->close(); !error)
        error = closed;
    if (!error && lastWrite_)
        fs_.setLastWrite(temporary_, *lastWrite_); // a refused time leaves the time of writing
    if (!error)
        error =
            mode_ == CreateMode::Replace ? fs_.renameReplacing(temporary_, target_) : fs_.rename(temporary_, target_);
    if (error) {
        discard();
        return error;
    }
    file_.reset();
    return {};
}

std::error_code StagedFile::discard()
{
    if (!file_)
        return {};
    file_->close(); // an open file cannot be removed on Windows
    file_.reset();
    return fs_.remove(temporary_);
}

} // namespace quillet::platform
