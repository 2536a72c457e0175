/*
 * Runs the PC pane's form: a row of toolbar buttons and a file-type filter combo box, whose choice
 * is kept in the document's m_strFilter. UpdateData copies the filter between the combo and the
 * document in either direction. Button clicks become one of three things: update hints the
 * document passes to its other views, a UM_CONVERT or About command posted to the top-level
 * window, or opening the manual.
 */
#include "panes/DirForm.h"

#include "document/FerrowDoc.h"
#include "document/Messages.h"
#include "document/resource.h"
#include "fw/ProgramFolder.h"
#include "fw/Unicode.h"
#include "panes/ToolbarButtons.h"
#include "services/ShellServices.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace quillet {
namespace {

constexpr ToolbarButton kButtons[] = {
    {IDC_DIRBTN, IDB_DIRBTN, false},   {IDC_UP_FOLDER, IDB_UP_FOLDER, true}, {IDC_NEW_FOLDER, IDB_NEW_FOLDER, true},
    {IDC_PC_DELETE, IDB_DELETE, true}, {IDC_PC_REFRESH, IDB_REFRESH, true},  {IDC_TO_WAVE, IDB_TO_WAVE, true},
    {IDC_TO_QWF, IDB_TO_QWF, true},    {IDC_PLAY, IDB_PLAY, true},           {IDC_EMAIL, IDB_EMAIL, true},
    {IDC_HELP_BUTTON, IDB_HELP, true}, {IDC_ABOUT, IDB_ABOUT, true},
};
// Fails the build if the button table and CDirForm::kButtonCount differ in length.
static_assert(std::size(kButtons) == CDirForm::kButtonCount);

// These are the combo's entries in order; RestoreFilter accepts only these exact texts.
constexpr const char* kFilters[] = {"*.*", "*.mp3", "*.wma", "*.wav", "*.qwf"};

LRESULT SendText(HWND combo, UINT message, WPARAM wParam, std::string_view text)
{
    // The UTF-16 temporary lives until the end of the full expression, so its pointer stays valid
    // through the synchronous send.
    return ::SendMessageW(combo, message, wParam, reinterpret_cast<LPARAM>(fw::Utf16(text).c_str()));
}

} // namespace

CDirForm::CDirForm(CFerrowDoc& document) : FormView(IDD_DIRFORM), document_(document) {}

void CDirForm::OnInitialUpdate()
{
    SetUpToolbarButtons(Handle(), kButtons, buttons_);
    for (const char* filter : kFilters)
        SendText(Item(IDC_TYPE_FILTER), CB_ADDSTRING, 0, filter);
    // Selects the document's current filter in the newly filled combo.
    UpdateData(false);
}

void CDirForm::RestoreFilter(const std::string& stored)
{
    // The text ends up in a search pattern: outside values must not reach other folders.
    const bool isEntry = std::find(std::begin(kFilters), std::end(kFilters), stored) != std::end(kFilters);
    // For example, a stored "*.mp3" is kept, while "*.MP3" or "..\*" becomes "*".
    document_.m_strFilter = isEntry ? stored : "*";
    UpdateData(false);
}

void CDirForm::UpdateData(bool saveAndValidate)
{
    HWND combo = Item(IDC_TYPE_FILTER);
    if (saveAndValidate) {
        // With no entry selected, CB_GETCURSEL gives -1 and the document keeps its filter.
        const int selected = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
        if (selected < 0)
            return;
        const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
        // One extra character is needed for the terminator that CB_GETLBTEXT writes; the string is
        // cut back to the text length afterwards.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length));
        document_.m_strFilter = fw::Utf8(text);
    } else {
        // Selects the first entry that begins with the filter text, case aside, searching the
        // whole list. If no entry begins with it, the current selection stays.
        SendText(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), document_.m_strFilter);
    }
}

void CDirForm::PostToFrame(UINT message, WPARAM wParam) const
{
    ::PostMessageW(::GetAncestor(Handle(), GA_ROOT), message, wParam, 0);
}

void CDirForm::Tell(UpdateHint hint, const HintData& data) { document_.UpdateAllViews(nullptr, hint, data); }

bool CDirForm::OnCommand(UINT id, UINT code, HWND, LRESULT& result)
{
    if (id == IDC_TYPE_FILTER) {
        if (code == CBN_SELCHANGE) {
            UpdateData(true);
            Tell(UpdateHint::PcFilterChanged);
        }
        // Every other notification from the combo is reported as handled too.
        result = 0;
        return true;
    }
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_UP_FOLDER:
        Tell(UpdateHint::PcFolderUp);
        break;
    case IDC_NEW_FOLDER:
    case IDC_PC_DELETE:
    case IDC_PLAY:
    case IDC_EMAIL:
        // The command id travels in the hint, and the list view carries it out in its OnCommand.
        Tell(UpdateHint::PcListCommand, HintData::Command(static_cast<int>(id)));
        break;
    case IDC_TO_WAVE:
    case IDC_TO_QWF:
        // The frame asks the quality of a QWF file itself, once, after its checks.
        UpdateData(true);
        // wParam is 1 for the WAV button and 0 for the QWF one. The filter is saved first, so the
        // document holds the combo's choice before the message is handled.
        PostToFrame(UM_CONVERT, id == IDC_TO_WAVE ? 1 : 0);
        break;
    case IDC_PC_REFRESH:
        Tell(UpdateHint::ListsRefresh);
        break;
    case IDC_HELP_BUTTON:
        // The manual is looked for in the program's own folder.
        document_.Shell().OpenManual(fw::ProgramFolder() + "SoftwareManual.pdf");
        break;
    case IDC_ABOUT:
        PostToFrame(WM_COMMAND, ID_APP_ABOUT);
        break;
    default:
        return false;
    }
    result = 0;
    return true;
}

} // namespace quillet
