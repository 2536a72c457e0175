/*
 * Builds and runs the program's top-level window. WM_CREATE builds nested static splitters: the PC
 * side above the recorder side, each a toolbar form over a tree and list pair. It then adds the
 * status bar and applies the stored splitter sizes. Placement and layout are read from the
 * profile's UserForms and UserSettings sections at creation and written back on WM_CLOSE. Custom
 * UM_ messages from views and workers arrive through WindowProc: status text, the memory bar, and
 * the recorder and PC job starters. Device arrival and removal update the document's recorder
 * letter and refresh its views.
 */
#include "app/MainFrame.h"

#include "document/Messages.h"
#include "document/resource.h"
#include "app/AboutDialog.h"
#include "fw/Resources.h"
#include "fw/TabOrder.h"
#include "fw/Unicode.h"
#include "jobs/Strings.h"
#include "recorder/FreeSpace.h"
#include "recorder/SizeText.h"
#include "recorder/Storage.h"

#include <dbt.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace quillet {
namespace {

constexpr const wchar_t* kFrameClass = L"QuilletMainFrame";
constexpr const char* kForms = "UserForms";
constexpr const char* kSettings = "UserSettings";
constexpr int kSelectionPane = 1;
constexpr int kFreeSpacePane = 2;
// Bytes are divided by this for the memory bar and its "(MB)" label: 64,000,000 bytes shows as 62.
constexpr std::uint64_t kMemoryBarUnit = 1'024'000;
// Read as the default for "Right", this tells a first start, when no placement was ever saved,
// from any real stored coordinate.
constexpr int kUnset = INT_MIN;

using fw::SplitterWnd;
namespace text = jobs::text;

} // namespace

ScreenMetrics ScreenMetrics::Current()
{
    ScreenMetrics m{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &m.workArea, 0);
    m.screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    m.screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    m.iconWidth = ::GetSystemMetrics(SM_CXICON);
    m.iconHeight = ::GetSystemMetrics(SM_CYICON);
    return m;
}

FramePlacement InitialPlacement(const fw::Profile& profile, const ScreenMetrics& screen)
{
    // The defaults give a 630 by 484 window at 135,148 when nothing is stored.
    const int show = profile.GetInt(kForms, "Status", 1);
    const int top = profile.GetInt(kForms, "Top", 148);
    const int left = profile.GetInt(kForms, "Left", 135);
    const int bottom = profile.GetInt(kForms, "Bottom", 632);
    const int right = profile.GetInt(kForms, "Right", 765);
    const int width = right - left;
    const int height = bottom - top;
    // A window saved off-screen still shows at least an icon's size of itself.
    const int x = std::min(left + static_cast<int>(screen.workArea.left), screen.screenWidth - screen.iconWidth);
    const int y = std::min(top + static_cast<int>(screen.workArea.top), screen.screenHeight - screen.iconHeight);
    return {{x, y, x + width, y + height}, show};
}

std::string SelectionText(const SelectionSummary& summary)
{
    // Beside files, folders are not counted: the count is what a copy would take.
    if (summary.nFiles != 0 || summary.nFolders == 0)
        return jobs::MessageText(text::kItemsSelected, {std::to_string(summary.nFiles)});
    return summary.nFolders == 1 ? jobs::MessageText(text::kFolderSelected)
                                 : jobs::MessageText(text::kFoldersSelected, {std::to_string(summary.nFolders)});
}

// For example, with placed {135,148,765,632}, needed 900 and work area {0,0,1280,1000}, width is
// min(max(900,630),1280) = 900. Then x is max(0, min(135,380)) = 135, so the window only grows to
// the right.
RECT FirstStartRect(const RECT& placed, int neededWidth, const RECT& workArea)
{
    const LONG width =
        std::min<LONG>(std::max<LONG>(neededWidth, placed.right - placed.left), workArea.right - workArea.left);
    const LONG height = std::min(placed.bottom - placed.top, workArea.bottom - workArea.top);
    const LONG x = std::max(workArea.left, std::min(placed.left, workArea.right - width));
    const LONG y = std::max(workArea.top, std::min(placed.top, workArea.bottom - height));
    return {x, y, x + width, y + height};
}

CMainFrame::CMainFrame(CFerrowDoc& document, const fw::Profile& profile, recorder::DeviceProbe& probe,
                       const ColumnTitles& titles)
    : document_(document),
      profile_(profile),
      probe_(probe),
      titles_(titles),
      dirForm_(document),
      dirTree_(document),
      dirList_(document),
      flashForm_(document),
      flashTree_(document),
      flashList_(document)
{}

CMainFrame::~CMainFrame()
{
    memoryBar_.reset();
    Destroy();
}

bool CMainFrame::Create(int& showCommand)
{
    // Placement is computed before the classes are registered; the stored show command decides
    // only between maximised and normal.
    const FramePlacement placement = InitialPlacement(profile_, ScreenMetrics::Current());
    // A window closed minimised opens normally: a program that starts as a taskbar button looks
    // as if it had not started.
    const bool maximised = placement.showCommand == SW_SHOWMAXIMIZED;
    showCommand = maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    // The client class is registered here because the main splitter is created with it; a second
    // start looks for that class.
    if (!fw::RegisterWndClass(kFrameClass, icon) || !fw::RegisterWndClass(kClientClass))
        return false;
    fw::CreateParams p;
    p.className = kFrameClass;
    p.title = kTitle;
    // Maximised from its creation on, the frame's first size is the maximised one: the stored
    // row heights, saved maximised, are not scaled up once more.
    p.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | (maximised ? WS_MAXIMIZE : 0);
    const RECT& r = placement.rect;
    p.rect = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    if (!Wnd::Create(p))
        return false;
    // Only a profile that never saved "Right" widens the window to fit both sides' toolbars and
    // columns.
    if (profile_.GetInt(kForms, "Right", kUnset) == kUnset)
        FitFirstStart();
    return true;
}

int CMainFrame::NeededClientWidth() const
{
    // A toolbar shows all of itself up to its rightmost control and a margin as wide as its left one.
    auto toolbarWidth = [](HWND form) {
        LONG left = LONG_MAX, right = 0;
        for (HWND child = ::GetWindow(form, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            RECT rc{};
            ::GetWindowRect(child, &rc);
            ::MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&rc), 2);
            left = std::min(left, rc.left);
            right = std::max(right, rc.right);
        }
        return static_cast<int>(right + std::max(0L, left));
    };
    // A side needs its tree column, the splitter bar, every list column, the list's border and
    // room for a vertical scroll bar.
    auto browserWidth = [](const fw::SplitterWnd& browser, HWND list) {
        int tree = 0, minimum = 0;
        browser.GetColumnInfo(0, tree, minimum);
        const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
        const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        int width = 0;
        for (int column = 0; column < columns; ++column)
            width += static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
        RECT window{}, client{};
        ::GetWindowRect(list, &window);
        ::GetClientRect(list, &client);
        const int edges = (window.right - window.left) - client.right;
        return tree + fw::SplitterWnd::kBarSize + width + edges + ::GetSystemMetrics(SM_CXVSCROLL);
    };
    return std::max({toolbarWidth(dirForm_.Handle()), toolbarWidth(flashForm_.Handle()),
                     browserWidth(pcBrowser_, dirList_.Handle()), browserWidth(recorderBrowser_, flashList_.Handle())});
}

void CMainFrame::FitFirstStart()
{
    RECT window{}, client{};
    ::GetWindowRect(Handle(), &window);
    ::GetClientRect(Handle(), &client);
    // Adding the frame's borders and caption width turns the needed client width into a window
    // width.
    const int frameEdges = (window.right - window.left) - client.right;
    const RECT fitted = FirstStartRect(window, NeededClientWidth() + frameEdges, ScreenMetrics::Current().workArea);
    ::SetWindowPos(Handle(), nullptr, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CMainFrame::CreateClient()
{
    // The main splitter has two rows; row 0 holds the PC side and row 1 the recorder side, each
    // itself a two-row splitter of toolbar form over browser.
    if (!mainSplitter_.CreateStatic(Handle(), 2, 1, SplitterWnd::kFirstPaneId, kClientClass))
        return false;
    // Each nested splitter takes the id of the pane it fills.
    const UINT top = SplitterWnd::PaneId(0, 0);
    const UINT bottom = SplitterWnd::PaneId(1, 0);
    // In the one-row, two-column browsers, pane (0,0) is the tree and pane (0,1) is the list.
    const UINT right = SplitterWnd::PaneId(0, 1);
    if (!pcSide_.CreateStatic(mainSplitter_.Handle(), 2, 1, top) || !dirForm_.Create(pcSide_.Handle(), top) ||
        !pcBrowser_.CreateStatic(pcSide_.Handle(), 1, 2, bottom) || !dirTree_.Create(pcBrowser_.Handle(), top) ||
        !dirList_.Create(pcBrowser_.Handle(), right, titles_))
        return false;
    if (!recorderSide_.CreateStatic(mainSplitter_.Handle(), 2, 1, bottom) ||
        !flashForm_.Create(recorderSide_.Handle(), top) ||
        !recorderBrowser_.CreateStatic(recorderSide_.Handle(), 1, 2, bottom) ||
        !flashTree_.Create(recorderBrowser_.Handle(), top, profile_) ||
        !flashList_.Create(recorderBrowser_.Handle(), right, titles_, profile_))
        return false;
    // These starting tree widths are replaced by the stored or default ones when OnCreate calls
    // ApplyLayout.
    pcBrowser_.SetColumnInfo(0, 300, 0);
    recorderBrowser_.SetColumnInfo(0, 200, 0);
    return true;
}

int CMainFrame::OnCreate()
{
    // Returning -1 from WM_CREATE makes window creation fail, so Create returns false.
    if (!CreateClient())
        return -1;
    // The status bar must exist before ApplyLayout: LayoutChildren does nothing until both it and
    // the main splitter have handles.
    if (!statusBar_.Create(Handle(), IDW_STATUS_BAR) ||
        !statusBar_.SetIndicators(
            {{0, true, 100}, {text::kSelectionPane, false, 70}, {text::kFreeSpacePane, false, 200}}))
        return -1;
    ApplyLayout();
    jobPrompt_ = std::make_unique<MessageBoxPrompt>(Handle());
    dirTree_.OnInitialUpdate(profile_);
    dirList_.OnInitialUpdate(profile_, flashList_.Handle(), Handle());
    // Recorder rows dropped on the PC list are downloaded, as button 1002 does.
    flashList_.SetDropSettings({dirList_.Handle(), UM_COPY_TO_PC, Handle(), ::LoadCursorW(nullptr, IDC_ARROW),
                                ::LoadCursorW(nullptr, IDC_NO)});
    SetUpListMenus();

    HMENU systemMenu = ::GetSystemMenu(Handle(), FALSE);
    const std::wstring about = fw::Utf16(fw::Resources::String(text::kAbout));
    ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(systemMenu, MF_STRING, ID_APP_ABOUT, about.c_str());
    return 0;
}

void CMainFrame::SetUpListMenus()
{
    // Each menu entry is paired with the toolbar control of the same id, so the menu can follow
    // that button's state.
    const auto recorderButton = [this](UINT id) { return ListMenu::Button{id, flashForm_.Item(static_cast<int>(id))}; };
    const auto pcButton = [this](UINT id) { return ListMenu::Button{id, dirForm_.Item(static_cast<int>(id))}; };
    flashList_.SetContextMenu({IDR_RECORDER_MENU,
                               {recorderButton(IDC_COPY_TO_PC), recorderButton(IDC_LIST_UP),
                                recorderButton(IDC_LIST_DOWN), recorderButton(IDC_RECORDER_DELETE)}});
    dirList_.SetContextMenu({IDR_PC_MENU,
                             {pcButton(IDC_PLAY), recorderButton(IDC_COPY_TO_RECORDER), pcButton(IDC_TO_WAVE),
                              pcButton(IDC_TO_QWF), pcButton(IDC_NEW_FOLDER), pcButton(IDC_PC_DELETE)}});
}

void CMainFrame::ApplyLayout()
{
    mainSplitter_.SetRowInfo(0, profile_.GetInt(kForms, "FrameSplit", 220),
                             profile_.GetInt(kForms, "FrameSplitMin", 50));
    pcBrowser_.SetColumnInfo(0, profile_.GetInt(kForms, "DirSplit", 195), profile_.GetInt(kForms, "DirSplitMin", 50));
    recorderBrowser_.SetColumnInfo(0, profile_.GetInt(kForms, "FlashSplit", 195),
                                   profile_.GetInt(kForms, "FlashSplitMin", 50));
    pcSide_.SetRowInfo(0, profile_.GetInt(kForms, "DToolBar", 43), profile_.GetInt(kForms, "DToolBarMin", 40));
    // The stored height of the recorder toolbar is kept for the next save only: the form is always 43 high.
    recorderSide_.SetRowInfo(0, kRecorderToolbarHeight, profile_.GetInt(kForms, "FToolBarMin", 40));
    dirForm_.RestoreFilter(profile_.GetString(kSettings, "CB_Filter", "*"));
    // From here on OnSize scales the rows; before this, sizes from creation are not shared out.
    layoutReady_ = true;
    LayoutChildren();
}

void CMainFrame::LayoutChildren()
{
    if (!statusBar_.Handle() || !mainSplitter_.Handle())
        return;
    // The status bar is placed first so that its height is current when the splitter takes the
    // rest of the client area.
    statusBar_.Reposition();
    const RECT client = ClientRect();
    ::MoveWindow(mainSplitter_.Handle(), 0, 0, client.right, std::max(0L, client.bottom - statusBar_.Height()), TRUE);
}

void CMainFrame::OnSize(int height)
{
    if (layoutReady_) {
        // The first WM_SIZE after the layout is ready only records the height as the baseline for
        // scaling.
        if (lastHeight_ == -1) {
            // A zero height, as when minimised, is neither scaled nor recorded, so restoring
            // scales from the height before minimising.
            lastHeight_ = height;
        } else if (lastHeight_ != 0 && height != 0) {
            // Both halves keep their share of the height; 30 pixels of it are not shared out.
            if (lastHeight_ > 30) {
                for (int row = 0; row < 2; ++row) {
                    int current = 0, minimum = 0;
                    mainSplitter_.GetRowInfo(row, current, minimum);
                    // Each row keeps its share of the height beyond 30 pixels. For example, going
                    // from 530 to 830 high, a row of 220 becomes 800*220/500 = 352.
                    mainSplitter_.SetRowInfo(row, (height - 30) * current / (lastHeight_ - 30), minimum);
                }
                mainSplitter_.RecalcLayout();
            }
            lastHeight_ = height;
        }
    }
    LayoutChildren();
}

void CMainFrame::SaveLayout()
{
    // Each entry names a splitter, whether its first row or first column is saved, and the two
    // profile keys; ApplyLayout reads the same keys back.
    const struct {
        SplitterWnd& splitter;
        bool row;
        const char* size;
        const char* minimum;
    } tracks[] = {{mainSplitter_, true, "FrameSplit", "FrameSplitMin"},
                  {pcBrowser_, false, "DirSplit", "DirSplitMin"},
                  {recorderBrowser_, false, "FlashSplit", "FlashSplitMin"},
                  {pcSide_, true, "DToolBar", "DToolBarMin"},
                  {recorderSide_, true, "FToolBar", "FToolBarMin"}};
    for (const auto& track : tracks) {
        int current = 0, minimum = 0;
        if (track.row)
            track.splitter.GetRowInfo(0, current, minimum);
        else
            track.splitter.GetColumnInfo(0, current, minimum);
        profile_.WriteInt(kForms, track.size, current);
        profile_.WriteInt(kForms, track.minimum, minimum);
    }
    // Only the selection pane's width is stored, under "MemBarWidth".
    profile_.WriteInt(kForms, "MemBarWidth", statusBar_.Pane(kSelectionPane).width);
    // A stored folder that could not be used this time is kept for the next run.
    if (!dirTree_.ShowsFallbackFolder())
        profile_.WriteString(kSettings, "WorkingDirectory", document_.m_strDirPath);
    profile_.WriteInt(kSettings, "WorkingFlashFolder", document_.m_nFlashFolder);
    profile_.WriteInt(kSettings, "SortCol", dirList_.SortState());
    profile_.WriteInt(kSettings, "SortFlashCol", flashList_.SortState());
    profile_.WriteString(kSettings, "DirColumns", ColumnWidths(dirList_));
    profile_.WriteString(kSettings, "FlashColumns", ColumnWidths(flashList_));
    // This pulls the filter box's text into the document before it is written.
    dirForm_.UpdateData(true);
    profile_.WriteString(kSettings, "CB_Filter", document_.m_strFilter);
}

void CMainFrame::SavePlacement()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(Handle(), &placement))
        return;
    // This is read back as "Status" by InitialPlacement, where only a maximised value is kept.
    profile_.WriteInt(kForms, "Status", static_cast<int>(placement.showCmd));
    // The normal rectangle is stored even when the window is maximised, so un-maximising after the
    // next start returns to it.
    profile_.WriteInt(kForms, "Top", placement.rcNormalPosition.top);
    profile_.WriteInt(kForms, "Left", placement.rcNormalPosition.left);
    profile_.WriteInt(kForms, "Bottom", placement.rcNormalPosition.bottom);
    profile_.WriteInt(kForms, "Right", placement.rcNormalPosition.right);
}

void CMainFrame::OnClose()
{
    // Layout and placement are saved before the document is asked. If it refuses to close, they
    // are already written and the window stays open.
    SaveLayout();
    SavePlacement();
    if (document_.CanCloseFrame())
        ::DestroyWindow(Handle());
}

std::vector<HWND> CMainFrame::TabStops(Side side) const
{
    const bool pc = side == kPcSide;
    std::vector<HWND> stops;
    for (HWND view : {pc ? dirTree_.Handle() : flashTree_.Handle(), pc ? dirList_.Handle() : flashList_.Handle()}) {
        // Trees or lists that IsTabStop rejects are left out, so Tab and F6 skip them.
        if (fw::IsTabStop(view))
            stops.push_back(view);
    }
    const std::vector<HWND> toolbar = fw::ChildTabStops(pc ? dirForm_.Handle() : flashForm_.Handle());
    stops.insert(stops.end(), toolbar.begin(), toolbar.end());
    return stops;
}

std::vector<HWND> CMainFrame::TabStops() const
{
    std::vector<HWND> stops = TabStops(kPcSide);
    const std::vector<HWND> recorder = TabStops(kRecorderSide);
    stops.insert(stops.end(), recorder.begin(), recorder.end());
    return stops;
}

HWND CMainFrame::DefaultFocus() const
{
    // The recorder list gets the focus only when a recorder is present and the list is a tab stop;
    // otherwise the PC list gets it.
    return document_.HasRecorder() && fw::IsTabStop(flashList_.Handle()) ? flashList_.Handle() : dirList_.Handle();
}

bool CMainFrame::PreTranslateMessage(MSG& msg)
{
    // Ctrl+Tab and keys in other windows are left to normal handling. Tab inside the frame is
    // always consumed, even when no next stop is found.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB || !::IsChild(Handle(), msg.hwnd) ||
        ::GetKeyState(VK_CONTROL) < 0)
        return false;
    const bool forward = ::GetKeyState(VK_SHIFT) >= 0;
    if (HWND next = fw::NextTabStop(TabStops(), ::GetFocus(), forward))
        ::SetFocus(next);
    return true;
}

void CMainFrame::FocusOtherSide()
{
    HWND focus = ::GetFocus();
    // Focus outside every recorder stop, including no focus at all, counts as being on the PC
    // side.
    const Side current = fw::StopHolding(TabStops(kRecorderSide), focus) >= 0 ? kRecorderSide : kPcSide;
    const Side other = current == kPcSide ? kRecorderSide : kPcSide;
    const std::vector<HWND> stops = TabStops(other);
    if (stops.empty())
        return;
    // The current side's stop is remembered only when the focus really is one of them, so a stale
    // window is never stored.
    if (fw::StopHolding(TabStops(current), focus) >= 0)
        sideFocus_[current] = focus;
    // A remembered window that is no longer one of that side's stops falls back to the side's
    // first stop.
    HWND remembered = sideFocus_[other];
    ::SetFocus(fw::StopHolding(stops, remembered) >= 0 ? remembered : stops.front());
}

void CMainFrame::OnFolderCommand(UINT id)
{
    // The folder keys do nothing while the focus is on the recorder side or outside the frame.
    if (fw::StopHolding(TabStops(kPcSide), ::GetFocus()) < 0)
        return;
    if (id == ID_FOLDER_UP)
        dirTree_.UpFolder();
    else if (id == ID_FOLDER_BACK)
        dirTree_.GoBack();
    else
        dirTree_.GoForward();
}

bool CMainFrame::OnCommand(UINT id, UINT, HWND, LRESULT& result)
{
    switch (id) {
    case ID_APP_ABOUT: {
        CAboutDlg about;
        about.DoModal(Handle());
        break;
    }
    case ID_REFRESH:
        // The recorder side shows the recorder anew; the PC tree takes in folders made meanwhile.
        document_.UpdateAllViews(nullptr, UpdateHint::RecorderChanged);
        document_.UpdateAllViews(nullptr, UpdateHint::PcFoldersChanged);
        break;
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
        FocusOtherSide();
        break;
    case ID_FOLDER_UP:
    case ID_FOLDER_BACK:
    case ID_FOLDER_FORWARD:
        OnFolderCommand(id);
        break;
    default:
        // Unhandled ids return false so the caller passes the command on; handled ones report 0.
        return false;
    }
    result = 0;
    return true;
}

LRESULT CMainFrame::OnDeviceChange(WPARAM event, LPARAM record)
{
    if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE)
        return 0;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(record);
    if (!header || header->dbch_devicetype != DBT_DEVTYP_VOLUME)
        return 0;
    const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(record);
    // Media changes in a drive that stays, and network volumes, are not device changes.
    if (volume->dbcv_flags != 0)
        return 0;
    if (event == DBT_DEVICEARRIVAL)
        OnDeviceArrival(volume->dbcv_unitmask);
    else
        OnDeviceRemoval(volume->dbcv_unitmask);
    // Every WM_DEVICECHANGE handled here answers 0, whatever the event.
    return 0;
}

void CMainFrame::OnDeviceArrival(DWORD unitMask)
{
    // Only the lowest letter of the mask is examined.
    int bit = 0;
    // Scanning from bit 0 finds the lowest drive: a mask of 0x14 gives bit 2, 'C'. Drives above Z
    // are ignored.
    while (bit < 26 && !(unitMask & (1u << bit)))
        ++bit;
    if (bit == 26)
        return;
    const auto letter = static_cast<signed char>('A' + bit);
    // No drive-type test here, unlike the start-up search; the built-in name is matched.
    const auto descriptor = probe_.describeDrive(static_cast<char>(letter));
    // A letter the probe cannot describe, or whose name does not match the document's friendly
    // name, is not a recorder and changes nothing.
    if (!descriptor)
        return;
    if (!recorder::MatchFriendlyName(probe_, recorder::InstanceIdPrefix(*descriptor), document_.m_strFriendlyName))
        return;
    if (const auto product = recorder::ReadProductNumber(probe_))
        document_.m_nProductNumber = *product;
    // At the letter the program holds already (named by the "drive" setting, or its removal went
    // unnoticed): the recorder side shows what it holds now, in the folder that was shown.
    if (letter != document_.m_cDrive.load()) {
        document_.m_cDrive = letter;
        document_.m_nFlashFolder = 0;
    }
    document_.UpdateAllViews(nullptr, UpdateHint::RecorderChanged);
}

void CMainFrame::OnDeviceRemoval(DWORD unitMask)
{
    for (int bit = 0; bit < 26; ++bit) {
        // Only the letter the document holds for the recorder is cleared; removal of other drives
        // in the same mask is ignored.
        if ((unitMask & (1u << bit)) && 'A' + bit == document_.m_cDrive.load()) {
            document_.m_cDrive = kNoRecorder;
            document_.m_nFlashFolder = 0;
            // Its space goes with it: no memory bar, and nothing for PC selections to compare with.
            document_.m_nFlashFree = 0;
            document_.m_nFlashTotal = 0;
            // With the total now zero, this removes the memory bar.
            Send(UM_UPDATE_MEMORY, 0);
            document_.UpdateAllViews(nullptr, UpdateHint::RecorderChanged);
            document_.m_nProductNumber = 0;
        }
    }
}

LRESULT CMainFrame::OnStatusIcon(WPARAM code, LPARAM value)
{
    std::string message;
    int otherPane = kSelectionPane;
    std::string otherText;
    if (code == STATUS_SELECTION) {
        // For STATUS_SELECTION, lParam points at a SelectionSummary that the sender owns for the
        // duration of this sent message.
        const auto& summary = *reinterpret_cast<const SelectionSummary*>(value);
        message = SelectionText(summary);
        // Free space is compared only when the sender asks for it and the free unit count is
        // non-zero. The bar is also redrawn with the selection's units.
        if (summary.bCompareFree != 0 && summary.nFreeUnits != 0) {
            // Worked out as the upload check works it out, so that both show the same figure.
            const recorder::SpaceComparison space = recorder::CompareWithFreeSpace(
                static_cast<std::uint32_t>(summary.nUnits),
                std::uint64_t{static_cast<std::uint32_t>(summary.nFreeUnits)} * recorder::kUnitBytes);
            Send(UM_UPDATE_MEMORY, static_cast<WPARAM>(summary.nUnits), space.over ? 1 : 0);
            message += jobs::MessageText(space.over ? text::kOverSpace : text::kFreeSpace, {space.amount});
        }
        // The selection pane shows the selection's byte size; the main text shows the count and
        // any free-space remark.
        otherText = recorder::SizeText(static_cast<std::uint32_t>(summary.nBytes));
    } else if (code == STATUS_FREE_SPACE) {
        otherPane = kFreeSpacePane;
        // Without a recorder there is no free space to tell.
        if (document_.HasRecorder())
            otherText = jobs::MessageText(text::kFreeSpace, {recorder::SizeText(static_cast<std::uint64_t>(value))});
    } else {
        // Any other code carries either a message string or 0. Here otherText stays empty, so the
        // selection pane is cleared.
        message = value ? reinterpret_cast<const char*>(value) : fw::Resources::String(IDS_READY);
    }
    statusBar_.SetText(message);
    // The other pane is written in every case, so an empty text clears it, as for free space
    // without a recorder.
    statusBar_.SetPaneText(otherPane, otherText, true);
    return 0;
}

LRESULT CMainFrame::OnUpdateMemory(WPARAM selectedUnits)
{
    // No recorder space means no bar: the bar is destroyed and rebuilt the next time a total is
    // known.
    if (document_.m_nFlashTotal == 0) {
        memoryBar_.reset();
        return 0;
    }
    const std::uint64_t total = document_.m_nFlashTotal / kMemoryBarUnit;
    // Free space greater than the total counts as nothing used instead of wrapping the unsigned
    // subtraction. With 64,000,000 total and 16,000,000 free the label reads "46/62(MB)".
    const std::uint64_t used =
        (document_.m_nFlashTotal - std::min(document_.m_nFlashFree, document_.m_nFlashTotal)) / kMemoryBarUnit;
    if (!memoryBar_) {
        // The bar is created only on first use, in the free-space pane. If creation fails, no bar
        // remains and the next update tries again.
        memoryBar_ = std::make_unique<CProgressBar>(statusBar_.Handle());
        if (!memoryBar_->Create("Progress", 100, static_cast<int>(total), true, kFreeSpacePane)) {
            memoryBar_.reset();
            return 0;
        }
    }
    char label[64];
    std::snprintf(label, sizeof label, "%llu/%llu(MB)", static_cast<unsigned long long>(used),
                  static_cast<unsigned long long>(total));
    memoryBar_->SetText(label);
    memoryBar_->SetPos(static_cast<int>(used));
    memoryBar_->SetSecond(static_cast<int>(selectedUnits / 32));
    ::InvalidateRect(memoryBar_->Handle(), nullptr, FALSE);
    ::UpdateWindow(memoryBar_->Handle());
    return 0;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate();
    case WM_SIZE:
        // The high word of lParam is the new client height; only the height drives the row
        // scaling.
        OnSize(HIWORD(lParam));
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the system command are masked off before comparing with the About
        // id. Posting runs the About box after the system command returns, and break lets default
        // handling go on.
        if ((wParam & 0xFFF0) == ID_APP_ABOUT)
            Post(WM_COMMAND, ID_APP_ABOUT, 0);
        break;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        // The memory bar is released before its status bar parent is destroyed.
        memoryBar_.reset();
        // Only the window registered as the application's main window ends the message loop.
        if (const auto* app = fw::Application::Current(); app && app->MainWindow() == Handle())
            ::PostQuitMessage(0);
        break;
    case WM_DEVICECHANGE:
        return OnDeviceChange(wParam, lParam);
    case UM_STATUS_ICON:
        return OnStatusIcon(wParam, lParam);
    case UM_UPDATE_MEMORY:
        return OnUpdateMemory(wParam);
    case UM_COPY_TO_PC:
        return OnCopyToPc();
    case UM_COPY_TO_RECORDER:
        return OnCopyToRecorder();
    case UM_DELETE:
        return OnDelete();
    case UM_MOVE_ITEM:
        return OnMoveItem(wParam != 0);
    case UM_FORMAT:
        return OnFormat();
    case UM_CONVERT:
        return OnConvert(wParam);
    default:
        break;
    }
    return FrameWnd::WindowProc(message, wParam, lParam);
}

} // namespace quillet
