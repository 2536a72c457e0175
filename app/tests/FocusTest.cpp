// Where the keyboard is: the focus after boxes and dialogs and after refreshes, Tab and F6.
#include "app/testing/ModalWatcher.h"
#include "app/testing/Keyboard.h"
#include "app/testing/RecorderFixture.h"

#include "document/Messages.h"
#include "document/resource.h"

#include <functional>
#include <vector>

namespace quillet::testing {
namespace {

// Fixture helpers naming the handles of the PC and recorder trees and of the PC toolbar's buttons.
class FocusTest : public RecorderFixture {
protected:
    HWND PcTree() { return Frame().DirTree().Handle(); }
    HWND RecorderTree() { return Frame().FlashTree().Handle(); }
    HWND PcButton(int id) { return Frame().DirForm().Item(id); }

    // Whether `inner` lies centred over `outer`, to a pixel of rounding.
    static bool CentredOver(const RECT& inner, const RECT& outer)
    {
        // Compares the sums of opposite edges, which are twice the centres, so no division is
        // needed; a difference of 2 in the sums is one pixel in the centres. For example, inner
        // 100 to 300 over outer 0 to 402 gives 400 against 402 and passes.
        return std::abs((inner.left + inner.right) - (outer.left + outer.right)) <= 2 &&
               std::abs((inner.top + inner.bottom) - (outer.top + outer.bottom)) <= 2;
    }
};

TEST_F(FocusTest, AfterABoxOrADialogTheFocusIsBackOnTheControlThatHadItAndTheDialogsOpenCentred)
{
    PutPcFiles({"memo.wav"});
    StartOn(0);
    // The real boxes, not the script's answers: the box takes the activation and gives it back.
    const fw::MessageBoxAnswerer script = fw::SetMessageBoxAnswerer(nullptr);
    const struct {
        const char* what;
        std::function<HWND()> focus; // the control the user is on
        int button;                  // the one the user presses in the box or dialog
        std::function<void()> open;
        bool dialog;
    } cases[] = {
        {"message box", [&] { return PcList(); }, IDOK, [&] { PressKey(VK_DELETE); }, false}, // "Choose some files."
        {"About box", [&] { return RecorderTree(); }, IDOK, [&] { Frame().Send(WM_COMMAND, ID_APP_ABOUT, 0); }, true},
        {"quality dialog", [&] { return PcList(); }, IDCANCEL,
         [&] {
             SelectNamed(PcList(), {"memo.wav"});
             ::SetFocus(PcList());
             Frame().Send(UM_CONVERT, 0, 0);
         },
         true},
    };
    for (const auto& c : cases) {
        // No row is selected, so Delete in the PC list brings up the box asking for files, and
        // every case starts from the same selection.
        SelectRows(PcList(), {});
        ::SetFocus(c.focus());
        // Created before open(), since a modal box or dialog runs its own loop inside open().
        const ModalWatcher watcher(c.button);
        c.open();
        Pump();
        EXPECT_TRUE(watcher.Seen()) << c.what;
        EXPECT_EQ(::GetFocus(), c.focus()) << c.what;
        RECT frame{};
        ::GetWindowRect(Frame().Handle(), &frame);
        if (c.dialog) {
            EXPECT_TRUE(CentredOver(watcher.Rect(), frame)) << c.what << " opens centred on the main window";
        }
    }
    fw::SetMessageBoxAnswerer(script);
}

TEST_F(FocusTest, ARefreshOfTheRecorderSideLeavesTheFocusWhereTheUserIs)
{
    PutFiles(0, {"IC_A0001.QWF"});
    PutFiles(1, {"IC_B0001.QWF", "IC_B0002.QWF"});
    StartOn(0);

    ::SetFocus(PcList());
    // A second file in folder A makes two rows only if F5 really refreshed the recorder side while
    // the PC list had the focus.
    PutFiles(0, {"IC_A0002.QWF"});
    PressKey(VK_F5);
    EXPECT_EQ(ColumnTexts(RecorderList()).size(), 2u) << "F5 refreshed the recorder side";
    EXPECT_EQ(::GetFocus(), PcList()) << "F5 in the PC list";

    ::SetFocus(RecorderTree());
    // Down moves the caret from folder A to folder B, which holds two files.
    PressKey(VK_DOWN);
    EXPECT_EQ(Doc().m_nFlashFolder, 1) << "the arrow chose folder B";
    EXPECT_EQ(ColumnTexts(RecorderList()).size(), 2u);
    EXPECT_EQ(::GetFocus(), RecorderTree()) << "an arrow in the recorder tree";
}

TEST_F(FocusTest, TabGoesThroughTreeListAndToolbarOfEachSideInReadingOrderAndShiftTabBack)
{
    StartOn(0);
    const std::vector<HWND> expected = {
        PcTree(),
        PcList(),
        PcButton(IDC_UP_FOLDER),
        PcButton(IDC_NEW_FOLDER),
        PcButton(IDC_PC_DELETE),
        PcButton(IDC_PC_REFRESH),
        PcButton(IDC_TO_WAVE),
        PcButton(IDC_TYPE_FILTER),
        PcButton(IDC_PLAY),
        PcButton(IDC_EMAIL),
        PcButton(IDC_HELP_BUTTON),
        PcButton(IDC_ABOUT),
        RecorderTree(),
        RecorderList(),
        Button(IDC_FORMAT),
        Button(IDC_RECORDER_DELETE),
        Button(IDC_COPY_TO_PC),
        Button(IDC_COPY_TO_RECORDER),
        Button(IDC_LIST_UP),
        Button(IDC_LIST_DOWN),
    };
    ::SetFocus(PcTree());
    // One Tab per expected stop from the PC tree; after the last stop the focus wraps, so the
    // round ends on the PC tree again.
    std::vector<HWND> forward{::GetFocus()};
    for (size_t i = 0; i < expected.size(); ++i) {
        PressKey(VK_TAB);
        forward.push_back(::GetFocus());
    }
    std::vector<HWND> round = expected;
    round.push_back(PcTree());
    EXPECT_EQ(forward, round) << "the PC symbol, the hidden button and the disabled Cancel are no stops";

    // Starts where the forward round ended, on the PC tree, and the reversed round is the
    // Shift+Tab order.
    std::vector<HWND> backward{::GetFocus()};
    for (size_t i = 0; i < expected.size(); ++i) {
        PressKey(VK_TAB, {VK_SHIFT});
        backward.push_back(::GetFocus());
    }
    std::reverse(round.begin(), round.end());
    EXPECT_EQ(backward, round);
}

TEST_F(FocusTest, F6GoesBetweenTheTwoSidesBackToWhereTheUserWasOnEach)
{
    StartOn(0);
    ::SetFocus(PcList());
    // F6 from the PC list lands on the recorder tree, that side's first stop; once the user has
    // been on the recorder list, F6 and Shift+F6 return to the control last focused on each side.
    PressKey(VK_F6);
    EXPECT_EQ(::GetFocus(), RecorderTree()) << "the recorder side's first stop";
    ::SetFocus(RecorderList());
    PressKey(VK_F6, {VK_SHIFT});
    EXPECT_EQ(::GetFocus(), PcList());
    PressKey(VK_F6);
    EXPECT_EQ(::GetFocus(), RecorderList());
}

} // namespace
} // namespace quillet::testing
