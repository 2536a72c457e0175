#pragma once
// The user-visible texts of the recorder and conversion jobs, by string-table
// id. The GUI's string table and the command-line tool are both built from
// this one table, so both show the same words. Placeholders are the C ones
// ("%d", "%s", "%%"); FillText() substitutes them without printf, so a
// translated text with a mismatched placeholder cannot crash the program.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace quillet::jobs {

namespace text {
inline constexpr int kLiteral = 0; // a fixed text with no string-table entry

inline constexpr int kFolderA = 61205;
inline constexpr int kFolderB = 61206;
inline constexpr int kFolderC = 61207;
inline constexpr int kFolderMusic = 61208;
inline constexpr int kFolderVoice = 61210;
inline constexpr int kRecorderNode = 61211;
inline constexpr int kBusy = 61212;
inline constexpr int kColumnName = 61213;
inline constexpr int kColumnType = 61214;
inline constexpr int kColumnSize = 61215;
inline constexpr int kColumnDate = 61216;
inline constexpr int kPercentComplete = 61218;
inline constexpr int kPercentCompleteOfFiles = 61219;
inline constexpr int kItemsSelected = 61220;
inline constexpr int kFormatQuestion = 61221;
inline constexpr int kDeleteQuestion = 61222;
inline constexpr int kSelectionPane = 61223;
inline constexpr int kFreeSpacePane = 61224;
inline constexpr int kNotAFile = 61225;
inline constexpr int kVoiceFileOnly = 61227;
inline constexpr int kFileOpenFailed = 61229;
inline constexpr int kTransferCancelled = 61231;
inline constexpr int kBiggerThanFree = 61232;
inline constexpr int kMusicFileOnly = 61233;
inline constexpr int kOverSpace = 61234;
inline constexpr int kConverting = 61235;
inline constexpr int kFreeSpace = 61237;
inline constexpr int kNewFolder = 61238;
inline constexpr int kTooManyFiles = 61240;
inline constexpr int kCannotConvert = 61241;
inline constexpr int kWaveFormatUnsupported = 61242;
inline constexpr int kOverwriteQuestion = 61243;
inline constexpr int kFolderD = 61246;
inline constexpr int kColumnKind = 61248;
inline constexpr int kChooseOne = 61249;
inline constexpr int kChooseSome = 61250;
inline constexpr int kAbout = 61251;
inline constexpr int kMp3BitRate = 61252;

// Reports of our own for failures the original texts do not cover.
inline constexpr int kTargetExists = 61260;
inline constexpr int kRenameFailed = 61261;
inline constexpr int kDeleteFailed = 61262;
inline constexpr int kSwapUndoFailed = 61263;
inline constexpr int kFolderUnreadable = 61264;
inline constexpr int kOwnTarget = 61265;
inline constexpr int kDamagedFile = 61266;
inline constexpr int kJobNotStarted = 61270;
inline constexpr int kDrivesShown = 61272;
inline constexpr int kFolderInTheWay = 61273;
inline constexpr int kPatternNotDeleted = 61274;
inline constexpr int kPlayerMissing = 61275;
inline constexpr int kFolderSelected = 61280;
inline constexpr int kFoldersSelected = 61281;
inline constexpr int kClosingWhileConverting = 61282;
inline constexpr int kDeleteCancelled = 61283;
inline constexpr int kPermanentDeleteQuestion = 61284;
// What mends a file the recorder refuses, and the choices that do it.
inline constexpr int kRenameAsRecording = 61285;
inline constexpr int kConvertToQwfFirst = 61286;
inline constexpr int kRenameChoice = 61287;
inline constexpr int kConvertChoice = 61288;
// The file information a list's Properties shows.
inline constexpr int kFileProperties = 61289;

// The literal shown for a file that may not go to the recorder.
inline constexpr std::string_view kCanNotDownload = "Can Not Download This File";
} // namespace text

struct StringEntry {
    int id;
    std::string_view text;
};

// Every entry, in ascending id order.
std::span<const StringEntry> StringTable();

// The text of an id; empty when the table has no such entry.
std::string_view TextOf(int id);

// `pattern` with its "%d"/"%s" placeholders replaced by `args` in order and
// "%%" by "%". Missing arguments leave the placeholder empty; extra ones are
// ignored.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> args = {});

// FillText() over the table's text of `id`.
std::string MessageText(int id, std::initializer_list<std::string_view> args = {});

} // namespace quillet::jobs
