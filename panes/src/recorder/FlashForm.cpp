#include "panes/FlashForm.h"

#include "document/Messages.h"
#include "document/resource.h"
#include "fw/MessageBox.h"
#include "jobs/Strings.h"
#include "MainFrameOf.h"
#include "panes/ToolbarButtons.h"

#include <iterator>

namespace quillet {
namespace {

constexpr ToolbarButton kButtons[] = {
    {IDC_FLASHBTN, IDB_FLASHBTN, false},     {IDC_FORMAT, IDB_FORMAT, true},
    {IDC_RECORDER_DELETE, IDB_DELETE, true}, {IDC_CANCEL_JOB, IDB_CANCEL, true},
    {IDC_COPY_TO_PC, IDB_COPY_TO_PC, true},  {IDC_COPY_TO_RECORDER, IDB_COPY_TO_RECORDER, true},
    {IDC_LIST_UP, IDB_LIST_UP, true},        {IDC_LIST_DOWN, IDB_LIST_DOWN, true},
};
static_assert(std::size(kButtons) == CFlashForm::kButtonCount);

namespace text = jobs::text;

} // namespace

CFlashForm::CFlashForm(CFerrowDoc& document) : FormView(IDD_FLASHFORM), DocumentView(document) {}

void CFlashForm::OnInitialUpdate()
{
    SetUpToolbarButtons(Handle(), kButtons, buttons_);
    totalBar_.Attach(Item(IDC_TOTAL_BAR));
    currentBar_.Attach(Item(IDC_CURRENT_BAR));
}

LRESULT CFlashForm::EnableButtons(int enable)
{
    if (enable == lastEnable_)
        return 1;
    lastEnable_ = enable;
    for (const auto& button : kButtons)
        if (button.controlId != IDC_CANCEL_JOB)
            ::EnableWindow(Item(button.controlId), enable != 0);
    // A running job keeps its Cancel, whatever the recorder does meanwhile.
    if (!document_.JobRuns())
        ::EnableWindow(Item(IDC_CANCEL_JOB), FALSE);
    return 0;
}

void CFlashForm::SetButtonState(bool enable, bool noCancel)
{
    for (const auto& button : kButtons)
        if (button.controlId != IDC_FLASHBTN && button.controlId != IDC_CANCEL_JOB)
            ::EnableWindow(Item(button.controlId), enable);
    ::EnableWindow(Item(IDC_CANCEL_JOB), !enable && !noCancel);
}

void CFlashForm::JobBegins() { SetButtonState(false, false); }

void CFlashForm::JobEnded()
{
    // Either job may end while the other runs: the busy state and Cancel stay with the other.
    if (document_.JobRuns()) {
        SetButtonState(false, false);
        return;
    }
    // A recorder pulled out during the job leaves its buttons off until one is there again.
    const bool recorder = document_.HasRecorder();
    SetButtonState(recorder, !recorder);
}

void CFlashForm::SetBar(CTextProgressCtrl& bar, int pos, const std::string& text)
{
    bar.SetPos(pos);
    bar.SetText(text);
}

void CFlashForm::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) const
{
    ::SendMessageW(MainFrameOf(Handle()), message, wParam, lParam);
}

void CFlashForm::SetStatusText(const std::string& text)
{
    SendToFrame(UM_STATUS_ICON, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

namespace {

std::string Percent(int percent) { return jobs::MessageText(text::kPercentComplete, {std::to_string(percent)}); }

std::string PercentOfFiles(int percent, int file, int count)
{
    return jobs::MessageText(text::kPercentCompleteOfFiles,
                             {std::to_string(percent), std::to_string(file), std::to_string(count)});
}

} // namespace

void CFlashForm::OnCopyProgress(const jobs::JobProgress& progress)
{
    const int count = progress.count;
    const int index = progress.index;
    const auto value = static_cast<int>(progress.value);
    if (progress.phase == jobs::ProgressPhase::Start) {
        JobBegins();
        currentBar_.SetRange(0, 100);
        SetBar(currentBar_, 0, Percent(0));
        if (index != 0) {
            SetBar(totalBar_, index, PercentOfFiles(count ? index * 100 / count : 0, index + 1, count));
        } else if (value != 0) {
            totalBar_.SetRange(0, value);
            SetBar(totalBar_, 0, PercentOfFiles(0, 1, count));
        }
        SetStatusText(document_.m_recorderJob.Name(index));
        return;
    }
    SetBar(currentBar_, value, Percent(value));
    if (value == 0)
        SetBar(totalBar_, index, PercentOfFiles(count ? index * 100 / count : 0, index + 1, count));
}

void CFlashForm::OnDeleteProgress(const jobs::JobProgress& progress)
{
    const int count = progress.count;
    const auto value = static_cast<int>(progress.value);
    if (progress.phase == jobs::ProgressPhase::Start) {
        // The cancel flag stays as it is: a Cancel pressed before this report still counts.
        JobBegins();
        currentBar_.SetRange(0, value);
        SetBar(currentBar_, 0, PercentOfFiles(0, 0, count));
        return;
    }
    const int done = value + 1;
    SetStatusText(document_.m_recorderJob.Name(value));
    SetBar(currentBar_, done, PercentOfFiles(count ? done * 100 / count : 0, done, count));
}

void CFlashForm::OnConvertProgress(const jobs::JobProgress& progress)
{
    const auto value = static_cast<int>(progress.value);
    if (progress.phase == jobs::ProgressPhase::Start) {
        JobBegins();
        currentBar_.SetRange(0, 100);
        SetBar(currentBar_, 0, Percent(0));
        return;
    }
    SetBar(currentBar_, value, Percent(value));
}

void CFlashForm::OnJobEnded(JobKind job, jobs::EndCode endCode)
{
    switch (job) {
    case JobKind::Copy:
        JobEnded();
        SetBar(currentBar_, 0, "");
        SetBar(totalBar_, 0, "");
        break;
    case JobKind::Delete:
        JobEnded();
        if (endCode == jobs::EndCode::Cancelled)
            fw::ShowMessageBox(MainFrameOf(Handle()), text::kDeleteCancelled);
        SetBar(currentBar_, 0, "");
        break;
    case JobKind::Conversion:
        SetBar(currentBar_, 0, "");
        JobEnded();
        break;
    }
}

bool CFlashForm::OnCommand(UINT id, UINT, HWND, LRESULT& result)
{
    result = 0;
    switch (id) {
    case IDC_COPY_TO_RECORDER:
        SendToFrame(UM_COPY_TO_RECORDER);
        return true;
    case IDC_COPY_TO_PC:
        SendToFrame(UM_COPY_TO_PC);
        return true;
    case IDC_FORMAT:
        if (document_.m_recorderJob.Runs())
            fw::ShowMessageBox(MainFrameOf(Handle()), text::kBusy, MB_ICONERROR);
        else
            SendToFrame(UM_FORMAT);
        return true;
    case IDC_LIST_UP:
    case IDC_LIST_DOWN:
        SendToFrame(UM_MOVE_ITEM, id == IDC_LIST_UP ? 1 : 0);
        return true;
    case IDC_CANCEL_JOB:
        document_.CancelJobs();
        return true;
    case IDC_RECORDER_DELETE:
        SendToFrame(UM_DELETE);
        return true;
    default:
        return false;
    }
}

void CFlashForm::OnUpdate(DocumentView*, UpdateHint hint, const HintData& data)
{
    switch (hint) {
    case UpdateHint::RecorderFolderShown:
        if (!document_.HasRecorder())
            Post(UM_ENABLE_BUTTONS, 0, 0);
        break;
    case UpdateHint::RecorderListFilled:
        EnableButtons(1);
        Post(UM_SELECTION_BUTTONS, 1, 0);
        break;
    case UpdateHint::JobProgress:
        if (data.job == JobKind::Copy)
            OnCopyProgress(data.progress);
        else if (data.job == JobKind::Delete)
            OnDeleteProgress(data.progress);
        else
            OnConvertProgress(data.progress);
        break;
    case UpdateHint::JobEnded:
        OnJobEnded(data.job, data.endCode);
        break;
    default:
        break;
    }
}

LRESULT CFlashForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_ENABLE_BUTTONS:
        return EnableButtons(static_cast<int>(wParam));
    case UM_SELECTION_BUTTONS:
        // A list refilled while a job runs leaves the running state as it is.
        if (!document_.JobRuns())
            SetButtonState(wParam != 0, lParam != 0);
        return 0;
    default:
        return FormView::WindowProc(message, wParam, lParam);
    }
}

} // namespace quillet
