/*
 * Tests CHoverButton, an owner-draw button subclassed from a plain BUTTON, which loads a strip of
 * pictures and paints one picture for each state. Each test paints the button through its parent's
 * WM_DRAWITEM onto an offscreen canvas and reads the colour at the picture's centre. Hover and
 * focus changes are sent as messages. One test moves the real cursor and pumps messages until the
 * hover state follows.
 */
#include "controls/HoverButton.h"
#include "OffscreenCanvas.h"
#include "TestWindows.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <iterator>

namespace {

using quillet::CHoverButton;

constexpr int kButtonId = 7;
constexpr int kStripId = 500;
// The solid colour each picture of the strip is expected to paint, one per state.
constexpr COLORREF kNormal = RGB(255, 0, 0);
constexpr COLORREF kPressed = RGB(0, 255, 0);
constexpr COLORREF kHovered = RGB(0, 0, 255);
constexpr COLORREF kDisabled = RGB(255, 255, 0);

class HoverButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HWND hwnd = ::CreateWindowExW(0, L"BUTTON", L"&Format", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 12, 8, 26, 24,
                                      parent_.Handle(), reinterpret_cast<HMENU>(kButtonId), nullptr, nullptr);
        button_.Subclass(hwnd);
        // Loading the strip resizes the button; the first test checks this against the 12,8
        // position and 26 x 24 size given here.
        ASSERT_TRUE(button_.LoadBitmap(kStripId));
    }

    // The colour the button paints for an owner-draw state, drawn through its parent as Windows does.
    COLORREF Painted(UINT state)
    {
        const quillet::testing::OffscreenCanvas canvas(40, 20);
        // The item rectangle matches the 40 x 20 canvas, and pixel (20,10) is its centre.
        DRAWITEMSTRUCT item{ODT_BUTTON,  kButtonId,      0, ODA_DRAWENTIRE, state, button_.Handle(),
                            canvas.Dc(), {0, 0, 40, 20}, 0};
        parent_.Send(WM_DRAWITEM, kButtonId, reinterpret_cast<LPARAM>(&item));
        return canvas.Pixel(20, 10);
    }

    fw::testing::TopWindow parent_;
    CHoverButton button_;
};

TEST_F(HoverButtonTest, TheButtonTakesTheSizeOfOnePictureWithoutMoving)
{
    EXPECT_EQ(button_.PictureSize().cx, 40);
    EXPECT_EQ(button_.PictureSize().cy, 20);
    const RECT rc = button_.WindowRectIn(parent_.Handle());
    EXPECT_EQ(rc.left, 12);
    EXPECT_EQ(rc.top, 8);
    EXPECT_EQ(rc.right - rc.left, 40);
    EXPECT_EQ(rc.bottom - rc.top, 20);
}

TEST_F(HoverButtonTest, EachStateShowsItsPicture)
{
    const struct {
        const char* what;
        bool hover;
        UINT state;
        COLORREF colour;
    } cases[] = {
        {"normal", false, 0, kNormal},
        {"pressed", false, ODS_SELECTED, kPressed},
        {"disabled", false, ODS_DISABLED, kDisabled},
        {"hovered", true, 0, kHovered},
        {"disabled under the mouse", true, ODS_DISABLED, kDisabled},
        {"pressed under the mouse", true, ODS_SELECTED, kPressed},
    };
    // The cases fix the precedence: the disabled and pressed pictures both win over the hovered
    // one.
    for (const auto& c : cases) {
        button_.Send(c.hover ? WM_MOUSEHOVER : WM_MOUSELEAVE);
        EXPECT_EQ(Painted(c.state), c.colour) << c.what;
    }
}

TEST_F(HoverButtonTest, TheFocusLightsTheButtonUntilItGoesOrTheMouseLeaves)
{
    button_.Send(WM_SETFOCUS);
    EXPECT_EQ(Painted(ODS_FOCUS), kHovered);
    button_.Send(WM_KILLFOCUS);
    EXPECT_EQ(Painted(0), kNormal);
    button_.Send(WM_SETFOCUS);
    button_.Send(WM_MOUSELEAVE);
    // ODS_FOCUS is still passed here, yet the mouse leaving has put the light out.
    EXPECT_EQ(Painted(ODS_FOCUS), kNormal);
}

TEST_F(HoverButtonTest, TheMouseOverTheButtonLightsItAndLeavingPutsItOut)
{
    // Out of the way of other test windows on the same display, and above them.
    ::SetWindowPos(parent_.Handle(), HWND_TOPMOST, 700, 500, 0, 0, SWP_NOSIZE);
    RECT rc{};
    ::GetWindowRect(button_.Handle(), &rc);
    ::SetCursorPos(rc.left + 20, rc.top + 10);
    button_.Send(WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
    // The hover state comes through messages, so the loop waits up to 50 rounds of 10 ms, pumping
    // messages each time.
    for (int i = 0; i < 50 && !button_.IsHovering(); ++i) {
        ::Sleep(10);
        fw::testing::PumpMessages();
    }
    EXPECT_TRUE(button_.IsHovering());
    EXPECT_EQ(Painted(0), kHovered);

    ::SetCursorPos(rc.right + 100, rc.bottom + 100);
    for (int i = 0; i < 50 && button_.IsHovering(); ++i) {
        ::Sleep(10);
        fw::testing::PumpMessages();
    }
    EXPECT_FALSE(button_.IsHovering());
    EXPECT_EQ(Painted(0), kNormal);
}

TEST_F(HoverButtonTest, TheTooltipHasOneToolWhoseTextFollowsTheLastCall)
{
    button_.SetToolTipText(nullptr);
    button_.Send(WM_MOUSEMOVE);
    ASSERT_NE(button_.ToolTip(), nullptr) << "created on the first message";
    EXPECT_EQ(::SendMessageW(button_.ToolTip(), TTM_GETTOOLCOUNT, 0, 0), 0) << "a null text adds nothing";

    const struct {
        const char* text;
        const wchar_t* shown;
    } cases[] = {{"&Format", L"&Format"}, {"&Löschen", L"&Löschen"}};
    // The second text has a non-ASCII letter, so the narrow text must reach the tooltip as the
    // same wide characters.
    for (const auto& c : cases) {
        button_.SetToolTipText(c.text);
        EXPECT_EQ(::SendMessageW(button_.ToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1);
        wchar_t shown[64] = {};
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = button_.Handle();
        // The query names the tool by the button's handle and id 1, the one tool the test expects
        // the button to have.
        tool.uId = 1;
        tool.lpszText = shown;
        ::SendMessageW(button_.ToolTip(), TTM_GETTEXTW, std::size(shown), reinterpret_cast<LPARAM>(&tool));
        EXPECT_STREQ(shown, c.shown);
    }
}

} // namespace
