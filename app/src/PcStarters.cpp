// The main frame's starters for what the PC side asks of it: the conversions.
#include "app/MainFrame.h"

#include "convert/Conversion.h"
#include "convert/ExportedCoder.h"
#include "document/JobWorker.h"
#include "fw/MessageBox.h"
#include "jobs/Strings.h"
#include "panes/TypeDialog.h"

#include <optional>
#include <utility>

namespace quillet {
namespace {

namespace text = jobs::text;
using convert::Direction;

// One conversion on the worker's thread, through the codec library's exports (one stream at a time).
JobBody ConversionJob(platform::FileSystem& files, convert::ConversionPaths paths,
                      std::optional<convert::QwfCoding> coding)
{
    return [&files, paths = std::move(paths), coding](jobs::ProgressSink& progress, const jobs::CancelFlag& cancel,
                                                      jobs::Prompt& prompt) {
        const auto coder = convert::MakeExportedCoder();
        const convert::ConversionContext context{files, *coder, progress, cancel, prompt};
        return coding ? convert::ConvertWaveToQwf(paths, *coding, context) : convert::ConvertQwfToWave(paths, context);
    };
}

// The quality question, asked here on the user-interface thread before any worker starts.
std::optional<convert::QwfCoding> AskQuality(HWND owner)
{
    CType quality;
    if (quality.DoModal(owner) != IDOK)
        return std::nullopt;
    return convert::CodingForType(quality.m_strType);
}

} // namespace

LRESULT CMainFrame::OnConvert(WPARAM toWave)
{
    if (dirList_.SelectedCount() != 1) {
        fw::ShowMessageBox(Handle(), text::kChooseOne);
        return 1;
    }
    const int row = dirList_.NextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return 1;
    return StartConversion(dirList_.ItemText(row, 0), toWave == 1 ? Direction::ToWave : Direction::ToQwf);
}

LRESULT CMainFrame::StartConversion(const std::string& name, convert::Direction direction)
{
    if (document_.m_convertJob.Runs()) {
        fw::ShowMessageBox(Handle(), text::kConverting);
        return 1;
    }
    // The drive list has no folder: a conversion there would work in the process's current folder.
    if (document_.m_strDirPath.empty()) {
        fw::ShowMessageBox(Handle(), text::kDrivesShown);
        return 1;
    }

    std::optional<convert::QwfCoding> coding;
    if (direction == Direction::ToQwf && convert::TargetNameFor(name, direction)) {
        coding = AskQuality(Handle());
        if (!coding)
            return 1;
    }
    auto paths = convert::PrepareConversion(document_.Files(), *jobPrompt_, document_.m_strDirPath, name, direction);
    if (!paths)
        return 1;

    // Named by its source, as closing the program while it runs tells.
    std::vector<std::string> names{paths->source};
    const bool started = document_.m_convertJob.Begin({JobKind::Conversion, 0, std::move(names)}, *jobPrompt_,
                                                      ConversionJob(document_.Files(), std::move(*paths), coding));
    return started ? 0 : 1;
}

} // namespace quillet
