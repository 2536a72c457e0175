/*
 * Tests both ways a message box can be answered. An installed answerer sees the whole request,
 * including the configured caption and the choice. A real box is clicked by a timer from inside
 * the box's modal loop. The real-box case checks that a choice box shows the choice on its OK
 * button and returns the id of the pressed button.
 */
#include "fw/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers the box this thread shows from inside its modal loop, as the user's click does, and
// reads the label of the button it presses.
class BoxClick {
public:
    // The state is static because the timer callback has no object, so only one BoxClick may live
    // at a time.
    explicit BoxClick(int button)
    {
        button_ = button;
        label_.clear();
        // A thread timer with no window fires every 50 ms; the modal loop of MessageBoxW
        // dispatches its WM_TIMER, so Tick runs while the box is open.
        timer_ = ::SetTimer(nullptr, 0, 50, Tick);
    }
    ~BoxClick() { ::KillTimer(nullptr, timer_); }
    BoxClick(const BoxClick&) = delete;
    BoxClick& operator=(const BoxClick&) = delete;

    static const std::wstring& Label() { return label_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        // #32770 is the dialog class. The thread check keeps boxes of other threads or processes
        // from being clicked.
        HWND box = ::FindWindowW(L"#32770", nullptr);
        if (!box || ::GetWindowThreadProcessId(box, nullptr) != ::GetCurrentThreadId())
            return;
        wchar_t label[64] = {};
        ::GetDlgItemTextW(box, button_, label, 64);
        // The label is read before the click, since the click ends the box.
        label_ = label;
        ::SendMessageW(::GetDlgItem(box, button_), BM_CLICK, 0, 0);
    }

    static inline int button_ = 0;
    static inline std::wstring label_;
    UINT_PTR timer_ = 0;
};

TEST(MessageBoxTest, AnInstalledAnswererGetsTheRequestAndItsAnswerIsReturned)
{
    std::vector<fw::MessageBoxRequest> seen;
    // The caption set here appears in every request the answerer sees.
    fw::SetMessageBoxCaption("Download Manager");
    auto previous = fw::SetMessageBoxAnswerer([&](const fw::MessageBoxRequest& r) {
        seen.push_back(r);
        return IDCANCEL;
    });
    EXPECT_EQ(fw::ShowMessageBox(nullptr, "overwrite?", MB_OKCANCEL), IDCANCEL);
    // String id 100 must have the text "first" in the string table the program loads.
    EXPECT_EQ(fw::ShowMessageBox(nullptr, 100u, MB_ICONHAND), IDCANCEL);
    // Restores the previous answerer so that later tests show real boxes.
    fw::SetMessageBoxAnswerer(previous);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "overwrite?");
    EXPECT_EQ(seen[0].caption, "Download Manager");
    EXPECT_EQ(seen[0].type, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_EQ(seen[1].text, "first") << "a string id shows its string-table text";
    EXPECT_EQ(seen[1].type, static_cast<UINT>(MB_ICONHAND));
}

TEST(MessageBoxTest, AChoiceBoxLabelsItsOkButtonWithTheChoice)
{
    const struct {
        int pressed;
        const wchar_t* label;
    } cases[] = {{IDOK, L"Convert to QWF"}, {IDCANCEL, L"Cancel"}};
    for (const auto& c : cases) {
        BoxClick click(c.pressed);
        EXPECT_EQ(fw::ShowChoiceBox(nullptr, "memo.wav is a WAVE file", "Convert to QWF"), c.pressed);
        EXPECT_EQ(BoxClick::Label(), c.label);
    }

    std::vector<fw::MessageBoxRequest> seen;
    auto previous = fw::SetMessageBoxAnswerer([&](const fw::MessageBoxRequest& r) {
        seen.push_back(r);
        return IDOK;
    });
    EXPECT_EQ(fw::ShowChoiceBox(nullptr, "memo.qwf is not named so", "Rename"), IDOK);
    EXPECT_EQ(fw::ShowMessageBox(nullptr, "plain", MB_OK), IDOK);
    fw::SetMessageBoxAnswerer(previous);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].choice, "Rename") << "an answerer sees the choice";
    EXPECT_EQ(seen[0].type, static_cast<UINT>(MB_OKCANCEL));
    // A plain box carries an empty choice.
    EXPECT_EQ(seen[1].choice, "");
}

} // namespace
