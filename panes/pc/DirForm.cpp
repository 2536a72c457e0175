/*
 * Runs the PC pane's form: a row of toolbar buttons and a combo box of file-type patterns. On its
 * first update it registers itself with the document, sets up the buttons, fills the combo and
 * selects the stored pattern. Picking another pattern copies the chosen text into m_strFilter and
 * asks the document's directory list, when there is one, to refresh. The About button passes
 * ID_APP_ABOUT on to the top-level window.
 */
#include "panes/DirForm.h"

#include "document/FerrowDoc.h"
#include "document/Messages.h"
#include "document/resource.h"
#include "panes/DirViews.h"
#include "panes/ToolbarButtons.h"

namespace quillet {
namespace {

constexpr ToolbarButton kButtons[] = {
    {IDC_DIRBTN, IDB_DIRBTN, false},   {IDC_UP_FOLDER, IDB_UP_FOLDER, true}, {IDC_NEW_FOLDER, IDB_NEW_FOLDER, true},
    {IDC_PC_DELETE, IDB_DELETE, true}, {IDC_PC_REFRESH, IDB_REFRESH, true},  {IDC_TO_WAVE, IDB_TO_WAVE, true},
    {IDC_TO_QWF, IDB_TO_QWF, true},    {IDC_PLAY, IDB_PLAY, true},           {IDC_EMAIL, IDB_EMAIL, true},
    {IDC_HELP_BUTTON, IDB_HELP, true}, {IDC_ABOUT, IDB_ABOUT, true},
};
// Keeps this table and the class's button array the same length, since SetUpToolbarButtons fills
// buttons_ from it.
static_assert(std::size(kButtons) == CDirForm::kButtonCount);

constexpr const char* kFilters[] = {"*.*", "*.mp3", "*.wma", "*.wav", "*.qwf"};

} // namespace

CDirForm::CDirForm(CFerrowDoc& document) : FormView(IDD_DIRFORM), document_(document) {}

void CDirForm::OnInitialUpdate()
{
    // Other panes reach this form through the document, so the pointer is set before anything else
    // here.
    document_.m_pDirForm = this;
    SetUpToolbarButtons(Handle(), kButtons, buttons_);
    for (const char* filter : kFilters)
        ::SendMessageA(Item(IDC_TYPE_FILTER), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter));
    // Selecting from m_strFilter comes last, because the combo has no items to match until the
    // loop above has added them.
    UpdateData(false);
}

void CDirForm::UpdateData(bool saveAndValidate)
{
    HWND combo = Item(IDC_TYPE_FILTER);
    if (saveAndValidate) {
        // With no selection (CB_ERR, -1), m_strFilter keeps its old value.
        const int selected = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
        if (selected < 0)
            return;
        const auto length = ::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
        // One extra character for the terminator that CB_GETLBTEXT writes, dropped again by the
        // resize: "*.mp3" has length 5 and needs a buffer of 6.
        std::string text(static_cast<size_t>(length) + 1, '\0');
        ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length));
        m_strFilter = text;
    } else {
        ::SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(m_strFilter.c_str()));
    }
}

// Returns true with result 0 for the two ids handled here, and false for any other id so that the
// default handling runs.
bool CDirForm::OnCommand(UINT id, UINT code, HWND, LRESULT& result)
{
    switch (id) {
    case IDC_ABOUT:
        if (code == BN_CLICKED)
            ::PostMessageA(::GetAncestor(Handle(), GA_ROOT), WM_COMMAND, ID_APP_ABOUT, 0);
        break;
    case IDC_TYPE_FILTER:
        if (code == CBN_SELCHANGE) {
            UpdateData(true);
            if (document_.m_pDirList)
                document_.m_pDirList->Send(UM_REFRESH_LIST, 0, 0);
        }
        break;
    default:
        return false;
    }
    result = 0;
    return true;
}

} // namespace quillet
