/*
 * Checks the frame's layout through the fixture's Start and Close. It covers first-start size and
 * place within the work area, the UserForms and UserSettings values written at close and read at
 * the next start, and splitter tracks when the window is resized or the bars are dragged. It also
 * covers the maximised and minimised states, the refusal to close while a job runs, and the About
 * item of the system menu. FirstStartRect and InitialPlacement are tested on their own with tables
 * of rectangles, while RightmostControl and ColumnsWidth measure whether a toolbar or a list runs
 * past its window.
 */
#include "app/testing/FrameFixture.h"
#include "app/testing/HeldJob.h"

#include "document/resource.h"
#include "fw/Wnd.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace quillet::testing {
namespace {

using LayoutTest = FrameFixture;

// The right edge of the rightmost control of a toolbar form, in its client coordinates.
LONG RightmostControl(HWND form)
{
    // Starts at 0, so a form without visible children measures 0.
    LONG right = 0;
    for (HWND child = ::GetWindow(form, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT rc{};
        ::GetWindowRect(child, &rc);
        ::MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&rc), 2);
        // Rectangles are mapped from screen to form client coordinates first; hidden children do
        // not count, however far right they lie.
        if (::IsWindowVisible(child))
            right = std::max(right, rc.right);
    }
    return right;
}

int ColumnsWidth(HWND list)
{
    // The header's item count is the number of columns, whose widths are summed.
    const auto header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    int width = 0;
    for (int column = 0; column < static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)); ++column)
        width += static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    return width;
}

TEST_F(LayoutTest, FirstStartShowsBothToolbarsAndEveryColumnWithinTheWorkArea)
{
    Start();
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame{};
    ::GetWindowRect(Frame().Handle(), &frame);
    // These match the default rectangle 135,148 to 765,632: 632 − 148 is 484, and the width must
    // exceed its 630.
    EXPECT_EQ(frame.top, 148 + work.top);
    EXPECT_EQ(Height(frame), 484);
    EXPECT_GT(Width(frame), 630) << "the default width cuts the toolbars and the lists off";
    EXPECT_GE(frame.left, work.left);
    EXPECT_LE(frame.right, work.right);

    for (HWND form : {Frame().DirForm().Handle(), Frame().FlashForm().Handle()})
        EXPECT_LE(RightmostControl(form), Width(RectIn(form, form))) << "a toolbar's last control is cut off";
    for (HWND list : {Frame().DirList().Handle(), Frame().FlashList().Handle()}) {
        RECT client{};
        ::GetClientRect(list, &client);
        EXPECT_LE(ColumnsWidth(list), client.right) << "a list's last column is cut off";
    }

    HWND pcSide = Frame().PcSide().Handle();
    EXPECT_EQ(Height(RectIn(pcSide, Frame().MainSplitter().Handle())), 220) << "PC side";
    EXPECT_EQ(Width(RectIn(Frame().DirTree().Handle(), pcSide)), 195) << "PC tree";
    EXPECT_EQ(Width(RectIn(Frame().FlashTree().Handle(), pcSide)), 195) << "recorder tree";
    EXPECT_EQ(Height(RectIn(Frame().DirForm().Handle(), pcSide)), 43) << "PC toolbar";
    EXPECT_EQ(Height(RectIn(Frame().FlashForm().Handle(), pcSide)), 43) << "recorder toolbar";

    // The recorder side fills the rest above the status bar.
    const RECT client = Frame().ClientRect();
    const RECT recorderSide = RectIn(Frame().RecorderSide().Handle(), Frame().Handle());
    // The status bar's height is the only space left below the recorder side.
    EXPECT_EQ(recorderSide.bottom, client.bottom - Frame().StatusBar().Height());
    EXPECT_EQ(Frame().Text(), "Download Manager");
}

TEST(FirstStartRectTest, TheWindowGrowsToWhatItNeedsWithinTheWorkArea)
{
    const struct {
        const char* what;
        int needed;
        RECT workArea;
        RECT expected;
    } cases[] = {
        {"room enough", 760, {0, 0, 1024, 738}, {135, 148, 895, 632}},
        {"needs less than the default", 500, {0, 0, 1024, 738}, {135, 148, 765, 632}},
        {"moved left to fit", 760, {0, 0, 800, 600}, {40, 116, 800, 600}},
        {"narrower than needed on a small screen", 760, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {"right of a taskbar on the left", 760, {200, 0, 1024, 738}, {200, 148, 960, 632}},
    };
    // Traced through the table: with room, the width grows from the left edge, 135 + 760 = 895,
    // and a smaller need keeps the default 630. On 800×600 the rectangle moves left to 800 − 760 =
    // 40 and up to 600 − 484 = 116. On 640×480 it is clamped to the whole work area, and a work
    // area starting at 200 pushes the left edge to 200 and the right to 960.
    for (const auto& c : cases) {
        const RECT rect = FirstStartRect({135, 148, 765, 632}, c.needed, c.workArea);
        EXPECT_TRUE(::EqualRect(&rect, &c.expected))
            << c.what << ": " << rect.left << "," << rect.top << " - " << rect.right << "," << rect.bottom;
    }
}

TEST_F(LayoutTest, StoredSizesReplaceTheDefaultsButTheRecorderToolbarStays43High)
{
    const fw::Profile settings = Settings();
    const struct {
        const char* name;
        int value;
    } stored[] = {{"FrameSplit", 180}, {"DirSplit", 250}, {"FlashSplit", 120}, {"DToolBar", 60}, {"FToolBar", 60},
                  {"Left", 40},        {"Top", 30},       {"Right", 740},      {"Bottom", 560}};
    // Left and Top are relative to the work area; Right − Left gives the width 700 and Bottom −
    // Top the height 530.
    for (const auto& value : stored)
        settings.WriteInt("UserForms", value.name, value.value);
    Start();

    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame{};
    ::GetWindowRect(Frame().Handle(), &frame);
    EXPECT_EQ(frame.left, 40 + work.left);
    EXPECT_EQ(frame.top, 30 + work.top);
    EXPECT_EQ(Width(frame), 700);
    EXPECT_EQ(Height(frame), 530);
    int current = 0, minimum = 0;
    Frame().MainSplitter().GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 180);
    Frame().PcBrowser().GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 250);
    Frame().RecorderBrowser().GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 120);
    Frame().PcSide().GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 60);
    Frame().RecorderSide().GetRowInfo(0, current, minimum);
    // The stored FToolBar of 60 is ignored for the recorder side, which keeps
    // kRecorderToolbarHeight.
    EXPECT_EQ(current, CMainFrame::kRecorderToolbarHeight);
}

struct PlacementCase {
    const char* what;
    int left, top, right, bottom;
    RECT workArea;
    RECT expected;
};

class InitialPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(InitialPlacementTest, StoredRectangleIsMovedByTheWorkAreaAndKeptOnScreen)
{
    const PlacementCase c = GetParam();
    const std::string key = "Software\\Torvane\\Quillet GUI tests\\placement";
    // A key of its own, deleted right after InitialPlacement reads it and before the checks, so
    // other tests never see it.
    const fw::Profile settings(key);
    settings.WriteInt("UserForms", "Left", c.left);
    settings.WriteInt("UserForms", "Top", c.top);
    settings.WriteInt("UserForms", "Right", c.right);
    settings.WriteInt("UserForms", "Bottom", c.bottom);
    settings.WriteInt("UserForms", "Status", 3);
    const ScreenMetrics screen{c.workArea, 1280, 1024, 32, 32};
    const FramePlacement placement = InitialPlacement(settings, screen);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(key).c_str());
    EXPECT_TRUE(::EqualRect(&placement.rect, &c.expected))
        << c.what << ": " << placement.rect.left << "," << placement.rect.top << " - " << placement.rect.right << ","
        << placement.rect.bottom;
    // The stored Status comes back unchanged as the show command.
    EXPECT_EQ(placement.showCommand, 3);
}

// The offset case adds the work area origin 60,20 to 135,148, giving 195,168. The off-screen cases
// pull a left of 5000 back to 1248 and a top of 3000 back to 992, keeping the width 630 and the
// height 484.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitialPlacementTest,
    ::testing::Values(PlacementCase{"defaults", 135, 148, 765, 632, {0, 0, 1280, 994}, {135, 148, 765, 632}},
                      PlacementCase{"work area offset", 135, 148, 765, 632, {60, 20, 1280, 994}, {195, 168, 825, 652}},
                      PlacementCase{
                          "off screen right", 5000, 148, 5630, 632, {0, 0, 1280, 994}, {1248, 148, 1878, 632}},
                      PlacementCase{"off screen below", 10, 3000, 640, 3484, {0, 0, 1280, 994}, {10, 992, 640, 1476}}));

TEST_F(LayoutTest, GrowingTheFrameKeepsEachHalfsShareOfTheHeight)
{
    Start();
    HWND frame = Frame().Handle();
    // Sizes the window so its client area is `height` high by adding the non-client height, then
    // reports the client height actually obtained.
    auto setClientHeight = [&](int height) {
        RECT window{}, client{};
        ::GetWindowRect(frame, &window);
        ::GetClientRect(frame, &client);
        const int extra = Height(window) - client.bottom;
        ::SetWindowPos(frame, nullptr, 0, 0, Width(window), height + extra, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        ::GetClientRect(frame, &client);
        return static_cast<int>(client.bottom);
    };
    ASSERT_EQ(setClientHeight(600), 600);
    // Row 0 is set to 220 with a minimum of 50 at a client height of 600.
    Frame().MainSplitter().SetRowInfo(0, 220, 50);
    Frame().MainSplitter().RecalcLayout();
    int top = 0, minimum = 0;
    Frame().MainSplitter().GetRowInfo(0, top, minimum);
    ASSERT_EQ(top, 220);

    ASSERT_EQ(setClientHeight(800), 800);
    int grownTop = 0;
    Frame().MainSplitter().GetRowInfo(0, grownTop, minimum);
    // The top row keeps its share: 220 × 770 / 570 in integer arithmetic is 297.
    EXPECT_EQ(grownTop, 220 * 770 / 570);
    EXPECT_EQ(minimum, 50) << "the minimum is kept";

    // Minimising changes nothing; restoring to the same height keeps the sizes.
    ::ShowWindow(frame, SW_MINIMIZE);
    Pump();
    ::ShowWindow(frame, SW_RESTORE);
    Pump();
    int restoredTop = 0;
    Frame().MainSplitter().GetRowInfo(0, restoredTop, minimum);
    EXPECT_EQ(restoredTop, grownTop);
}

TEST_F(LayoutTest, SettingsAreWrittenAtCloseAndReadBackAtTheNextStart)
{
    Start();
    HWND frame = Frame().Handle();
    ::MoveWindow(frame, 200, 120, 700, 520, TRUE);
    // The window now spans 200,120 to 900,640, which is what the settings below must hold,
    // relative to the work area.
    Pump();
    Frame().PcBrowser().SetColumnInfo(0, 240, 50);
    Frame().PcBrowser().RecalcLayout();
    Frame().RecorderBrowser().SetColumnInfo(0, 150, 50);
    Frame().RecorderBrowser().RecalcLayout();
    Doc().m_strDirPath = "C:\\Recordings\\";
    Doc().m_nFlashFolder = 2;
    HWND filter = Frame().DirForm().Item(IDC_TYPE_FILTER);
    ::SendMessageW(filter, CB_SETCURSEL, 3, 0); // "*.wav"
    int frameSplit = 0, minimum = 0;
    // Read before Close so the stored value can be compared with what the frame showed.
    Frame().MainSplitter().GetRowInfo(0, frameSplit, minimum);
    Close();

    const fw::Profile settings = Settings();
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(settings.GetInt("UserForms", "Status", -1), SW_SHOWNORMAL);
    EXPECT_EQ(settings.GetInt("UserForms", "Left", -1), 200 - work.left);
    EXPECT_EQ(settings.GetInt("UserForms", "Top", -1), 120 - work.top);
    EXPECT_EQ(settings.GetInt("UserForms", "Right", -1), 900 - work.left);
    EXPECT_EQ(settings.GetInt("UserForms", "Bottom", -1), 640 - work.top);
    EXPECT_EQ(settings.GetInt("UserForms", "FrameSplit", -1), frameSplit);
    EXPECT_EQ(settings.GetInt("UserForms", "FrameSplitMin", -1), 50);
    EXPECT_EQ(settings.GetInt("UserForms", "DirSplit", -1), 240);
    EXPECT_EQ(settings.GetInt("UserForms", "FlashSplit", -1), 150);
    EXPECT_EQ(settings.GetInt("UserForms", "DToolBar", -1), 43);
    EXPECT_EQ(settings.GetInt("UserForms", "DToolBarMin", -1), 40);
    EXPECT_EQ(settings.GetInt("UserForms", "FToolBar", -1), 43);
    EXPECT_EQ(settings.GetInt("UserForms", "MemBarWidth", -1), 70);
    EXPECT_EQ(settings.GetString("UserSettings", "WorkingDirectory", "?"), "C:\\Recordings\\");
    EXPECT_EQ(settings.GetInt("UserSettings", "WorkingFlashFolder", -9), 2);
    EXPECT_EQ(settings.GetInt("UserSettings", "SortCol", 0), -3);
    EXPECT_EQ(settings.GetInt("UserSettings", "SortFlashCol", 0), -3);
    EXPECT_EQ(settings.GetString("UserSettings", "CB_Filter", "?"), "*.wav");

    Start();
    RECT reopened{};
    ::GetWindowRect(Frame().Handle(), &reopened);
    // The same screen coordinates come back, since the stored values were relative to an unchanged
    // work area.
    EXPECT_EQ(reopened.left, 200);
    EXPECT_EQ(reopened.top, 120);
    EXPECT_EQ(Width(reopened), 700);
    EXPECT_EQ(Height(reopened), 520);
    int dirSplit = 0;
    Frame().PcBrowser().GetColumnInfo(0, dirSplit, minimum);
    EXPECT_EQ(dirSplit, 240);
    EXPECT_EQ(Doc().m_strFilter, "*.wav");
    EXPECT_EQ(fw::TextOf(Frame().DirForm().Item(IDC_TYPE_FILTER)), "*.wav");
}

TEST_F(LayoutTest, TheFrameRefusesToCloseWhileAJobRuns)
{
    Start();
    // While `copy` lives, the recorder job counts as running, so WM_CLOSE must leave the window
    // and show an error box.
    HeldJob copy(Doc().m_recorderJob, JobKind::Copy, Frame().Prompt());
    Frame().Send(WM_CLOSE);
    Pump();
    EXPECT_TRUE(::IsWindow(Frame().Handle()));
    const auto shown = boxes_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Uploading/Downloading/Formating Now!!!");
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(Settings().GetInt("UserForms", "FrameSplit", -1) >= 0) << "the layout is saved before the refusal";
}

TEST_F(LayoutTest, TheSystemMenuCarriesTheAboutItem)
{
    Start();
    HMENU menu = ::GetSystemMenu(Frame().Handle(), FALSE);
    wchar_t text[64] = {};
    // Fails when the system menu has no item with the ID_APP_ABOUT command.
    ASSERT_GT(::GetMenuStringW(menu, ID_APP_ABOUT, text, std::size(text), MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, L"About Quillet");
    const int count = ::GetMenuItemCount(menu);
    // About is the last item, with a separator just before it.
    EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(ID_APP_ABOUT));
    MENUITEMINFOW separator{};
    separator.cbSize = sizeof separator;
    separator.fMask = MIIM_FTYPE;
    ::GetMenuItemInfoW(menu, count - 2, TRUE, &separator);
    EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
}

// Global because the timer callback gets no context of its own.
HWND g_aboutBox = nullptr;

// A thread timer, with no window, fires from any message loop on the thread, including the About
// box's modal loop. Killing it first makes it fire once, and the box is found by its caption.
void CALLBACK CloseAboutBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(nullptr, timer);
    g_aboutBox = ::FindWindowW(nullptr, L"About Quillet");
    if (g_aboutBox)
        ::PostMessageW(g_aboutBox, WM_COMMAND, IDOK, 0);
}

TEST_F(LayoutTest, TheSystemMenuItemOpensTheAboutBox)
{
    Start();
    g_aboutBox = nullptr;
    ::SetTimer(nullptr, 0, 300, CloseAboutBox);
    // WM_SYSCOMMAND with ID_APP_ABOUT is the message the system menu item sends.
    Frame().Send(WM_SYSCOMMAND, ID_APP_ABOUT, 0);
    Pump(); // the posted command opens the modal box; the timer closes it from its loop
    // A handle that was found but no longer names a window shows the box opened and was closed by
    // the posted IDOK.
    ASSERT_NE(g_aboutBox, nullptr);
    EXPECT_FALSE(::IsWindow(g_aboutBox));
}

// Presses the left button on the bar at `from` and lets go at `to`, as the user drags it.
void DragBar(HWND splitter, POINT from, POINT to)
{
    ::SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    ::SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    ::SendMessageW(splitter, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

TEST_F(LayoutTest, TheUserDragsTheBarsBetweenTheSidesAndBetweenTreesAndListsAndTheyAreRemembered)
{
    Start();
    const int bar = fw::SplitterWnd::kBarSize;
    // Each press lands in the middle of a bar, for example 220 + bar / 2 for the bar under the PC
    // side's initial 220.
    DragBar(Frame().MainSplitter().Handle(), {100, 220 + bar / 2}, {100, 260});
    DragBar(Frame().PcBrowser().Handle(), {195 + bar / 2, 40}, {240, 40});
    DragBar(Frame().RecorderBrowser().Handle(), {195 + bar / 2, 40}, {150, 40});
    // The toolbars keep their height.
    DragBar(Frame().PcSide().Handle(), {100, 43 + bar / 2}, {100, 80});

    // The PC side's height, the two trees' widths and the PC toolbar's height.
    auto firstTracks = [this] {
        auto row = [](const fw::SplitterWnd& splitter) {
            int current = 0, minimum = 0;
            splitter.GetRowInfo(0, current, minimum);
            return current;
        };
        auto column = [](const fw::SplitterWnd& splitter) {
            int current = 0, minimum = 0;
            splitter.GetColumnInfo(0, current, minimum);
            return current;
        };
        return std::vector<int>{row(Frame().MainSplitter()), column(Frame().PcBrowser()),
                                column(Frame().RecorderBrowser()), row(Frame().PcSide())};
    };
    // The first three follow the drags, while the PC toolbar stays 43 although dragged to 80.
    const std::vector<int> dragged = {260, 240, 150, 43};
    EXPECT_EQ(firstTracks(), dragged);
    Close();
    Start();
    EXPECT_EQ(firstTracks(), dragged) << "at the next start";
}

TEST_F(LayoutTest, AWindowClosedMaximisedOpensMaximisedWithItsSidesAsTheyWere)
{
    Start();
    ::ShowWindow(Frame().Handle(), SW_MAXIMIZE);
    Pump();
    ASSERT_TRUE(::IsZoomed(Frame().Handle()));
    int maximisedTop = 0, minimum = 0;
    Frame().MainSplitter().GetRowInfo(0, maximisedTop, minimum);
    // Two close-and-start rounds, so a row that grew on each maximised start would show.
    for (int run = 0; run < 2; ++run) {
        Close();
        EXPECT_EQ(Settings().GetInt("UserForms", "Status", -1), SW_SHOWMAXIMIZED);
        Start();
        EXPECT_TRUE(::IsZoomed(Frame().Handle())) << "run " << run;
        int top = 0;
        Frame().MainSplitter().GetRowInfo(0, top, minimum);
        EXPECT_EQ(top, maximisedTop) << "the PC side does not grow from run to run";
    }
    ::ShowWindow(Frame().Handle(), SW_RESTORE);
    Pump();
    RECT frame{};
    ::GetWindowRect(Frame().Handle(), &frame);
    // Restoring after a maximised start gives back a normal size narrower than the screen.
    EXPECT_LT(Width(frame), ::GetSystemMetrics(SM_CXSCREEN)) << "restored to the normal size";
}

TEST_F(LayoutTest, AWindowClosedMinimisedOpensNormally)
{
    Settings().WriteInt("UserForms", "Status", SW_SHOWMINIMIZED);
    Start();
    EXPECT_FALSE(::IsIconic(Frame().Handle()));
    EXPECT_FALSE(::IsZoomed(Frame().Handle()));
}

} // namespace
} // namespace quillet::testing
