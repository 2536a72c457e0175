#pragma once
// The recorder's folder tree and file names: four voice folders A to D whose
// recordings are named IC_<letter><four-digit number> and numbered 1..n
// without gaps, and a MUSIC folder whose files keep their own names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace quillet::recorder {

inline constexpr char kNoDrive = '@';
inline constexpr int kVoiceFolderCount = 4;
inline constexpr int kMusicFolder = 4;
inline constexpr int kMaxFilesPerFolder = 99;
// The four digits of a recording's name.
inline constexpr int kMaxRecordingNumber = 9999;
inline constexpr std::uint64_t kUnitBytes = 32768;
// Product numbers: MUSIC exists from kFirstMusicModel on; voice folders take
// MP3 files above kLastVoiceOnlyModel.
inline constexpr std::int32_t kFirstMusicModel = 7680;
inline constexpr std::int32_t kLastVoiceOnlyModel = 7780;

inline constexpr std::string_view kVoiceExtension = ".QWF";
inline constexpr std::string_view kMp3Extension = ".MP3";
inline constexpr std::string_view kWmaExtension = ".WMA";
// Not for the recorder: WAVE files become QWF recordings first.
inline constexpr std::string_view kWaveExtension = ".WAV";
inline constexpr std::string_view kSwapExtension = ".tmp";

// A drive letter names a recorder when it is not below 'A' (signed compare).
bool IsDrive(char drive);

char FolderLetter(int index);
// 0..3, compared unsigned, so negative indexes are not voice folders.
bool IsVoiceFolder(int index);
// 32 KiB allocation units a file of `size` bytes takes, rounded up.
std::uint64_t UnitsOf(std::uint64_t size);

// "IC_<letter><number, four digits>"; `ext` carries its dot.
std::string RecordingName(char letter, int number, std::string_view ext);
// The name begins with IC_A, IC_B, IC_C or IC_D (the caller upper-cases it).
bool HasRecordingPrefix(std::string_view upperName);

struct RecordingId {
    char letter;
    int number;
    friend bool operator==(const RecordingId&, const RecordingId&) = default;
};
// Reads letter and number from a name IC_<letter><digits><ext> for the
// extensions .QWF and .MP3 (compared without case); nothing for other
// extensions or names off the pattern.
std::optional<RecordingId> ParseRecordingName(std::string_view name, std::string_view ext);
// Whether `name` is a file of recording number `number` in folder `letter`,
// whatever its extension: IC_<letter><number, four digits> alone or followed
// by a dot, compared without case as the recorder's file system does.
bool MatchesRecordingNumber(std::string_view name, char letter, int number);

// The recorder's tree under a root: a drive ("E:") or any folder that holds
// a recorder's files (a mount point, a test folder).
class RecorderLayout {
public:
    explicit RecorderLayout(std::string root, char separator = platform::kPathSeparator);
    static RecorderLayout ForDrive(char drive);

    const std::string& root() const { return root_; }
    std::string voiceRoot() const;
    std::string voiceFolder(char letter) const;
    std::string musicFolder() const;
    // The voice folder of an index 0..3, MUSIC for any other index.
    std::string folderOf(int index) const;
    std::string filePath(int index, std::string_view name) const;
    std::string recordingPath(char letter, int number, std::string_view ext) const;
    std::string join(const std::string& folder, std::string_view name) const;

private:
    std::string root_;
    char separator_;
};

// The drive-letter forms, "%c:\Voice\%c\%s" and the like.
std::string RecorderFilePath(char drive, int index, std::string_view name);
std::string RecordingPath(char drive, char letter, int number, std::string_view ext);
std::string RenumberMask(std::string_view folderPrefix, char letter, int number);

} // namespace quillet::recorder
