// The recorder side's requests to the frame: thin adapters that check on the user-interface
// thread, ask their questions there, and hand the engine's job, with copies of everything it
// needs, to one worker thread.
#include "app/MainFrame.h"

#include "fw/MessageBox.h"
#include "jobs/FileNames.h"
#include "jobs/Strings.h"
#include "recorder/DeleteJob.h"
#include "recorder/RecorderFolders.h"
#include "recorder/Reorder.h"
#include "recorder/Transfer.h"

#include <functional>
#include <utility>

namespace quillet {
namespace {

namespace text = jobs::text;

void Tell(jobs::Prompt& prompt, int id, jobs::Icon icon = jobs::Icon::None)
{
    prompt.tell(id, jobs::MessageText(id), icon);
}

// Shows a refused file's mend as the box's choice and hands the file to the mender when taken.
class ChoiceBoxMendOffer final : public recorder::MendOffer {
public:
    using Mender = std::function<void(const recorder::MendableFile&)>;
    ChoiceBoxMendOffer(HWND owner, Mender mender) : owner_(owner), mender_(std::move(mender)) {}

    void offer(const std::string& text, const recorder::MendableFile& file) override
    {
        const bool rename = file.mend == recorder::MendableFile::Mend::RenameAsRecording;
        const std::string choice = jobs::MessageText(rename ? text::kRenameChoice : text::kConvertChoice);
        if (fw::ShowChoiceBox(owner_, text, choice) == IDOK)
            mender_(file);
    }

private:
    HWND owner_;
    Mender mender_;
};

} // namespace

std::optional<char> CMainFrame::RecorderForJob(const std::vector<std::string>& selection)
{
    const auto drive = static_cast<char>(document_.m_cDrive.load());
    if (!recorder::IsDrive(drive))
        return std::nullopt;
    if (selection.empty()) {
        Tell(*jobPrompt_, text::kChooseSome);
        return std::nullopt;
    }
    if (document_.m_recorderJob.Runs()) {
        Tell(*jobPrompt_, text::kBusy, jobs::Icon::Error);
        return std::nullopt;
    }
    return drive;
}

LRESULT CMainFrame::StartRecorderJob(JobKind kind, char drive, std::vector<std::string> names, JobBody body)
{
    return document_.m_recorderJob.Begin({kind, drive, std::move(names)}, *jobPrompt_, std::move(body)) ? 0 : 1;
}

LRESULT CMainFrame::OnCopyToPc()
{
    const std::vector<std::string> names = flashList_.SelectedNames();
    const auto drive = RecorderForJob(names);
    if (!drive)
        return 1;
    // Without a PC folder the PC list shows the drives: there is nowhere to copy to.
    if (document_.m_strDirPath.empty()) {
        Tell(*jobPrompt_, text::kDrivesShown);
        return 1;
    }
    const recorder::DownloadRequest request{recorder::RecorderLayout::ForDrive(*drive), document_.m_nFlashFolder, names,
                                            document_.m_strDirPath};
    platform::FileSystem& files = document_.Files();
    if (!recorder::ConfirmDownloadTargets(files, request, *jobPrompt_))
        return 1;
    return StartRecorderJob(
        JobKind::Copy, *drive, names,
        [&files, request](jobs::ProgressSink& sink, const jobs::CancelFlag& cancel, jobs::Prompt& prompt) {
            return recorder::Download(files, request, sink, cancel, prompt);
        });
}

LRESULT CMainFrame::OnCopyToRecorder()
{
    std::vector<std::string> names;
    for (const int row : dirList_.SelectedRows())
        names.push_back(dirList_.ItemText(row, 0));
    const auto drive = RecorderForJob(names);
    if (!drive)
        return 1;
    platform::FileSystem& files = document_.Files();
    const auto layout = recorder::RecorderLayout::ForDrive(*drive);
    ChoiceBoxMendOffer mendOffer(Handle(), [this](const recorder::MendableFile& file) { MendUploadFile(file); });
    // The folder as it is now: recordings are numbered on from its last one.
    const recorder::UploadRequest request{
        .recorder = layout,
        .folderIndex = document_.m_nFlashFolder,
        .productNumber = document_.m_nProductNumber,
        .pcFolder = document_.m_strDirPath,
        .names = names,
        .recorderFiles = recorder::ListRecorderFolder(files, layout, document_.m_nFlashFolder).value,
        .recorderFreeBytes = document_.m_nFlashFree,
        .mendOffer = &mendOffer};
    auto plan = recorder::PlanUpload(files, request, *jobPrompt_);
    if (!plan)
        return 1;
    // The recorder's names are upper case.
    std::vector<std::string> jobNames;
    for (const std::string& name : names)
        jobNames.push_back(jobs::ToUpper(name));
    return StartRecorderJob(JobKind::Copy, *drive, std::move(jobNames),
                            [&files, plan = std::move(*plan)](jobs::ProgressSink& sink, const jobs::CancelFlag& cancel,
                                                              jobs::Prompt& prompt) {
                                return recorder::Upload(files, plan, sink, cancel, prompt);
                            });
}

void CMainFrame::MendUploadFile(const recorder::MendableFile& file)
{
    if (file.mend == recorder::MendableFile::Mend::ConvertToQwf)
        StartConversion(file.name, convert::Direction::ToQwf);
    else
        dirList_.RenameFile(file.name, file.recorderName);
}

LRESULT CMainFrame::OnDelete()
{
    const std::vector<std::string> names = flashList_.SelectedNames();
    const auto drive = RecorderForJob(names);
    if (!drive)
        return 1;
    const recorder::DeleteRequest request{recorder::RecorderLayout::ForDrive(*drive), document_.m_nFlashFolder, names};
    if (!recorder::ConfirmDelete(request, *jobPrompt_))
        return 1;
    platform::FileSystem& files = document_.Files();
    return StartRecorderJob(
        JobKind::Delete, *drive, names,
        [&files, request](jobs::ProgressSink& sink, const jobs::CancelFlag& cancel, jobs::Prompt& prompt) {
            return recorder::DeleteAndRenumber(files, request, sink, cancel, prompt);
        });
}

LRESULT CMainFrame::OnMoveItem(bool up)
{
    const std::vector<std::string> names = flashList_.SelectedNames();
    if (names.size() != 1) {
        Tell(*jobPrompt_, text::kChooseOne);
        return 1;
    }
    if (document_.m_recorderJob.Runs()) {
        Tell(*jobPrompt_, text::kBusy, jobs::Icon::Error);
        return 1;
    }
    const auto drive = static_cast<char>(document_.m_cDrive.load());
    if (!recorder::IsDrive(drive))
        return 1;
    const recorder::ReorderRequest request{recorder::RecorderLayout::ForDrive(drive), document_.m_nFlashFolder,
                                           names.front(),
                                           up ? recorder::MoveDirection::Up : recorder::MoveDirection::Down};
    const recorder::ReorderResult result = recorder::Reorder(document_.Files(), request, *jobPrompt_);
    if (result.outcome == recorder::ReorderOutcome::NotMoved)
        return 1;
    // A failed move was undone, but the list shows what is on the recorder now either way.
    document_.UpdateAllViews(nullptr, UpdateHint::RecorderFolderChanged);
    if (result.outcome != recorder::ReorderOutcome::Moved)
        return 1;
    // The moved recording stays selected: another press moves it on.
    flashList_.SelectOnly(result.movedName);
    return 0;
}

LRESULT CMainFrame::OnFormat()
{
    // The recorder is taken before the question: the format goes to this drive or nowhere.
    const auto drive = static_cast<char>(document_.m_cDrive.load());
    if (!recorder::IsDrive(drive))
        return 1;
    if (document_.m_recorderJob.Runs()) {
        Tell(*jobPrompt_, text::kBusy, jobs::Icon::Error);
        return 1;
    }
    if (!jobs::Agreed(
            jobPrompt_->ask(text::kFormatQuestion, jobs::MessageText(text::kFormatQuestion), jobs::Buttons::OkCancel)))
        return 1;
    // The recorder may have changed or left while the question was open.
    if (document_.m_cDrive.load() != drive)
        return 1;
    const std::int32_t product = document_.m_nProductNumber;
    if (document_.Shell().FormatDrive(Handle(), drive) && document_.m_cDrive.load() == drive)
        recorder::CreateRecorderFolders(document_.Files(), recorder::RecorderLayout::ForDrive(drive), product);
    document_.UpdateAllViews(nullptr, UpdateHint::RecorderFolderChanged);
    return 0;
}

} // namespace quillet
