/*
 * Tests message routing in fw::Wnd. A WM_COMMAND from a child control is first offered to that
 * control's OnReflected, and reaches the parent's OnCommand only when the control declines it.
 * Subclassing an existing control lets the object's WindowProc see messages before the control
 * does, and Destroy clears the handle mapping. A FormView becomes a child dialog built from its
 * template id, and its controls' commands reach its OnCommand.
 */
#include "fw/Dialog.h"
#include "fw/Wnd.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fw::testing::TopWindow;

// Records which ids reached the parent and which the controls handled themselves. The lists are
// compared whole, so order and count both matter.
struct Seen {
    std::vector<UINT> parentCommands;
    std::vector<UINT> reflectedCommands;
};

class ParentWindow : public TopWindow {
public:
    explicit ParentWindow(Seen& seen) : seen_(seen) {}

protected:
    bool OnCommand(UINT id, UINT, HWND, LRESULT& result) override
    {
        seen_.parentCommands.push_back(id);
        result = 0;
        // Returning true marks the command handled.
        return true;
    }

private:
    Seen& seen_;
};

// A button that handles its own clicks when `handles` is set.
class SelfHandlingButton : public fw::Wnd {
public:
    SelfHandlingButton(Seen& seen, bool handles) : seen_(seen), handles_(handles) {}

protected:
    bool OnReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override
    {
        // A declined command goes on to the parent's OnCommand, as id 12 shows.
        if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || !handles_)
            return false;
        seen_.reflectedCommands.push_back(LOWORD(wParam));
        result = 0;
        return true;
    }

private:
    Seen& seen_;
    bool handles_;
};

fw::CreateParams ButtonParams(HWND parent, UINT id)
{
    fw::CreateParams p;
    p.className = L"BUTTON";
    p.title = L"b";
    p.style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    p.rect = {0, 0, 40, 20};
    p.parent = parent;
    p.idOrMenu = id;
    return p;
}

TEST(WndTest, ACommandIsOfferedToTheSendingControlBeforeItsParent)
{
    Seen seen;
    ParentWindow parent(seen);
    SelfHandlingButton handling(seen, true), passing(seen, false);
    ASSERT_TRUE(handling.Create(ButtonParams(parent.Handle(), 11)));
    ASSERT_TRUE(passing.Create(ButtonParams(parent.Handle(), 12)));
    // FromHandle gives back this very object for the created handle.
    EXPECT_EQ(fw::Wnd::FromHandle(handling.Handle()), &handling);

    // BM_CLICK makes the button send BN_CLICKED in a WM_COMMAND.
    handling.Send(BM_CLICK);
    passing.Send(BM_CLICK);

    // Id 11 is handled by its own button and never reaches the parent. Id 12 reaches only the
    // parent.
    EXPECT_EQ(seen.reflectedCommands, std::vector<UINT>{11});
    EXPECT_EQ(seen.parentCommands, std::vector<UINT>{12});
}

class KeyFilter : public fw::Wnd {
public:
    int swallowed = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Returning 0 without calling the base procedure means the edit never sees the 'x'.
        if (message == WM_CHAR && wParam == 'x') {
            ++swallowed;
            return 0;
        }
        // Other messages go to the base WindowProc, and the edit still gets 'a' and 'é', as the
        // text read back shows.
        return Wnd::WindowProc(message, wParam, lParam);
    }
};

TEST(WndTest, ASubclassedControlSeesItsMessagesFirstAndKeepsItsOwnBehaviour)
{
    TopWindow parent;
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent.Handle(), nullptr,
                                  nullptr, nullptr);
    KeyFilter filter;
    filter.Subclass(edit);
    for (wchar_t c : {L'a', L'x', L'é'})
        ::SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
    EXPECT_EQ(filter.swallowed, 1);
    EXPECT_EQ(filter.Text(), "aé") << "read back in UTF-8";
    filter.Destroy();
    // After Destroy the handle no longer maps to the object.
    EXPECT_EQ(fw::Wnd::FromHandle(edit), nullptr);
    EXPECT_FALSE(::IsWindow(edit));
}

class TestForm : public fw::FormView {
public:
    // 200 is the dialog template id. The test needs the program to hold it, with controls 201 and
    // 202.
    TestForm() : FormView(200) {}
    std::vector<UINT> commands;
    bool initialised = false;

protected:
    void OnInitialUpdate() override { initialised = true; }
    bool OnCommand(UINT id, UINT, HWND, LRESULT& result) override
    {
        commands.push_back(id);
        result = 0;
        return true;
    }
};

TEST(WndTest, AFormViewIsAChildDialogFromItsTemplateThatHandlesItsControls)
{
    TopWindow parent;
    TestForm form;
    // 0xE900 becomes the child window id, which GetDlgCtrlID checks below.
    ASSERT_TRUE(form.Create(parent.Handle(), 0xE900));
    // OnInitialUpdate has already run by the time Create returns.
    EXPECT_TRUE(form.initialised);
    EXPECT_EQ(::GetParent(form.Handle()), parent.Handle());
    EXPECT_EQ(::GetDlgCtrlID(form.Handle()), 0xE900);
    EXPECT_TRUE(::GetWindowLongW(form.Handle(), GWL_STYLE) & WS_CHILD);
    ASSERT_NE(form.Item(201), nullptr);
    ASSERT_NE(form.Item(202), nullptr);
    ::SendMessageW(form.Item(201), BM_CLICK, 0, 0);
    EXPECT_EQ(form.commands, std::vector<UINT>{201});
}

} // namespace
