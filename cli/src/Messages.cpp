#include "Messages.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "jobs/Strings.h"

namespace quillet::cli {
namespace {

namespace text = jobs::text;

struct PlainEntry {
    int id;
    std::string_view text;
};

// Reports whose window text carries no value but the file's name.
constexpr std::array kPlainTexts = {
    PlainEntry{text::kNotAFile, "not a file (a folder, or empty)"},
    PlainEntry{text::kVoiceFileOnly, "a voice folder takes QWF recordings only (MP3 on recorders from model 7781)"},
    PlainEntry{text::kFileOpenFailed, "cannot be read or written"},
    PlainEntry{text::kTransferCancelled, "cancelled"},
    PlainEntry{text::kMusicFileOnly, "the MUSIC folder takes MP3 and WMA files only"},
    PlainEntry{text::kTooManyFiles, "a recorder folder holds at most 99 files"},
    PlainEntry{text::kCannotConvert, "not a QWF recording that can be decoded"},
    PlainEntry{text::kWaveFormatUnsupported, "only 16-bit mono WAVE files of 8000 or 16000 Hz can be coded"},
    PlainEntry{text::kMp3BitRate, "the recorder does not play MP3 files of this bit rate"},
    // Told with the file they are about, which their window texts name again.
    PlainEntry{text::kTargetExists, "exists on the recorder and was kept; it and the files after it were not copied"},
    PlainEntry{text::kOwnTarget, "is both the source and the target"},
    PlainEntry{text::kDamagedFile, "damaged: the file is shorter than its header"},
    PlainEntry{text::kFolderInTheWay, "a folder of that name is in the way; nothing was copied"},
};

// A message box text on one line: its line breaks as spaces, runs of spaces
// and the exclamation marks of the window's style dropped.
std::string OneLine(const std::string& windowText)
{
    std::string line;
    for (const char c : windowText) {
        const char shown = c == '\n' || c == '\r' ? ' ' : c;
        if (shown == '!' || (shown == ' ' && (line.empty() || line.back() == ' ')))
            continue;
        line += shown;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

} // namespace

std::string PlainText(int stringId, const std::string& windowText)
{
    if (stringId == text::kLiteral && windowText == text::kCanNotDownload)
        return "the recorder takes QWF recordings named IC_A to IC_D, and MP3 and WMA files";
    const auto found = std::ranges::find(kPlainTexts, stringId, &PlainEntry::id);
    return found != kPlainTexts.end() ? std::string(found->text) : OneLine(windowText);
}

std::string FailureText(int stringId, const std::string& windowText, const jobs::FailureDetail& detail)
{
    const std::string plain = PlainText(stringId, windowText);
    if (detail.path.empty())
        return plain;
    return detail.path + ": " + (detail.error ? detail.error.message() : plain);
}

} // namespace quillet::cli
