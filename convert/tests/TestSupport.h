#pragma once
// Helpers of the conversion tests: a temporary folder, whole-file reads and
// writes through the file services, WAVE files built chunk by chunk, a prompt
// and a progress sink that record what a job told, and file services that fail
// on demand.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "recorder/Job.h"

namespace quillet::convert::testing {

using Bytes = std::vector<std::byte>;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path(const std::string& name) const;
    const std::string& root() const { return root_; }
    // Removes folders made below the root, given in the order they were made.
    // The standard library cannot walk folders beyond 260 characters on
    // Windows, so they go one by one under their long names.
    void removeFoldersDeepestFirst(const std::vector<std::string>& folders) const;

private:
    std::string root_;
};

// The whole file, or nothing when it cannot be read.
std::optional<Bytes> readAll(platform::FileSystem& files, const std::string& path);
void writeAll(platform::FileSystem& files, const std::string& path, const Bytes& content);
bool exists(platform::FileSystem& files, const std::string& path);

Bytes le16(std::uint32_t value);
Bytes le32(std::uint32_t value);
Bytes operator+(Bytes a, const Bytes& b);
Bytes tag(const char (&fourCC)[5]);

// A RIFF file laid out chunk by chunk; sizes are worked out unless overridden.
class RiffBuilder {
public:
    RiffBuilder& chunk(const char (&id)[5], const Bytes& body);
    // A chunk whose size field says `claimed` whatever its body holds.
    RiffBuilder& chunkClaiming(const char (&id)[5], std::uint32_t claimed, const Bytes& body);
    Bytes build(const char (&riff)[5] = "RIFF", const char (&form)[5] = "WAVE") const;

private:
    Bytes chunks_;
};

// The 16-byte "fmt " body of PCM with the given fields (no cbSize).
Bytes pcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
// `count` 16-bit samples of a repeatable pseudo-random sound, little-endian.
Bytes testSamples(std::size_t count, std::uint32_t seed = 1);
// A complete 16-bit mono WAVE file (16-byte "fmt " chunk, 44-byte header).
Bytes monoWave(std::uint32_t rate, const Bytes& samples);

struct Told {
    int stringId;
    std::string text;
};

class RecordingPrompt final : public recorder::Prompt {
public:
    explicit RecordingPrompt(recorder::Answer answer = recorder::Answer::Yes) : answer_(answer) {}
    recorder::Answer ask(int stringId, const std::string& text, recorder::Buttons) override;
    void tell(int stringId, const std::string& text, recorder::Icon) override;
    std::vector<Told> asked;
    std::vector<Told> told;

private:
    recorder::Answer answer_;
};

// Records every report; can set the cancel flag when a given percent comes.
class RecordingProgress final : public recorder::ProgressSink {
public:
    void report(const recorder::JobProgress& progress) override;
    void cancelAtPercent(recorder::CancelFlag& flag, std::int64_t percent);
    std::vector<recorder::JobProgress> reports;
    std::vector<std::int64_t> percents() const;

private:
    recorder::CancelFlag* cancel_ = nullptr;
    std::int64_t cancelAt_ = 0;
};

// The native file services, except that files created after failAfterBytes()
// refuse writes beyond that many bytes, and reads fail after failReadsAfter().
class FailingFileSystem final : public platform::FileSystem {
public:
    explicit FailingFileSystem(platform::FileSystem& inner) : inner_(inner) {}
    void failWritesAfter(std::uint64_t bytes) { writeLimit_ = bytes; }
    void failReadsAfter(std::uint64_t bytes) { readLimit_ = bytes; }

    platform::Result<std::vector<platform::FolderEntry>> listFolder(const std::string& folder) override;
    platform::Result<platform::FileStatus> status(const std::string& path) override;
    platform::Result<std::unique_ptr<platform::InputFile>> openRead(const std::string& path) override;
    platform::Result<std::unique_ptr<platform::OutputFile>> create(const std::string& path,
                                                                   platform::CreateMode mode) override;
    std::error_code rename(const std::string& from, const std::string& to) override;
    std::error_code remove(const std::string& path) override;
    std::error_code makeFolder(const std::string& path) override;
    platform::Result<platform::VolumeSpace> space(const std::string& path) override;

private:
    platform::FileSystem& inner_;
    std::optional<std::uint64_t> writeLimit_;
    std::optional<std::uint64_t> readLimit_;
};

} // namespace quillet::convert::testing
