/*
 * Drives the recorder pane's toolbar and its two progress bars from the messages that running jobs
 * send. Copy, delete and convert jobs each report through their own message, with a phase in
 * wParam: 0 when the job starts, 1 for progress and 2 when it ends. Starts and ends go through
 * JobBegins and JobEnded, which share the document's busy flag and keep Cancel enabled while any
 * job runs. Most button commands are passed on to the main frame as messages. Cancel only raises
 * the document's cancel flag.
 */
#include "panes/FlashForm.h"

#include "document/FerrowDoc.h"
#include "document/Messages.h"
#include "document/resource.h"
#include "fw/MessageBox.h"
#include "jobs/Strings.h"
#include "MainFrameOf.h"
#include "panes/DirList.h"
#include "panes/FlashList.h"
#include "panes/ToolbarButtons.h"

#include <iterator>

namespace quillet {
namespace {

// Every loop over the buttons walks this table, and Cancel and the flash button are picked out of
// it by control id.
constexpr ToolbarButton kButtons[] = {
    {IDC_FLASHBTN, IDB_FLASHBTN, false},     {IDC_FORMAT, IDB_FORMAT, true},
    {IDC_RECORDER_DELETE, IDB_DELETE, true}, {IDC_CANCEL_JOB, IDB_CANCEL, true},
    {IDC_COPY_TO_PC, IDB_COPY_TO_PC, true},  {IDC_COPY_TO_RECORDER, IDB_COPY_TO_RECORDER, true},
    {IDC_LIST_UP, IDB_LIST_UP, true},        {IDC_LIST_DOWN, IDB_LIST_DOWN, true},
};
// Ties the table's length to kButtonCount, so adding a button means changing both.
static_assert(std::size(kButtons) == CFlashForm::kButtonCount);

namespace text = jobs::text;

} // namespace

CFlashForm::CFlashForm(CFerrowDoc& document) : FormView(IDD_FLASHFORM), document_(document) {}

void CFlashForm::OnInitialUpdate()
{
    document_.m_pFlashForm = this;
    SetUpToolbarButtons(Handle(), kButtons, buttons_);
    totalBar_.Attach(Item(IDC_TOTAL_BAR));
    currentBar_.Attach(Item(IDC_CURRENT_BAR));
}

// Returns 1 and touches nothing when the state is unchanged, and 0 after applying a new one.
// Cancel is left out of the loop because it follows the job, not the recorder.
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

// The other buttons switch together, and Cancel takes the opposite state unless noCancel holds it
// off. For example, (false, false) turns the buttons off and Cancel on, as during a job, while any
// call with enable true turns Cancel off.
void CFlashForm::SetButtonState(bool enable, bool noCancel)
{
    for (const auto& button : kButtons)
        if (button.controlId != IDC_FLASHBTN && button.controlId != IDC_CANCEL_JOB)
            ::EnableWindow(Item(button.controlId), enable);
    ::EnableWindow(Item(IDC_CANCEL_JOB), !enable && !noCancel);
}

void CFlashForm::JobBegins()
{
    document_.m_bBusy = 1;
    SetButtonState(false, false);
}

void CFlashForm::JobEnded()
{
    // Either job may end while the other runs: the busy state and Cancel stay with the other.
    if (document_.JobRuns()) {
        SetButtonState(false, false);
        return;
    }
    document_.m_bBusy = 0;
    // A recorder pulled out during the job leaves its buttons off until one is there again.
    const bool recorder = document_.HasRecorder();
    // With a recorder, (true, false) enables the buttons and turns Cancel off. Without one,
    // (false, true) leaves every button off, Cancel included.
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
    // The frame gets a pointer into the string. SendMessageW returns only after the frame has
    // handled it, so the string is still alive while it is read.
    SendToFrame(UM_STATUS_ICON, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

namespace {

std::string Percent(int percent) { return jobs::MessageText(text::kPercentComplete, {std::to_string(percent)}); }

std::string PercentOfFiles(int percent, int file, int count)
{
    return jobs::MessageText(text::kPercentCompleteOfFiles,
                             {std::to_string(percent), std::to_string(file), std::to_string(count)});
}

// The name of job file `index`, or nothing for an index the job has no name for.
std::string JobName(const CFerrowDoc& document, int index)
{
    // A negative index, or one past the end, gives an empty status text.
    if (index < 0 || static_cast<size_t>(index) >= document.m_arrJobNames.size())
        return {};
    return document.m_arrJobNames[static_cast<size_t>(index)];
}

} // namespace

// The document's job index is zero-based, since it is shown as index + 1, and count is the number
// of files. At phase 1, value is the current file's percent.
void CFlashForm::OnCopyProgress(WPARAM phase, LPARAM value)
{
    const int count = document_.m_nJobCount;
    const int index = document_.m_nJobIndex;
    switch (phase) {
    case 0:
        JobBegins();
        currentBar_.SetRange(0, 100);
        SetBar(currentBar_, 0, Percent(0));
        // A start with a nonzero index continues a job with several files. For example, index 2
        // with count 5 gives 2*100/5 = 40% and "file 3 of 5". A count of 0 gives 0% instead of
        // dividing by zero.
        if (index != 0) {
            SetBar(totalBar_, index, PercentOfFiles(count ? index * 100 / count : 0, index + 1, count));
        } else if (value != 0) {
            totalBar_.SetRange(0, static_cast<int>(value));
            SetBar(totalBar_, 0, PercentOfFiles(0, 1, count));
        }
        SetStatusText(JobName(document_, index));
        break;
    case 1:
        SetBar(currentBar_, static_cast<int>(value), Percent(static_cast<int>(value)));
        // A zero percent marks a new file, so the total bar catches up with the index there.
        if (value == 0)
            SetBar(totalBar_, index, PercentOfFiles(count ? index * 100 / count : 0, index + 1, count));
        break;
    case 2:
        // The recorder job handle is released before JobEnded runs.
        document_.m_hRecorderJob.reset();
        JobEnded();
        SetBar(currentBar_, 0, "");
        SetBar(totalBar_, 0, "");
        // Both lists are refreshed by posting, so they refill after this report is handled rather
        // than inside it.
        if (document_.m_pFlashList)
            document_.m_pFlashList->Post(UM_REFRESH_LIST);
        if (document_.m_pDirList)
            document_.m_pDirList->Post(UM_REFRESH_LIST);
        break;
    default:
        break;
    }
}

// Here value gives the bar's range at phase 0, the zero-based index of the file reached at phase
// 1, and the end code at phase 2.
void CFlashForm::OnDeleteProgress(WPARAM phase, LPARAM value)
{
    const int count = document_.m_nJobCount;
    switch (phase) {
    case 0:
        // The cancel flag stays as it is: a Cancel pressed before this report still counts.
        JobBegins();
        currentBar_.SetRange(0, static_cast<int>(value));
        SetBar(currentBar_, 0, PercentOfFiles(0, 0, count));
        break;
    case 1: {
        // For example, value 1 with count 4 gives done 2, so 2*100/4 = 50% and "2 of 4".
        const int done = static_cast<int>(value) + 1;
        SetStatusText(JobName(document_, static_cast<int>(value)));
        SetBar(currentBar_, done, PercentOfFiles(count ? done * 100 / count : 0, done, count));
        break;
    }
    case 2:
        document_.m_hRecorderJob.reset();
        JobEnded();
        // Only a cancelled delete is reported to the user. Any other end code closes silently.
        if (value == static_cast<LPARAM>(jobs::EndCode::Cancelled))
            fw::ShowMessageBox(MainFrameOf(Handle()), text::kDeleteCancelled);
        SetBar(currentBar_, 0, "");
        // The list is refreshed by sending, not posting, so it is refilled before this handler
        // returns.
        if (document_.m_pFlashList)
            document_.m_pFlashList->Send(UM_REFRESH_LIST);
        break;
    default:
        break;
    }
}

// The percent comes by pointer in lParam, and a null pointer reads as 0.
void CFlashForm::OnConvertProgress(WPARAM phase, const std::int32_t* percent)
{
    const int value = percent ? *percent : 0;
    switch (phase) {
    case 0:
        JobBegins();
        currentBar_.SetRange(0, 100);
        SetBar(currentBar_, 0, Percent(0));
        break;
    case 1:
        SetBar(currentBar_, value, Percent(value));
        break;
    case 2:
        // Unlike copy and delete, the bar is cleared and the folder list refreshed first, and
        // JobEnded comes last.
        document_.m_hConvertJob.reset();
        SetBar(currentBar_, 0, "");
        if (document_.m_pDirList)
            document_.m_pDirList->Send(UM_REFRESH_LIST);
        JobEnded();
        break;
    default:
        break;
    }
}

bool CFlashForm::OnCommand(UINT id, UINT, HWND, LRESULT& result)
{
    // result is cleared for every id. Unknown ids return false, so the caller's default handling
    // runs.
    result = 0;
    switch (id) {
    case IDC_COPY_TO_RECORDER:
        SendToFrame(UM_COPY_TO_RECORDER);
        return true;
    case IDC_COPY_TO_PC:
        SendToFrame(UM_COPY_TO_PC);
        return true;
    case IDC_FORMAT:
        // Format is refused with an error box while a recorder job handle is held.
        if (document_.m_hRecorderJob)
            fw::ShowMessageBox(MainFrameOf(Handle()), text::kBusy, MB_ICONERROR);
        else
            SendToFrame(UM_FORMAT);
        return true;
    case IDC_LIST_UP:
    case IDC_LIST_DOWN:
        // wParam 1 means up and 0 means down, the same as the list's Ctrl+arrow keys.
        SendToFrame(UM_MOVE_ITEM, id == IDC_LIST_UP ? 1 : 0);
        return true;
    case IDC_CANCEL_JOB:
        // The running job is not stopped here. It is left to read the flag, and its end report
        // restores the buttons.
        document_.m_bCancel = true;
        return true;
    case IDC_RECORDER_DELETE:
        // The button acts as a Delete key press on the list, so the button and the key share one
        // path to the frame's UM_DELETE.
        if (document_.m_pFlashList)
            document_.m_pFlashList->Send(WM_KEYDOWN, VK_DELETE, 0);
        return true;
    default:
        return false;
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
    case UM_COPY_PROGRESS:
        OnCopyProgress(wParam, lParam);
        return 0;
    case UM_DELETE_PROGRESS:
        OnDeleteProgress(wParam, lParam);
        return 0;
    case UM_CONVERT_PROGRESS:
        OnConvertProgress(wParam, reinterpret_cast<const std::int32_t*>(lParam));
        return 0;
    default:
        return FormView::WindowProc(message, wParam, lParam);
    }
}

} // namespace quillet
