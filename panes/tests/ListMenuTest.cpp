// The file lists' right-click menus: the toolbars' actions, enabled as their buttons are and
// doing what the buttons do, and each list's own Play, Rename and Properties.
#include "PcSideFixture.h"

#include "app/testing/MenuPick.h"
#include "jobs/Strings.h"
#include "panes/FlashForm.h"

#include <gmock/gmock.h>

namespace quillet::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Right-click menus driven through real mouse and key messages, with MenuPick choosing the item.
class ListMenuTest : public PcSideFixture {
protected:
    // Right-clicks a row as the mouse does: the list selects it and asks for its menu.
    static void RightClick(HWND list, int row)
    {
        // The point is 4 pixels into the row's label and halfway down it, so the list's hit test
        // lands on that row.
        RECT label{};
        ListView_GetItemRect(list, row, &label, LVIR_LABEL);
        // The release is posted before the press is sent, so it is already queued when the list
        // handles the press and waits for the button to come up.
        const LPARAM point = MAKELPARAM(label.left + 4, (label.top + label.bottom) / 2);
        ::PostMessageW(list, WM_RBUTTONUP, 0, point);
        ::SendMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, point);
        // Lets the queued release and the menu request be handled.
        Pump();
    }
    // Opens the menu of a row and chooses `command` in it (0: closes it).
    static MenuPick::Item Choose(HWND list, int row, UINT command)
    {
        // The pick exists before the click, so it is in place when the menu opens.
        const MenuPick pick(command);
        RightClick(list, row);
        EXPECT_TRUE(pick.Shown());
        const MenuPick::Item* item = pick.Find(command);
        // A command missing from the menu yields a default Item rather than a null dereference, so
        // the caller's check fails cleanly.
        return item ? *item : MenuPick::Item{};
    }
    // True once neither a copy job nor a conversion runs; false if PumpUntil gives up first.
    bool WaitForIdle()
    {
        return PumpUntil([this] { return !JobRuns() && !ConversionRuns(); });
    }
};

TEST_F(ListMenuTest, TheRecorderMenuHasTheToolbarsActionsEnabledAsTheirButtons)
{
    PutFiles(0, {"IC_A0001.QWF", "IC_A0002.QWF"});
    StartOn(0);
    // The toolbar buttons whose enabled state the menu must mirror.
    const UINT buttons[] = {IDC_COPY_TO_PC, IDC_LIST_UP, IDC_LIST_DOWN, IDC_RECORDER_DELETE};
    // Idle, then as while a job runs.
    for (const bool idle : {true, false}) {
        SCOPED_TRACE(idle ? "idle" : "a job runs");
        // Puts the toolbar in its idle or its job-running state, so the menu is compared against
        // the buttons in both.
        Frame().FlashForm().SetButtonState(idle, false);
        const MenuPick pick(0);
        RightClick(RecorderList(), 0);
        ASSERT_TRUE(pick.Shown());
        for (const UINT id : buttons) {
            ASSERT_NE(pick.Find(id), nullptr) << id;
            // Each item is checked against its button and against the expected state, so a menu
            // and buttons wrong in the same way still fail.
            EXPECT_EQ(pick.Find(id)->enabled, IsEnabled(Button(static_cast<int>(id)))) << pick.Find(id)->text;
            EXPECT_EQ(pick.Find(id)->enabled, idle);
        }
        // Play and Properties stay enabled in both states.
        EXPECT_TRUE(pick.Find(IDC_PLAY)->enabled) << "a recording is selected";
        EXPECT_TRUE(pick.Find(ID_PROPERTIES)->enabled);
    }
}

TEST_F(ListMenuTest, TheRecorderMenusCommandsDoWhatTheButtonsDo)
{
    // Each case lists the answers queued for message boxes and the files expected on each side
    // afterwards.
    const struct {
        const char* what;
        UINT command;
        std::vector<int> answers;
        std::vector<std::string> onRecorder;
        std::vector<std::string> onPc;
    } cases[] = {
        {"delete", IDC_RECORDER_DELETE, {IDOK}, {"IC_A0001.QWF"}, {}},
        {"move down", IDC_LIST_DOWN, {}, {"IC_A0001.QWF", "IC_A0002.QWF"}, {}},
        {"copy to the PC", IDC_COPY_TO_PC, {}, {"IC_A0001.QWF", "IC_A0002.QWF"}, {"IC_A0001.QWF"}},
    };
    // Every case starts from empty sides and ends by closing the window and clearing the boxes, so
    // no case sees another's files or messages.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyBothSides();
        PutFiles(0, {"IC_A0001.QWF", "IC_A0002.QWF"});
        // Read before the move, since moving IC_A0001 down must leave this content under IC_A0001.
        const std::string second = ReadFile(drive_.Folder(0) / "IC_A0002.QWF");
        StartOn(0);
        // Only delete asks a question, answered with IDOK; the other cases queue nothing.
        for (const int answer : c.answers)
            boxes_.Answer({answer});
        const int row = FindRow(RecorderList(), "IC_A0001.QWF");
        EXPECT_TRUE(Choose(RecorderList(), row, c.command).enabled);
        EXPECT_TRUE(WaitForIdle());
        // Lets messages posted as the job ended be handled before the folders are read.
        Pump();
        EXPECT_EQ(FileNames(drive_.Folder(0)), c.onRecorder);
        EXPECT_EQ(FileNames(FolderPath(pc_)), c.onPc);
        if (c.command == IDC_LIST_DOWN) {
            EXPECT_EQ(ReadFile(drive_.Folder(0) / "IC_A0001.QWF"), second) << "swapped on disk";
        }
        if (c.command == IDC_RECORDER_DELETE) {
            // The question carries the count "1", one row having been chosen.
            EXPECT_THAT(boxes_.Texts(), ElementsAre(jobs::MessageText(jobs::text::kDeleteQuestion, {"1"})));
        }
        Close();
        boxes_.Clear();
    }
}

TEST_F(ListMenuTest, PlayAndPropertiesOfARecording)
{
    PutFiles(0, {"IC_A0001.QWF"}, 2500);
    StartOn(0);
    Choose(RecorderList(), 0, IDC_PLAY);
    // Play starts one program whose command line names the file; shell_ records what was started.
    ASSERT_EQ(shell_.programs.size(), 1u);
    EXPECT_THAT(shell_.programs[0].commandLine, HasSubstr("IC_A0001.QWF"));

    Choose(RecorderList(), 0, ID_PROPERTIES);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    const std::string properties = boxes_.Shown()[0].text;
    const std::string folder = Utf8(drive_.Folder(0));
    EXPECT_THAT(properties, HasSubstr("Name:\tIC_A0001.QWF\n"));
    EXPECT_THAT(properties, HasSubstr("Folder:\t" + folder + "\n"));
    // 2500 bytes is about 2.44 KB, shown rounded up to 3KB with the exact count beside it.
    EXPECT_THAT(properties, HasSubstr("Size:\t3KB (2500 bytes)\n"));
    // The Type line must read exactly as the list's type column for that row.
    EXPECT_THAT(properties, HasSubstr("Type:\t" + ItemText(RecorderList(), 0, kTypeColumn) + "\n"));
}

TEST_F(ListMenuTest, TheKeyboardOpensTheMenuUnderTheSelectedRow)
{
    PutFiles(0, {"IC_A0001.QWF"});
    StartOn(0);
    SelectRows(RecorderList(), {0});
    // The menu key opens it as it is released; Shift+F10 as it is pressed (its release goes to the menu).
    const struct {
        const char* what;
        UINT key;
        bool shift;
        std::vector<UINT> messages;
    } keys[] = {{"the menu key", VK_APPS, false, {WM_KEYDOWN, WM_KEYUP}}, {"Shift+F10", VK_F10, true, {WM_SYSKEYDOWN}}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        // Starts from the real keyboard state and changes only Shift, then clears Shift again, so
        // later keys are not read as shifted.
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        state[VK_SHIFT] = k.shift ? 0x80 : 0;
        ::SetKeyboardState(state);
        const MenuPick pick(0);
        for (const UINT message : k.messages)
            ::SendMessageW(RecorderList(), message, k.key, message == WM_KEYUP ? 0xC0000001 : 1);
        Pump();
        state[VK_SHIFT] = 0;
        ::SetKeyboardState(state);
        EXPECT_TRUE(pick.Shown());
    }
}

TEST_F(ListMenuTest, ThePcMenuHasThePcSidesActionsAndUploads)
{
    PutPcFiles({"IC_B0001.QWF"});
    StartOn(0);
    const int row = FindRow(PcList(), "IC_B0001.QWF");
    {
        const MenuPick pick(0);
        RightClick(PcList(), row);
        ASSERT_TRUE(pick.Shown());
        for (const UINT id :
             {IDC_PLAY, IDC_COPY_TO_RECORDER, IDC_TO_WAVE, IDC_NEW_FOLDER, ID_RENAME, IDC_PC_DELETE, ID_PROPERTIES}) {
            ASSERT_NE(pick.Find(id), nullptr) << id;
            EXPECT_TRUE(pick.Find(id)->enabled) << pick.Find(id)->text;
        }
        EXPECT_EQ(pick.Find(IDC_TO_QWF), nullptr) << "its button is hidden";
    }
    // The upload shows up on the recorder as IC_A0001.QWF, a name of the recorder's own rather
    // than the PC file's.
    EXPECT_TRUE(Choose(PcList(), row, IDC_COPY_TO_RECORDER).enabled);
    EXPECT_TRUE(WaitForIdle());
    EXPECT_THAT(FileNames(drive_.Folder(0)), ElementsAre("IC_A0001.QWF"));

    Choose(PcList(), FindRow(PcList(), "IC_B0001.QWF"), ID_RENAME);
    // Rename opens a label edit; Escape cancels it so the name is left as it was.
    EXPECT_NE(ListView_GetEditControl(PcList()), nullptr) << "the name is being edited";
    ::SendMessageW(ListView_GetEditControl(PcList()), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();

    Choose(PcList(), FindRow(PcList(), "IC_B0001.QWF"), IDC_NEW_FOLDER);
    // The new folder is made in the PC list's folder, not beside the clicked file's row.
    EXPECT_TRUE(std::filesystem::is_directory(FolderPath(pc_) / "New Folder"));
}

TEST_F(ListMenuTest, ThePcMenuConvertsAndShowsProperties)
{
    CopyVector("speech-a.m2.qwf", FolderPath(pc_) / "memo.qwf");
    StartIn(FolderPath(pc_));
    Choose(PcList(), FindRow(PcList(), "memo.qwf"), IDC_TO_WAVE);
    WaitForTheConversion();
    // The wave file is written beside its source under the same stem with an upper-case extension.
    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("memo.WAV", "memo.qwf"));

    Choose(PcList(), FindRow(PcList(), "memo.qwf"), ID_PROPERTIES);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_THAT(boxes_.Shown()[0].text, HasSubstr("Name:\tmemo.qwf\n"));
    EXPECT_THAT(boxes_.Shown()[0].text, HasSubstr("Kind:\tLP\n")) << "the list's kind of mode 2";
}

} // namespace
} // namespace quillet::testing
