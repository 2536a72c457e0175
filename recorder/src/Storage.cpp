/*
 * Names and paths of the recorder's files. Folder indexes below kVoiceFolderCount are voice
 * folders lettered from 'A', and any other index maps to the music folder. Recording names are
 * "IC_", a folder letter and a zero-padded number. Helpers build these names, parse them and match
 * them without regard to case. RecorderLayout joins paths under a root with a chosen separator,
 * and the free functions build a layout for a drive such as "E:" with backslashes.
 */
#include "recorder/Storage.h"

#include <algorithm>
#include <cstdio>

#include "jobs/FileNames.h"

namespace quillet::recorder {

// Only chars from 'A' up count as drives; through signed char, bytes above 127 are negative and
// are rejected, as are '\0' and digits.
bool IsDrive(char drive) { return static_cast<signed char>(drive) >= 'A'; }

char FolderLetter(int index) { return static_cast<char>('A' + index); }

// The unsigned cast makes negative indexes huge, so they fail the test and count as the music
// folder.
bool IsVoiceFolder(int index) { return static_cast<unsigned>(index) < kVoiceFolderCount; }

// Rounds up to whole units: a size one byte past a whole number of units takes one more unit, and
// a size of zero takes none.
std::uint64_t UnitsOf(std::uint64_t size) { return size / kUnitBytes + (size % kUnitBytes != 0 ? 1 : 0); }

std::string RecordingName(char letter, int number, std::string_view ext)
{
    char stem[32];
    // "%.04d" pads to at least four digits, so 'B' and 7 give "IC_B0007"; numbers above 9999
    // simply get more digits.
    std::snprintf(stem, sizeof stem, "IC_%c%.04d", letter, number);
    return std::string(stem).append(ext);
}

bool HasRecordingPrefix(std::string_view upperName)
{
    return upperName.size() >= 4 && upperName.starts_with("IC_") && upperName[3] >= 'A' && upperName[3] <= 'D';
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && jobs::ToUpper(a) == jobs::ToUpper(b);
}

} // namespace

std::optional<RecordingId> ParseRecordingName(std::string_view name, std::string_view ext)
{
    if (!EqualsIgnoringCase(ext, kVoiceExtension) && !EqualsIgnoringCase(ext, kMp3Extension))
        return std::nullopt;
    // At least one character must sit between the four-character prefix and the extension; the
    // letter at index 3 is returned as written, in either case.
    if (name.size() <= 4 + ext.size() || !EqualsIgnoringCase(name.substr(0, 3), "IC_") ||
        !EqualsIgnoringCase(name.substr(name.size() - ext.size()), ext))
        return std::nullopt;
    const std::string_view digits = name.substr(4, name.size() - 4 - ext.size());
    // Nine digits at most keep the number within int: 999,999,999 still fits.
    if (digits.size() > 9 || !std::ranges::all_of(digits, IsDigit))
        return std::nullopt;
    int number = 0;
    for (char d : digits)
        number = number * 10 + (d - '0');
    return RecordingId{name[3], number};
}

bool MatchesRecordingNumber(std::string_view name, char letter, int number)
{
    const std::string stem = RecordingName(letter, number, "");
    if (name.size() < stem.size() || !EqualsIgnoringCase(name.substr(0, stem.size()), stem))
        return false;
    // "IC_A0002" matches "IC_A0002.QWF" and "IC_A0002" but not "IC_A00021.QWF", because the stem
    // must end the name or be followed by a dot.
    return name.size() == stem.size() || name[stem.size()] == '.';
}

RecorderLayout::RecorderLayout(std::string root, char separator) : root_(std::move(root)), separator_(separator) {}

RecorderLayout RecorderLayout::ForDrive(char drive) { return RecorderLayout(std::string{drive, ':'}, '\\'); }

std::string RecorderLayout::join(const std::string& folder, std::string_view name) const
{
    std::string path = folder;
    // A separator goes in only when the folder does not already end with one or with '/'; an empty
    // folder gets none, so the name stands alone.
    if (!path.empty() && path.back() != separator_ && path.back() != '/')
        path += separator_;
    return path.append(name);
}

std::string RecorderLayout::voiceRoot() const { return join(root_, "Voice"); }

std::string RecorderLayout::voiceFolder(char letter) const { return join(voiceRoot(), std::string(1, letter)); }

std::string RecorderLayout::musicFolder() const { return join(root_, "MUSIC"); }

std::string RecorderLayout::folderOf(int index) const
{
    return IsVoiceFolder(index) ? voiceFolder(FolderLetter(index)) : musicFolder();
}

std::string RecorderLayout::filePath(int index, std::string_view name) const { return join(folderOf(index), name); }

std::string RecorderLayout::recordingPath(char letter, int number, std::string_view ext) const
{
    return join(voiceFolder(letter), RecordingName(letter, number, ext));
}

std::string RecorderFilePath(char drive, int index, std::string_view name)
{
    return RecorderLayout::ForDrive(drive).filePath(index, name);
}

std::string RecordingPath(char drive, char letter, int number, std::string_view ext)
{
    return RecorderLayout::ForDrive(drive).recordingPath(letter, number, ext);
}

// The prefix is used as given, with no separator added, and ".*" makes the mask take every
// extension of that number.
std::string RenumberMask(std::string_view folderPrefix, char letter, int number)
{
    return std::string(folderPrefix) + RecordingName(letter, number, ".*");
}

} // namespace quillet::recorder
