// The PC side of the window on scratch folders: the list's rows and filter, the tree's
// navigation, folders created, renamed and deleted, and the shell services the list hands
// files to.
#include "PcSideFixture.h"

#include "document/resource.h"
#include "fw/Resources.h"
#include "jobs/Strings.h"
#include "platform/testing/DeepFolders.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;
namespace text = jobs::text;

using PcListTest = PcSideFixture;

TEST_F(PcListTest, ListsFoldersAndKnownKindsButNeverHiddenFilesOrShortcuts)
{
    CopyVector("speech-a.m2.qwf", pc_.Path() / "a.qwf");
    PutPcFiles({"b.txt", "c.MP3", "e.wav", "f.lnk"});
    fs::create_directory(pc_.Path() / "d");
    ASSERT_TRUE(MakeHidden(pc_.Path() / "e.wav"));
    StartIn(pc_.Path());

    // Without a stored filter every file is listed that is not hidden and no shortcut.
    EXPECT_THAT(Rows(), UnorderedElementsAre("a.qwf", "b.txt", "c.MP3", "d"));
    ChooseFilter("*.*");
    EXPECT_EQ(Doc().m_strFilter, "*.*");
    EXPECT_THAT(Rows(), UnorderedElementsAre("a.qwf", "c.MP3", "d"));

    const int recording = FindRow(PcList(), "a.qwf");
    EXPECT_EQ(SettledText(PcList(), "a.qwf", kKindColumn), "LP") << "the list's name of mode 2";
    EXPECT_NE(ItemText(PcList(), recording, kSizeColumn), "");
    EXPECT_NE(ItemText(PcList(), recording, kTypeColumn), "");
    EXPECT_EQ(ItemText(PcList(), FindRow(PcList(), "d"), kSizeColumn), "") << "folders have no size";
}

TEST_F(PcListTest, TheStoredFilterIsUsedOnlyWhenItIsOneOfTheEntries)
{
    PutPcFiles({"x.wav", "y.qwf", "z.txt"});
    const struct {
        const char* stored;
        const char* used;
        std::vector<std::string> rows;
    } cases[] = {
        {"*.wav", "*.wav", {"x.wav"}},
        {"*.*", "*.*", {"x.wav", "y.qwf"}},
        {"..\\..\\*", "*", {"x.wav", "y.qwf", "z.txt"}},
        {"*.exe", "*", {"x.wav", "y.qwf", "z.txt"}},
    };
    for (const auto& c : cases) {
        Settings().WriteString("UserSettings", "CB_Filter", c.stored);
        StartIn(pc_.Path());
        EXPECT_EQ(Doc().m_strFilter, c.used) << c.stored;
        EXPECT_THAT(Rows(), UnorderedElementsAreArray(c.rows)) << c.stored;
        Close();
    }
}

TEST_F(PcListTest, TheSelectedFilesAreSummedUpInTheStatusBar)
{
    WriteFile(pc_.Path() / "one.wav", Content(1, 1));
    WriteFile(pc_.Path() / "two.wav", Content(32768, 2));
    fs::create_directory(pc_.Path() / "d");
    StartIn(pc_.Path());
    ASSERT_TRUE(SelectNamed(PcList(), {"one.wav", "two.wav", "d"}));
    Pump();
    EXPECT_THAT(Frame().StatusBar().Text(), ::testing::StartsWith("2 item(s) selected")) << "folders are not counted";
    EXPECT_EQ(Frame().StatusBar().PaneText(1), "32.0KB") << "32,769 bytes";
    SelectRows(PcList(), {});
    Pump();
    EXPECT_EQ(Frame().StatusBar().Text(), "Ready");
}

TEST_F(PcListTest, AClickedSortColumnIsKeptForTheNextRun)
{
    PutPcFiles({"a.wav", "b.wav"});
    StartIn(pc_.Path());
    ClickHeader(0);
    EXPECT_THAT(Rows(), ElementsAre("a.wav", "b.wav"));
    ClickHeader(0);
    EXPECT_THAT(Rows(), ElementsAre("b.wav", "a.wav"));
    Close();
    EXPECT_EQ(Settings().GetInt("UserSettings", "SortCol", 0), -1) << "the name column, descending";

    Start();
    EXPECT_EQ(List().SortState(), -1);
    EXPECT_THAT(Rows(), ElementsAre("b.wav", "a.wav"));
}

TEST_F(PcListTest, OpeningASubFolderSelectsItInTheTreeAndUpFolderGoesBack)
{
    fs::create_directory(pc_.Path() / "Talks");
    WriteFile(pc_.Path() / "Talks" / "inner.wav", Content(100, 1));
    StartIn(pc_.Path());

    SelectNamed(PcList(), {"Talks"});
    Press(VK_RETURN);
    EXPECT_EQ(Doc().m_strDirPath, pc_.WithSeparator() + "Talks\\");
    EXPECT_EQ(Tree().NodeText(Tree().SelectedNode()), "Talks");
    EXPECT_THAT(Rows(), ElementsAre("inner.wav"));

    ClickPc(IDC_UP_FOLDER);
    EXPECT_EQ(Doc().m_strDirPath, pc_.WithSeparator());
    EXPECT_THAT(Rows(), Contains("Talks"));
}

TEST_F(PcListTest, TheTreeShowsSubFoldersInOrderWithoutHiddenOnesAndRereadsThemWhenReopened)
{
    for (const char* name : {"zeta", "alpha", "secret"})
        fs::create_directory(pc_.Path() / name);
    ASSERT_TRUE(MakeHidden(pc_.Path() / "secret"));
    StartIn(pc_.Path());
    const auto childTexts = [this] {
        for (HTREEITEM child : Tree().Children(Tree().SelectedNode()))
            EXPECT_NE(TreeView_GetChild(Tree().Handle(), child), nullptr) << "expandable: " << Tree().NodeText(child);
        return SelectedNodeChildren();
    };
    EXPECT_THAT(childTexts(), ElementsAre("alpha", "zeta"));

    fs::create_directory(pc_.Path() / "beta");
    ::SendMessageW(Tree().Handle(), WM_KEYDOWN, VK_LEFT, 0); // collapses the folder
    ::SendMessageW(Tree().Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    Pump();
    EXPECT_THAT(childTexts(), ElementsAre("alpha", "beta", "zeta"));
}

TEST_F(PcListTest, TheTreeFollowsFoldersMadeRenamedAndDeletedHereAndThoseMadeElsewhereOnRefresh)
{
    fs::create_directory(pc_.Path() / "keep");
    StartIn(pc_.Path());
    HTREEITEM shown = Tree().SelectedNode();
    ASSERT_THAT(SelectedNodeChildren(), ElementsAre("keep"));

    ClickPc(IDC_NEW_FOLDER);
    HWND edit = reinterpret_cast<HWND>(List().Send(LVM_GETEDITCONTROL));
    ASSERT_NE(edit, nullptr);
    ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_THAT(SelectedNodeChildren(), ElementsAre("keep", "New Folder")) << "made here";

    Rename(FindRow(PcList(), "New Folder"), "Talks");
    EXPECT_THAT(SelectedNodeChildren(), ElementsAre("keep", "Talks")) << "renamed here";

    SelectNamed(PcList(), {"Talks"});
    ClickPc(IDC_PC_DELETE);
    ASSERT_FALSE(fs::exists(pc_.Path() / "Talks"));
    EXPECT_THAT(SelectedNodeChildren(), ElementsAre("keep")) << "deleted here";

    // Made, renamed and removed by another program: seen when the folder is refreshed.
    fs::create_directory(pc_.Path() / "alpha");
    fs::rename(pc_.Path() / "keep", pc_.Path() / "kept");
    ClickPc(IDC_PC_REFRESH);
    EXPECT_THAT(SelectedNodeChildren(), ElementsAre("alpha", "kept")) << "the Refresh button";
    fs::create_directory(pc_.Path() / "zeta");
    fs::remove(pc_.Path() / "alpha");
    HACCEL accelerators = ::LoadAcceleratorsW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    MSG key{Frame().Handle(), WM_KEYDOWN, VK_F5, 0, 0, {}};
    ASSERT_TRUE(::TranslateAcceleratorW(Frame().Handle(), accelerators, &key));
    Pump();
    EXPECT_THAT(SelectedNodeChildren(), ElementsAre("kept", "zeta")) << "F5";

    EXPECT_EQ(Tree().SelectedNode(), shown) << "the shown folder stays selected";
    EXPECT_EQ(Doc().m_strDirPath, pc_.WithSeparator());
    ASSERT_NE(NodeOf(pc_.WithSeparator() + "kept\\"), nullptr);
    EXPECT_NE(TreeView_GetChild(Tree().Handle(), NodeOf(pc_.WithSeparator() + "zeta\\")), nullptr)
        << "a new node opens like the others";
}

TEST_F(PcListTest, ClickingAFolderItsParentAndTheFolderAgainSelectsEachOneClicked)
{
    const std::vector<std::string> siblings = {"a", "b", "c", "child", "d", "x", "y", "z"};
    for (const std::string& sibling : siblings)
        fs::create_directories(pc_.Path() / "parent" / sibling / "deeper");
    for (int i = 0; i < 12; ++i)
        fs::create_directories(pc_.Path() / "parent" / "child" / ("grandchild " + std::to_string(i)) / "deeper");
    StartIn(pc_.Path() / "parent");
    const std::string parent = pc_.WithSeparator() + "parent\\";
    const std::string child = parent + "child\\";
    for (int round = 1; round <= 5; ++round) {
        for (const std::string& folder : {child, parent}) {
            HTREEITEM node = NodeOf(folder);
            ASSERT_NE(node, nullptr) << folder << ", round " << round;
            ClickNode(node);
            ASSERT_EQ(Tree().NodePath(Tree().SelectedNode()), folder) << "round " << round;
            ASSERT_EQ(Doc().m_strDirPath, folder) << "round " << round;
            std::vector<std::string> shown;
            for (HTREEITEM each : Tree().Children(NodeOf(parent)))
                shown.push_back(Tree().NodeText(each));
            ASSERT_EQ(shown, siblings) << "each folder once, round " << round;
        }
        EXPECT_THAT(Rows(), UnorderedElementsAreArray(siblings)) << "the list shows the parent";
    }
}

TEST_F(PcListTest, CollapsingTheFolderAboveTheSelectionSelectsItAndOpensAgainWithItsFolders)
{
    fs::create_directories(pc_.Path() / "parent" / "child" / "grandchild");
    fs::create_directories(pc_.Path() / "parent" / "other");
    StartIn(pc_.Path() / "parent");
    const std::string parent = pc_.WithSeparator() + "parent\\";
    const auto childTexts = [&] {
        std::vector<std::string> texts;
        for (HTREEITEM each : Tree().Children(NodeOf(parent)))
            texts.push_back(Tree().NodeText(each));
        return texts;
    };
    ClickNode(NodeOf(parent + "child\\"));
    ASSERT_EQ(Doc().m_strDirPath, parent + "child\\");

    ClickButton(NodeOf(parent));
    EXPECT_EQ(Tree().NodePath(Tree().SelectedNode()), parent);
    EXPECT_EQ(Doc().m_strDirPath, parent);
    EXPECT_THAT(Rows(), UnorderedElementsAre("child", "other"));
    EXPECT_FALSE(TreeView_GetItemState(Tree().Handle(), NodeOf(parent), TVIS_EXPANDED) & TVIS_EXPANDED);

    ClickButton(NodeOf(parent));
    EXPECT_THAT(childTexts(), ElementsAre("child", "other"));
}

TEST_F(PcListTest, TheDriveListLeavesOutTheRecorderAndADriveRowOpensItsRoot)
{
    StartIn(pc_.Path());
    Tree().Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Tree().ComputerNode()));
    Pump();
    ASSERT_EQ(Doc().m_strDirPath, "");
    EXPECT_EQ(DriveRow(drive_.Letter()), -1) << "the recorder is reached through its own panes";
    for (HTREEITEM node : Tree().Children(Tree().ComputerNode()))
        EXPECT_NE(Tree().NodePath(node)[0], drive_.Letter());

    const int systemDrive = DriveRow(SystemDriveRoot()[0]);
    ASSERT_NE(systemDrive, -1);
    SelectRows(PcList(), {systemDrive});
    Press(VK_RETURN);
    EXPECT_EQ(Doc().m_strDirPath, SystemDriveRoot());
    EXPECT_EQ(Tree().NodePath(Tree().SelectedNode()), SystemDriveRoot());
}

TEST_F(PcListTest, AFolderThatIsGoneFallsBackToTheSystemDriveRootAndIsKeptForTheNextRun)
{
    const std::string gone = pc_.WithSeparator() + "gone\\";
    StartIn(pc_.Path() / "gone");
    EXPECT_EQ(Doc().m_strDirPath, SystemDriveRoot());
    EXPECT_EQ(Tree().NodePath(Tree().SelectedNode()), SystemDriveRoot());
    Close();
    EXPECT_EQ(Settings().GetString("UserSettings", "WorkingDirectory", ""), gone) << "the fallback is for this run";

    Start();
    Tree().Navigate(pc_.WithSeparator());
    Close();
    EXPECT_EQ(Settings().GetString("UserSettings", "WorkingDirectory", ""), pc_.WithSeparator())
        << "a folder chosen afterwards is kept";
}

TEST_F(PcListTest, AFolderBeyondTheOldPathLengthIsShownListedAndOpened)
{
    // Four folders of 90 characters below the scratch folder: a path of about 400 characters.
    std::vector<std::string> made;
    std::string folder = pc_.WithSeparator();
    for (const char letter : {'a', 'b', 'c', 'd'}) {
        folder += std::string(90, letter);
        made.push_back(folder);
        ASSERT_FALSE(files_->makeFolder(folder)) << folder.size();
        folder += '\\';
    }
    made.push_back(folder + "inner");
    ASSERT_FALSE(files_->makeFolder(made.back()));
    auto file = files_->create(folder + "memo.wav", platform::CreateMode::Exclusive);
    ASSERT_TRUE(file);
    file.value->close();
    file.value.reset();

    Settings().WriteString("UserSettings", "WorkingDirectory", folder);
    Start();
    EXPECT_EQ(Doc().m_strDirPath, folder);
    EXPECT_EQ(Tree().NodePath(Tree().SelectedNode()), folder);
    EXPECT_THAT(Rows(), UnorderedElementsAre("inner", "memo.wav"));
    SelectNamed(PcList(), {"inner"});
    Press(VK_RETURN);
    EXPECT_EQ(Doc().m_strDirPath, folder + "inner\\");
    Close();
    EXPECT_EQ(Settings().GetString("UserSettings", "WorkingDirectory", ""), folder + "inner\\");

    EXPECT_FALSE(files_->remove(folder + "memo.wav"));
    platform::testing::RemoveFoldersDeepestFirst(made);
}

TEST_F(PcListTest, NewFolderNumbersItsNamesAndStartsLabelEditing)
{
    StartIn(pc_.Path());
    for (int i = 0; i < 3; ++i) {
        ClickPc(IDC_NEW_FOLDER);
        HWND edit = reinterpret_cast<HWND>(List().Send(LVM_GETEDITCONTROL));
        ASSERT_NE(edit, nullptr) << "the new row's name is being edited";
        ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        Pump();
    }
    for (const char* name : {"New Folder", "New Folder (1)", "New Folder (2)"})
        EXPECT_TRUE(fs::is_directory(pc_.Path() / name)) << name;
    EXPECT_THAT(Rows(), UnorderedElementsAre("New Folder", "New Folder (1)", "New Folder (2)"));
}

TEST_F(PcListTest, RenameRefusesReservedCharactersAndRenamesToValidNames)
{
    PutPcFiles({"old.wav"});
    StartIn(pc_.Path());
    for (const char* refused : {"x:y", "?x.wav", "a/b.wav"}) {
        Rename(FindRow(PcList(), "old.wav"), refused);
        EXPECT_THAT(FileNames(pc_.Path()), ElementsAre("old.wav")) << refused;
    }
    EXPECT_THAT(boxes_.Texts(), IsEmpty()) << "refused without a message";

    Rename(FindRow(PcList(), "old.wav"), "new.wav");
    EXPECT_THAT(FileNames(pc_.Path()), ElementsAre("new.wav"));
    EXPECT_THAT(Rows(), ElementsAre("new.wav"));
    const std::string renamedType = ItemText(PcList(), 0, kTypeColumn);
    ClickPc(IDC_PC_REFRESH);
    EXPECT_EQ(ItemText(PcList(), 0, kTypeColumn), renamedType) << "the row reads as a refill shows it";
}

TEST_F(PcListTest, DeleteMovesTheSelectedRowsToTheRecycleBin)
{
    PutPcFiles({"one.wav", "two.wav", "keep.wav"});
    StartIn(pc_.Path());
    ClickPc(IDC_PC_DELETE);
    EXPECT_THAT(boxes_.Texts(), ElementsAre(jobs::MessageText(text::kChooseSome)));

    SelectNamed(PcList(), {"one.wav", "two.wav"});
    ClickPc(IDC_PC_DELETE);
    ASSERT_EQ(shell_.recycleCalls.size(), 1u);
    EXPECT_THAT(shell_.recycleCalls[0],
                UnorderedElementsAre(pc_.WithSeparator() + "one.wav", pc_.WithSeparator() + "two.wav"));
    EXPECT_THAT(FileNames(pc_.Path()), ElementsAre("keep.wav"));
    EXPECT_THAT(Rows(), ElementsAre("keep.wav"));
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr) << "the tests keep their Recycle Bin apart";
    const std::vector<std::string> recycled = FileNames(fs::path(dataHome) / "Trash" / "files");
    EXPECT_THAT(recycled, Contains("one.wav"));
    EXPECT_THAT(recycled, Contains("two.wav"));
}

TEST_F(PcListTest, DeleteHandsTheShellExactlyTheSelectedPath)
{
    std::error_code error;
    if (!fs::create_directory(Utf8Path(pc_.WithSeparator() + "日本語"), error))
        GTEST_SKIP() << "under Wine the Unix locale's code page decides the names a folder can hold: no 日本語 here";
    fs::create_directory(pc_.Path() / "abc");
    PutPcFiles({"abc\\inner.wav", "d.x"});
    StartIn(pc_.Path());
    ASSERT_TRUE(SelectNamed(PcList(), {"日本語"}));
    ClickPc(IDC_PC_DELETE);
    ASSERT_EQ(shell_.recycleCalls.size(), 1u);
    EXPECT_THAT(shell_.recycleCalls[0], ElementsAre(pc_.WithSeparator() + "日本語"));
    EXPECT_THAT(Rows(), UnorderedElementsAre("abc", "d.x"));
    EXPECT_TRUE(fs::exists(pc_.Path() / "abc" / "inner.wav"));
}

TEST_F(PcListTest, ANameThatWouldBeReadAsAPatternIsNeverDeleted)
{
    fs::create_directory(pc_.Path() / "abc");
    PutPcFiles({"abc\\inner.wav", "d.x"});
    StartIn(pc_.Path());
    // A row shown otherwise than the disk holds its name, as the ANSI code page showed 日本語.
    const int row = FindRow(PcList(), "d.x");
    List().SetItemText(row, 0, "???");
    SelectRows(PcList(), {row});
    ClickPc(IDC_PC_DELETE);
    EXPECT_THAT(boxes_.Texts(), ElementsAre(jobs::MessageText(text::kPatternNotDeleted, {"???"})));
    EXPECT_TRUE(shell_.recycleCalls.empty()) << "the shell was not asked";
    EXPECT_TRUE(fs::exists(pc_.Path() / "abc" / "inner.wav"));
    EXPECT_TRUE(fs::exists(pc_.Path() / "d.x"));
}

TEST_F(PcListTest, WithTheDriveListShownFolderActionsAreRefused)
{
    PutPcFiles({"memo.qwf"});
    StartIn(pc_.Path());
    Tree().Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Tree().ComputerNode()));
    Pump();
    ASSERT_EQ(Doc().m_strDirPath, "");
    const int systemDrive = DriveRow(SystemDriveRoot()[0]);
    const struct {
        const char* action;
        std::function<void()> run;
    } actions[] = {
        {"new folder", [&] { ClickPc(IDC_NEW_FOLDER); }},
        {"rename", [&] { Rename(systemDrive, "renamed"); }},
        {"delete",
         [&] {
             SelectRows(PcList(), {systemDrive});
             ClickPc(IDC_PC_DELETE);
         }},
        {"convert",
         [&] {
             SelectRows(PcList(), {systemDrive});
             ClickPc(IDC_TO_WAVE);
         }},
        {"mail",
         [&] {
             SelectRows(PcList(), {systemDrive});
             ClickPc(IDC_EMAIL);
         }},
    };
    for (const auto& action : actions) {
        boxes_.Clear();
        action.run();
        EXPECT_THAT(boxes_.Texts(), ElementsAre(jobs::MessageText(text::kDrivesShown))) << action.action;
    }
    EXPECT_TRUE(shell_.recycleCalls.empty());
    EXPECT_TRUE(shell_.mails.empty());
    EXPECT_FALSE(Doc().m_convertJob.Runs());
}

TEST_F(PcListTest, FilesGoToThePlayerTheShellAndTheMailClient)
{
    PutPcFiles({"talk.qwf", "song.wav"});
    StartIn(pc_.Path());
    const std::string folder = ProgramFolder();

    SelectNamed(PcList(), {"talk.qwf"});
    ClickPc(IDC_PLAY);
    ASSERT_EQ(shell_.programs.size(), 1u);
    EXPECT_EQ(shell_.programs[0].program, folder + "play.exe");
    EXPECT_EQ(shell_.programs[0].commandLine, "\"" + folder + "play.exe\" \"" + pc_.WithSeparator() + "talk.qwf\"");

    SelectNamed(PcList(), {"song.wav"});
    Press(VK_RETURN);
    EXPECT_THAT(shell_.documents, ElementsAre(pc_.WithSeparator() + "song.wav"));

    ClickPc(IDC_HELP_BUTTON);
    EXPECT_THAT(shell_.manuals, ElementsAre(folder + "SoftwareManual.pdf"));

    SelectNamed(PcList(), {"talk.qwf"});
    ClickPc(IDC_EMAIL);
    ASSERT_EQ(shell_.mails.size(), 1u);
    EXPECT_EQ(shell_.mails[0].path, pc_.WithSeparator() + "talk.qwf");
    EXPECT_EQ(shell_.mails[0].name, "talk.qwf");
    EXPECT_THAT(boxes_.Texts(), IsEmpty());

    shell_.mailResult = 2; // the mail client failed
    ClickPc(IDC_EMAIL);
    SelectNamed(PcList(), {"talk.qwf", "song.wav"});
    ClickPc(IDC_EMAIL);
    EXPECT_THAT(boxes_.Texts(),
                ElementsAre(fw::Resources::String(IDS_SEND_MAIL_FAILED), jobs::MessageText(text::kChooseOne)));
    EXPECT_EQ(shell_.mails.size(), 2u);
}

TEST_F(PcListTest, AMissingPlayerIsToldHoweverARecordingIsOpened)
{
    PutPcFiles({"talk.qwf", "song.wav"});
    StartIn(pc_.Path());
    shell_.programStart = ProgramStart::Missing;
    const std::string missing = jobs::MessageText(text::kPlayerMissing, {ProgramFolder() + "play.exe"});
    const struct {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"Enter", [&] { Press(VK_RETURN); }},
        {"Play", [&] { ClickPc(IDC_PLAY); }},
        {"double-click",
         [&] {
             const RECT label = List().ItemRect(FindRow(PcList(), "talk.qwf"), LVIR_LABEL);
             ::SendMessageW(PcList(), WM_LBUTTONDBLCLK, MK_LBUTTON,
                            MAKELPARAM(label.left + 4, (label.top + label.bottom) / 2));
             Pump();
         }},
    };
    for (const auto& way : ways) {
        boxes_.Clear();
        SelectNamed(PcList(), {"talk.qwf"});
        way.open();
        EXPECT_THAT(boxes_.Texts(), ElementsAre(missing)) << way.how;
    }
    EXPECT_EQ(shell_.programs.size(), std::size(ways));

    boxes_.Clear();
    SelectNamed(PcList(), {"song.wav"});
    Press(VK_RETURN);
    EXPECT_THAT(boxes_.Texts(), IsEmpty()) << "other files go to the shell";
}

} // namespace
} // namespace quillet::testing
