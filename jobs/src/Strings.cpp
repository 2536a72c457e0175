/*
 * Holds the job texts in one constexpr array sorted by id, so TextOf can find an id by binary
 * search, and a compile-time check keeps that order. MessageText looks a text up and hands it to
 * FillText. FillText walks the pattern once, replacing %d and %s with the arguments in order and
 * %% with a single percent. Placeholders are matched by their letter only, so an argument never
 * changes how the rest of the pattern is read.
 */
#include "jobs/Strings.h"

#include <algorithm>
#include <array>

namespace quillet::jobs {
namespace {

using namespace text;

// Entries must stay in ascending id order because TextOf bisects the array; a new id placed out of
// order fails the static_assert below at build time. Texts holding %d, %s or %% are patterns for
// FillText.
constexpr std::array kTable = {
    StringEntry{kFolderA, "A"},
    StringEntry{kFolderB, "B"},
    StringEntry{kFolderC, "C"},
    StringEntry{kFolderMusic, "MUSIC"},
    StringEntry{kFolderVoice, "Voice"},
    StringEntry{kRecorderNode, "Quillet"},
    StringEntry{kBusy, "Uploading/Downloading/Formating Now!!!"},
    StringEntry{kColumnName, "Name"},
    StringEntry{kColumnType, "Type"},
    StringEntry{kColumnSize, "Size"},
    StringEntry{kColumnDate, "Date modified"},
    StringEntry{kPercentComplete, "%d%% Complete"},
    StringEntry{kPercentCompleteOfFiles, "%d%% Complete (%d/%d)"},
    StringEntry{kItemsSelected, "%d item(s) selected"},
    StringEntry{kFormatQuestion, "All data of the recorder will be deleted.\nDo you want to continue ?\n"},
    StringEntry{kDeleteQuestion, "%d file(s) will be deleted.\nDo you want to continue ?"},
    StringEntry{kSelectionPane, " "},
    StringEntry{kFreeSpacePane, " "},
    StringEntry{kNotAFile, "Please select a file, Not directory."},
    StringEntry{kVoiceFileOnly, "Error : Please select voice file (*.QWF)"},
    StringEntry{kFileOpenFailed, "File open failed."},
    StringEntry{kTransferCancelled, "Up/Download canceled."},
    StringEntry{kBiggerThanFree, "Selected files is bigger than free memory.  ( %s over )"},
    StringEntry{kMusicFileOnly, "Error : Please select MP3 file (*.mp3) or WMA file ( *.wma)"},
    StringEntry{kOverSpace, "    ( Recorder over space : %s )"},
    StringEntry{kConverting, "Converting Now!!!"},
    StringEntry{kFreeSpace, "    ( Recorder free space : %s )"},
    StringEntry{kNewFolder, "New Folder"},
    StringEntry{kTooManyFiles, "Error : Maximum 99 files can store in each folder."},
    StringEntry{kCannotConvert, "This type of file can not be converted."},
    StringEntry{kWaveFormatUnsupported, "The converting only supports 8K/16KHz, 16bit, Mono Wave data !!"},
    StringEntry{kOverwriteQuestion, "\"%s\" already exists. It will be overwritten.\nDo you want to continue?"},
    StringEntry{kFolderD, "D"},
    StringEntry{kColumnKind, "Kind"},
    StringEntry{kChooseOne, "Choose one file."},
    StringEntry{kChooseSome, "Choose some files."},
    StringEntry{kAbout, "About Quillet"},
    StringEntry{kMp3BitRate, "MP3 File is Not Compatible Bit Rate"},
    StringEntry{kTargetExists, "\"%s\" already exists on the recorder and was not overwritten.\n"
                               "The files before it were copied; it and the files after it were not."},
    StringEntry{kRenameFailed, "\"%s\" could not be renamed to \"%s\".\n%s"},
    StringEntry{kDeleteFailed, "\"%s\" could not be deleted.\n%s"},
    StringEntry{kSwapUndoFailed, "The move could not be undone: \"%s\" is left as \"%s\".\n%s"},
    StringEntry{kFolderUnreadable, "The folder \"%s\" could not be read.\n%s"},
    StringEntry{kOwnTarget, "\"%s\" is both the source and the target."},
    StringEntry{kDamagedFile, "\"%s\" is damaged: the file is shorter than its header."},
    StringEntry{kJobNotStarted, "The job could not be started.\n%s"},
    StringEntry{kDrivesShown, "Open a PC folder first: the list shows the drives, not a folder."},
    StringEntry{kFolderInTheWay, "A folder named \"%s\" is in the way: no file of that name can be copied there.\n"
                                 "Nothing was copied."},
    StringEntry{kPatternNotDeleted, "Nothing was deleted: the name \"%s\" holds * or ?, "
                                    "which would delete other files as well."},
    StringEntry{kPlayerMissing, "The recording cannot be played: the player \"%s\" is missing."},
    StringEntry{kFolderSelected, "1 folder selected"},
    StringEntry{kFoldersSelected, "%d folders selected"},
    StringEntry{kClosingWhileConverting, "Converting \"%s\" now.\nWait until the conversion has ended, "
                                         "or cancel it, before closing."},
    StringEntry{kDeleteCancelled, "Delete canceled."},
    StringEntry{kPermanentDeleteQuestion, "%d item(s) will be deleted permanently, not moved to the Recycle Bin.\n"
                                          "Do you want to continue ?"},
    StringEntry{kRenameAsRecording, "\"%s\" is not named as the recorder names its recordings (IC_A0001.QWF ...).\n"
                                    "Rename it \"%s\" on the PC, then copy it again."},
    StringEntry{kConvertToQwfFirst, "\"%s\" is a WAVE file: the recorder's voice folders take QWF recordings.\n"
                                    "Convert it to QWF first, then copy the QWF file."},
    StringEntry{kRenameChoice, "Rename"},
    StringEntry{kConvertChoice, "Convert to QWF"},
    StringEntry{kFileProperties, "Name:\t%s\nFolder:\t%s\nSize:\t%s (%s bytes)\nType:\t%s\nKind:\t%s\nModified:\t%s"},
};

// Checks the order that lower_bound in TextOf relies on. Equal ids would still pass, and TextOf
// would then return the first of them.
static_assert(std::ranges::is_sorted(kTable, {}, &StringEntry::id));

} // namespace

std::span<const StringEntry> StringTable() { return kTable; }

std::string_view TextOf(int id)
{
    // lower_bound gives the first entry whose id is not below the one asked for. For 61209, which
    // has no entry, it lands on kFolderVoice (61210), the id check fails, and the empty view comes
    // back.
    const auto found = std::ranges::lower_bound(kTable, id, {}, &StringEntry::id);
    return found != kTable.end() && found->id == id ? found->text : std::string_view{};
}

std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    // Reserves only the pattern's length; substitutions longer than their placeholders simply grow
    // the string.
    out.reserve(pattern.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A lone % at the very end is copied as is, so "100%" stays "100%". Testing i + 1 first
        // keeps the read at ++i inside the pattern.
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        const char kind = pattern[++i];
        // Both %d and %s take the next argument as text. "%d%% Complete (%d/%d)" with "50", "2",
        // "4" gives "50% Complete (2/4)". When the arguments run out, the placeholder becomes
        // nothing, and arguments left over are never used.
        if (kind == 'd' || kind == 's') {
            if (next != args.end())
                out += *next++;
        } else if (kind == '%') {
            out += '%';
        } else {
            // Any other letter after % is kept together with its percent, so "%x" stays "%x" and
            // that letter is not read again as a placeholder start.
            out += c;
            out += kind;
        }
    }
    return out;
}

// An id with no entry gives an empty pattern, and so an empty string whatever the arguments.
std::string MessageText(int id, std::initializer_list<std::string_view> args) { return FillText(TextOf(id), args); }

} // namespace quillet::jobs
