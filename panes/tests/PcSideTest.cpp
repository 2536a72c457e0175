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
    // The recording is a copy of a codec vector, so its Kind column has real content to read; the
    // other files are empty names from PutPcFiles.
    CopyVector("speech-a.m2.qwf", FolderPath(pc_) / "a.qwf");
    PutPcFiles({"b.txt", "c.MP3", "e.wav", "f.lnk"});
    fs::create_directory(FolderPath(pc_) / "d");
    // The file is hidden before the program starts, so the very first fill of the list must
    // already leave it out. MakeHidden reads the attribute back, and the test stops if the file
    // system did not keep it.
    ASSERT_TRUE(MakeHidden(FolderPath(pc_) / "e.wav"));
    StartIn(FolderPath(pc_));

    // Without a stored filter every file is listed that is not hidden and no shortcut.
    EXPECT_THAT(Rows(), UnorderedElementsAre("a.qwf", "b.txt", "c.MP3", "d"));
    // The "*.*" entry does not match every name. It drops b.txt but keeps a.qwf, the upper-case
    // c.MP3 and the folder d, so folders always stay and the extension test ignores case.
    ChooseFilter("*.*");
    EXPECT_EQ(Doc().m_strFilter, "*.*");
    EXPECT_THAT(Rows(), UnorderedElementsAre("a.qwf", "c.MP3", "d"));

    const int recording = FindRow(PcList(), "a.qwf");
    // SettledText is used rather than ItemText because the Kind column is compared only once its
    // text has settled. The vector is a mode 2 recording, which the list names "LP".
    EXPECT_EQ(SettledText(PcList(), "a.qwf", kKindColumn), "LP") << "the list's name of mode 2";
    EXPECT_NE(ItemText(PcList(), recording, kSizeColumn), "");
    EXPECT_NE(ItemText(PcList(), recording, kTypeColumn), "");
    // A folder's row leaves the Size column empty, while a file's row has both Size and Type
    // filled.
    EXPECT_EQ(ItemText(PcList(), FindRow(PcList(), "d"), kSizeColumn), "") << "folders have no size";
}

TEST_F(PcListTest, TheStoredFilterIsUsedOnlyWhenItIsOneOfTheEntries)
{
    PutPcFiles({"x.wav", "y.qwf", "z.txt"});
    // A stored filter is used only when it equals one of the combo's entries; anything else falls
    // back to "*". For example, "..\\..\\*" and "*.exe" both end up as "*", which lists z.txt too.
    // "*.*" lists only x.wav and y.qwf.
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
        // Each case starts a fresh run and closes it at the end, so the filter is read from the
        // settings again rather than kept from the previous case.
        StartIn(FolderPath(pc_));
        EXPECT_EQ(Doc().m_strFilter, c.used) << c.stored;
        EXPECT_THAT(Rows(), UnorderedElementsAreArray(c.rows)) << c.stored;
        Close();
    }
}

TEST_F(PcListTest, TheSelectedFilesAreSummedUpInTheStatusBar)
{
    // The two sizes are chosen for the sum: 1 + 32768 = 32769 bytes, which divides by 1024 to
    // 32.0009 and is shown as "32.0KB".
    WriteFile(FolderPath(pc_) / "one.wav", Content(1, 1));
    WriteFile(FolderPath(pc_) / "two.wav", Content(32768, 2));
    fs::create_directory(FolderPath(pc_) / "d");
    StartIn(FolderPath(pc_));
    ASSERT_TRUE(SelectNamed(PcList(), {"one.wav", "two.wav", "d"}));
    // The status bar is updated through messages after the selection changes, so the queue is
    // pumped before it is read.
    Pump();
    // Three rows are selected, but only the two files are counted.
    EXPECT_THAT(Frame().StatusBar().Text(), ::testing::StartsWith("2 item(s) selected")) << "folders are not counted";
    EXPECT_EQ(Frame().StatusBar().PaneText(1), "32.0KB") << "32,769 bytes";
    SelectRows(PcList(), {});
    Pump();
    EXPECT_EQ(Frame().StatusBar().Text(), "Ready");
}

TEST_F(PcListTest, AClickedSortColumnIsKeptForTheNextRun)
{
    PutPcFiles({"a.wav", "b.wav"});
    StartIn(FolderPath(pc_));
    // The first click on the name column sorts ascending and the second reverses it. The stored
    // value -1 stands for the name column, descending.
    ClickHeader(0);
    EXPECT_THAT(Rows(), ElementsAre("a.wav", "b.wav"));
    ClickHeader(0);
    EXPECT_THAT(Rows(), ElementsAre("b.wav", "a.wav"));
    Close();
    EXPECT_EQ(Settings().GetInt("UserSettings", "SortCol", 0), -1) << "the name column, descending";

    // Start without StartIn reuses the settings the first run wrote on Close, its folder included.
    // So the same two files come back, in the stored descending order.
    Start();
    EXPECT_EQ(List().SortState(), -1);
    EXPECT_THAT(Rows(), ElementsAre("b.wav", "a.wav"));
}

TEST_F(PcListTest, OpeningASubFolderSelectsItInTheTreeAndUpFolderGoesBack)
{
    fs::create_directory(FolderPath(pc_) / "Talks");
    WriteFile(FolderPath(pc_) / "Talks" / "inner.wav", Content(100, 1));
    StartIn(FolderPath(pc_));

    SelectNamed(PcList(), {"Talks"});
    // Enter on a folder row opens it. The document's path gains the folder and a trailing
    // backslash, and the tree selects the matching node.
    Press(VK_RETURN);
    EXPECT_EQ(Doc().m_strDirPath, WithSeparator(pc_) + "Talks\\");
    EXPECT_EQ(Tree().NodeText(Tree().SelectedNode()), "Talks");
    EXPECT_THAT(Rows(), ElementsAre("inner.wav"));

    // Up Folder returns to the parent, with the path again ending in its separator.
    ClickPc(IDC_UP_FOLDER);
    EXPECT_EQ(Doc().m_strDirPath, WithSeparator(pc_));
    EXPECT_THAT(Rows(), Contains("Talks"));
}

TEST_F(PcListTest, TheTreeShowsSubFoldersInOrderWithoutHiddenOnesAndRereadsThemWhenReopened)
{
    for (const char* name : {"zeta", "alpha", "secret"})
        fs::create_directory(FolderPath(pc_) / name);
    // The folder is hidden before start, so the tree must never show "secret" at all.
    ASSERT_TRUE(MakeHidden(FolderPath(pc_) / "secret"));
    StartIn(FolderPath(pc_));
    const auto childTexts = [this] {
        // alpha and zeta are empty, yet each shown child must already have a child item, so every
        // folder node can be expanded.
        for (HTREEITEM child : Tree().Children(Tree().SelectedNode()))
            EXPECT_NE(TreeView_GetChild(Tree().Handle(), child), nullptr) << "expandable: " << Tree().NodeText(child);
        return SelectedNodeChildren();
    };
    EXPECT_THAT(childTexts(), ElementsAre("alpha", "zeta"));

    // beta appears only after the selected node is collapsed and expanded again. Expanding a node
    // reads its folder anew, and the new name is placed in sorted order between alpha and zeta.
    fs::create_directory(FolderPath(pc_) / "beta");
    ::SendMessageW(Tree().Handle(), WM_KEYDOWN, VK_LEFT, 0); // collapses the folder
    ::SendMessageW(Tree().Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    Pump();
    EXPECT_THAT(childTexts(), ElementsAre("alpha", "beta", "zeta"));
}

TEST_F(PcListTest, TheTreeFollowsFoldersMadeRenamedAndDeletedHereAndThoseMadeElsewhereOnRefresh)
{
    fs::create_directory(FolderPath(pc_) / "keep");
    StartIn(FolderPath(pc_));
    HTREEITEM shown = Tree().SelectedNode();
    ASSERT_THAT(SelectedNodeChildren(), ElementsAre("keep"));

    // New Folder starts label editing on the new row, and Enter accepts the offered name.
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
    // The folder is really gone from the disk, and the tree drops its node without a refresh.
    ASSERT_FALSE(fs::exists(FolderPath(pc_) / "Talks"));
    EXPECT_THAT(SelectedNodeChildren(), ElementsAre("keep")) << "deleted here";

    // Made, renamed and removed by another program: seen when the folder is refreshed.
    fs::create_directory(FolderPath(pc_) / "alpha");
    fs::rename(FolderPath(pc_) / "keep", FolderPath(pc_) / "kept");
    ClickPc(IDC_PC_REFRESH);
    EXPECT_THAT(SelectedNodeChildren(), ElementsAre("alpha", "kept")) << "the Refresh button";
    fs::create_directory(FolderPath(pc_) / "zeta");
    fs::remove(FolderPath(pc_) / "alpha");
    // The accelerator table turns the hand-built F5 keydown into the frame's command, as the
    // message loop would. The assertion checks that F5 is mapped at all.
    HACCEL accelerators = ::LoadAcceleratorsW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    MSG key{Frame().Handle(), WM_KEYDOWN, VK_F5, 0, 0, {}};
    ASSERT_TRUE(::TranslateAcceleratorW(Frame().Handle(), accelerators, &key));
    Pump();
    EXPECT_THAT(SelectedNodeChildren(), ElementsAre("kept", "zeta")) << "F5";

    // Refreshing rebuilds the children but keeps the same node selected and the same folder shown.
    EXPECT_EQ(Tree().SelectedNode(), shown) << "the shown folder stays selected";
    EXPECT_EQ(Doc().m_strDirPath, WithSeparator(pc_));
    ASSERT_NE(NodeOf(WithSeparator(pc_) + "kept\\"), nullptr);
    // The node made on refresh gets a child item, like the nodes made at start (see the expandable
    // check in the tree test above).
    EXPECT_NE(TreeView_GetChild(Tree().Handle(), NodeOf(WithSeparator(pc_) + "zeta\\")), nullptr)
        << "a new node opens like the others";
}

TEST_F(PcListTest, ClickingAFolderItsParentAndTheFolderAgainSelectsEachOneClicked)
{
    // The names are listed in the order the tree sorts them, so "child" falls between "c" and "d".
    // Each sibling has a "deeper" folder, which makes it expandable.
    const std::vector<std::string> siblings = {"a", "b", "c", "child", "d", "x", "y", "z"};
    for (const std::string& sibling : siblings)
        fs::create_directories(FolderPath(pc_) / "parent" / sibling / "deeper");
    // Twelve expandable grandchildren make the tree long once child is expanded. ClickNode
    // therefore has to scroll the node into view before clicking it.
    for (int i = 0; i < 12; ++i)
        fs::create_directories(FolderPath(pc_) / "parent" / "child" / ("grandchild " + std::to_string(i)) / "deeper");
    StartIn(FolderPath(pc_) / "parent");
    const std::string parent = WithSeparator(pc_) + "parent\\";
    const std::string child = parent + "child\\";
    for (int round = 1; round <= 5; ++round) {
        // Each round clicks child, then parent. ASSERT stops at the first round where the
        // selection, the path or the parent's children go wrong.
        for (const std::string& folder : {child, parent}) {
            HTREEITEM node = NodeOf(folder);
            ASSERT_NE(node, nullptr) << folder << ", round " << round;
            ClickNode(node);
            ASSERT_EQ(Tree().NodePath(Tree().SelectedNode()), folder) << "round " << round;
            ASSERT_EQ(Doc().m_strDirPath, folder) << "round " << round;
            std::vector<std::string> shown;
            for (HTREEITEM each : Tree().Children(NodeOf(parent)))
                shown.push_back(Tree().NodeText(each));
            // After re-expansion the parent must show each sibling exactly once and in the same
            // order; a duplicate node would fail here.
            ASSERT_EQ(shown, siblings) << "each folder once, round " << round;
        }
        // The last folder clicked in the round is the parent, so the list holds its eight folders.
        EXPECT_THAT(Rows(), UnorderedElementsAreArray(siblings)) << "the list shows the parent";
    }
}

TEST_F(PcListTest, CollapsingTheFolderAboveTheSelectionSelectsItAndOpensAgainWithItsFolders)
{
    fs::create_directories(FolderPath(pc_) / "parent" / "child" / "grandchild");
    fs::create_directories(FolderPath(pc_) / "parent" / "other");
    StartIn(FolderPath(pc_) / "parent");
    const std::string parent = WithSeparator(pc_) + "parent\\";
    const auto childTexts = [&] {
        std::vector<std::string> texts;
        for (HTREEITEM each : Tree().Children(NodeOf(parent)))
            texts.push_back(Tree().NodeText(each));
        return texts;
    };
    ClickNode(NodeOf(parent + "child\\"));
    ASSERT_EQ(Doc().m_strDirPath, parent + "child\\");

    // Collapsing an ancestor of the selection moves the selection up to that ancestor. The
    // document's path and the list follow it.
    ClickButton(NodeOf(parent));
    EXPECT_EQ(Tree().NodePath(Tree().SelectedNode()), parent);
    EXPECT_EQ(Doc().m_strDirPath, parent);
    EXPECT_THAT(Rows(), UnorderedElementsAre("child", "other"));
    EXPECT_FALSE(TreeView_GetItemState(Tree().Handle(), NodeOf(parent), TVIS_EXPANDED) & TVIS_EXPANDED);

    // Expanding the parent again reads its folders once more, in sorted order.
    ClickButton(NodeOf(parent));
    EXPECT_THAT(childTexts(), ElementsAre("child", "other"));
}

TEST_F(PcListTest, TheDriveListLeavesOutTheRecorderAndADriveRowOpensItsRoot)
{
    StartIn(FolderPath(pc_));
    // Selecting the Computer node empties the document's path, and the list then shows drive rows.
    // DriveRow finds a drive's row by the letter kept in each row's lParam.
    Tree().Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Tree().ComputerNode()));
    Pump();
    ASSERT_EQ(Doc().m_strDirPath, "");
    EXPECT_EQ(DriveRow(drive_.Letter()), -1) << "the recorder is reached through its own panes";
    for (HTREEITEM node : Tree().Children(Tree().ComputerNode()))
        EXPECT_NE(Tree().NodePath(node)[0], drive_.Letter());

    // SystemDriveRoot takes the first three characters of the system directory, e.g.
    // "C:\\Windows\\system32" gives "C:\\".
    const int systemDrive = DriveRow(SystemDriveRoot()[0]);
    ASSERT_NE(systemDrive, -1);
    SelectRows(PcList(), {systemDrive});
    Press(VK_RETURN);
    EXPECT_EQ(Doc().m_strDirPath, SystemDriveRoot());
    EXPECT_EQ(Tree().NodePath(Tree().SelectedNode()), SystemDriveRoot());
}

TEST_F(PcListTest, AFolderThatIsGoneFallsBackToTheSystemDriveRootAndIsKeptForTheNextRun)
{
    const std::string gone = WithSeparator(pc_) + "gone\\";
    // The folder "gone" is never created, so the program falls back to the root of the system
    // drive.
    StartIn(FolderPath(pc_) / "gone");
    EXPECT_EQ(Doc().m_strDirPath, SystemDriveRoot());
    EXPECT_EQ(Tree().NodePath(Tree().SelectedNode()), SystemDriveRoot());
    Close();
    // Close writes back the stored folder, not the fallback; the fallback applies to this run
    // only.
    EXPECT_EQ(Settings().GetString("UserSettings", "WorkingDirectory", ""), gone) << "the fallback is for this run";

    Start();
    // Navigating to a folder replaces the stored one at the next Close.
    Tree().Navigate(WithSeparator(pc_));
    Close();
    EXPECT_EQ(Settings().GetString("UserSettings", "WorkingDirectory", ""), WithSeparator(pc_))
        << "a folder chosen afterwards is kept";
}

TEST_F(PcListTest, AFolderBeyondTheOldPathLengthIsShownListedAndOpened)
{
    // Four folders of 90 characters below the scratch folder: a path of about 400 characters.
    std::vector<std::string> made;
    // With four segments of 90 characters, each plus a backslash, 364 characters are added to the
    // scratch path. The result is far beyond MAX_PATH (260).
    std::string folder = WithSeparator(pc_);
    for (const char letter : {'a', 'b', 'c', 'd'}) {
        folder += std::string(90, letter);
        made.push_back(folder);
        // makeFolder returns a falsy value on success. On failure the path's length is printed.
        ASSERT_FALSE(files_->makeFolder(folder)) << folder.size();
        folder += '\\';
    }
    made.push_back(folder + "inner");
    ASSERT_FALSE(files_->makeFolder(made.back()));
    auto file = files_->create(folder + "memo.wav", platform::CreateMode::Exclusive);
    ASSERT_TRUE(file);
    // The file is closed and released before the program starts, so the test no longer holds it
    // open.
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
    // made is ordered from the outermost folder to "inner". The file is removed first, so the
    // folders are empty when they are removed.
    platform::testing::RemoveFoldersDeepestFirst(made);
}

TEST_F(PcListTest, NewFolderNumbersItsNamesAndStartsLabelEditing)
{
    StartIn(FolderPath(pc_));
    // Each round accepts the offered name. The first name is "New Folder", and later names get the
    // next number in parentheses.
    for (int i = 0; i < 3; ++i) {
        ClickPc(IDC_NEW_FOLDER);
        HWND edit = reinterpret_cast<HWND>(List().Send(LVM_GETEDITCONTROL));
        ASSERT_NE(edit, nullptr) << "the new row's name is being edited";
        ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        Pump();
    }
    for (const char* name : {"New Folder", "New Folder (1)", "New Folder (2)"})
        EXPECT_TRUE(fs::is_directory(FolderPath(pc_) / name)) << name;
    EXPECT_THAT(Rows(), UnorderedElementsAre("New Folder", "New Folder (1)", "New Folder (2)"));
}

TEST_F(PcListTest, RenameRefusesReservedCharactersAndRenamesToValidNames)
{
    PutPcFiles({"old.wav"});
    StartIn(FolderPath(pc_));
    // ':', '?' and '/' are reserved in Windows file names. Each refused rename leaves the disk
    // holding only old.wav.
    for (const char* refused : {"x:y", "?x.wav", "a/b.wav"}) {
        Rename(FindRow(PcList(), "old.wav"), refused);
        EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("old.wav")) << refused;
    }
    // The refusals show no message box.
    EXPECT_THAT(boxes_.Texts(), IsEmpty()) << "refused without a message";

    Rename(FindRow(PcList(), "old.wav"), "new.wav");
    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("new.wav"));
    EXPECT_THAT(Rows(), ElementsAre("new.wav"));
    // After a rename the row's Type column must match what a full refill of the list shows for the
    // new name.
    const std::string renamedType = ItemText(PcList(), 0, kTypeColumn);
    ClickPc(IDC_PC_REFRESH);
    EXPECT_EQ(ItemText(PcList(), 0, kTypeColumn), renamedType) << "the row reads as a refill shows it";
}

TEST_F(PcListTest, DeleteMovesTheSelectedRowsToTheRecycleBin)
{
    PutPcFiles({"one.wav", "two.wav", "keep.wav"});
    StartIn(FolderPath(pc_));
    // With nothing selected, Delete only shows the "choose some" message.
    ClickPc(IDC_PC_DELETE);
    EXPECT_THAT(boxes_.Texts(), ElementsAre(jobs::MessageText(text::kChooseSome)));

    SelectNamed(PcList(), {"one.wav", "two.wav"});
    ClickPc(IDC_PC_DELETE);
    // Both selected paths go to the shell in one recycle call.
    ASSERT_EQ(shell_.recycleCalls.size(), 1u);
    EXPECT_THAT(shell_.recycleCalls[0],
                UnorderedElementsAre(WithSeparator(pc_) + "one.wav", WithSeparator(pc_) + "two.wav"));
    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("keep.wav"));
    EXPECT_THAT(Rows(), ElementsAre("keep.wav"));
    // The files end up in the Trash under XDG_DATA_HOME, so the recorded call still leads to real
    // recycling. The tests point that variable at a folder of their own.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr) << "the tests keep their Recycle Bin apart";
    const std::vector<std::string> recycled = FileNames(fs::path(dataHome) / "Trash" / "files");
    EXPECT_THAT(recycled, Contains("one.wav"));
    EXPECT_THAT(recycled, Contains("two.wav"));
}

TEST_F(PcListTest, DeleteHandsTheShellExactlyTheSelectedPath)
{
    std::error_code error;
    // The test is skipped when the locale's file system cannot hold the name.
    if (!fs::create_directory(Utf8Path(WithSeparator(pc_) + "日本語"), error))
        GTEST_SKIP() << "under Wine the Unix locale's code page decides the names a folder can hold: no 日本語 here";
    fs::create_directory(FolderPath(pc_) / "abc");
    PutPcFiles({"abc\\inner.wav", "d.x"});
    StartIn(FolderPath(pc_));
    ASSERT_TRUE(SelectNamed(PcList(), {"日本語"}));
    ClickPc(IDC_PC_DELETE);
    ASSERT_EQ(shell_.recycleCalls.size(), 1u);
    EXPECT_THAT(shell_.recycleCalls[0], ElementsAre(WithSeparator(pc_) + "日本語"));
    EXPECT_THAT(Rows(), UnorderedElementsAre("abc", "d.x"));
    EXPECT_TRUE(fs::exists(FolderPath(pc_) / "abc" / "inner.wav"));
}

TEST_F(PcListTest, ANameThatWouldBeReadAsAPatternIsNeverDeleted)
{
    fs::create_directory(FolderPath(pc_) / "abc");
    PutPcFiles({"abc\\inner.wav", "d.x"});
    StartIn(FolderPath(pc_));
    // A row shown otherwise than the disk holds its name, as the ANSI code page showed 日本語.
    const int row = FindRow(PcList(), "d.x");
    // The row's text is changed so that it no longer matches the name on disk, and it now contains
    // wildcard characters.
    List().SetItemText(row, 0, "???");
    SelectRows(PcList(), {row});
    ClickPc(IDC_PC_DELETE);
    // Delete is refused with a message naming the row's text, before the shell is reached.
    EXPECT_THAT(boxes_.Texts(), ElementsAre(jobs::MessageText(text::kPatternNotDeleted, {"???"})));
    EXPECT_TRUE(shell_.recycleCalls.empty()) << "the shell was not asked";
    EXPECT_TRUE(fs::exists(FolderPath(pc_) / "abc" / "inner.wav"));
    EXPECT_TRUE(fs::exists(FolderPath(pc_) / "d.x"));
}

TEST_F(PcListTest, WithTheDriveListShownFolderActionsAreRefused)
{
    PutPcFiles({"memo.qwf"});
    StartIn(FolderPath(pc_));
    Tree().Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Tree().ComputerNode()));
    Pump();
    // An empty path means the drive list is shown.
    ASSERT_EQ(Doc().m_strDirPath, "");
    const int systemDrive = DriveRow(SystemDriveRoot()[0]);
    const struct {
        const char* action;
        // The actions need a folder, so each one run on the drive list shows the same refusal.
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
        // The message boxes are cleared before each action, so each action must give exactly one
        // refusal.
        boxes_.Clear();
        action.run();
        EXPECT_THAT(boxes_.Texts(), ElementsAre(jobs::MessageText(text::kDrivesShown))) << action.action;
    }
    // None of the refused actions reached the shell, the mail client or the conversion job.
    EXPECT_TRUE(shell_.recycleCalls.empty());
    EXPECT_TRUE(shell_.mails.empty());
    EXPECT_FALSE(Doc().m_convertJob.Runs());
}

TEST_F(PcListTest, FilesGoToThePlayerTheShellAndTheMailClient)
{
    PutPcFiles({"talk.qwf", "song.wav"});
    StartIn(FolderPath(pc_));
    const std::string folder = ProgramFolder();

    SelectNamed(PcList(), {"talk.qwf"});
    ClickPc(IDC_PLAY);
    ASSERT_EQ(shell_.programs.size(), 1u);
    // The player is play.exe in the program's own folder. Its command line quotes both the program
    // and the recording's path.
    EXPECT_EQ(shell_.programs[0].program, folder + "play.exe");
    EXPECT_EQ(shell_.programs[0].commandLine, "\"" + folder + "play.exe\" \"" + WithSeparator(pc_) + "talk.qwf\"");

    SelectNamed(PcList(), {"song.wav"});
    // Enter on a file that is not a recording hands it to the shell as a document.
    Press(VK_RETURN);
    EXPECT_THAT(shell_.documents, ElementsAre(WithSeparator(pc_) + "song.wav"));

    ClickPc(IDC_HELP_BUTTON);
    // The manual is opened from the program's folder.
    EXPECT_THAT(shell_.manuals, ElementsAre(folder + "SoftwareManual.pdf"));

    SelectNamed(PcList(), {"talk.qwf"});
    ClickPc(IDC_EMAIL);
    ASSERT_EQ(shell_.mails.size(), 1u);
    EXPECT_EQ(shell_.mails[0].path, WithSeparator(pc_) + "talk.qwf");
    EXPECT_EQ(shell_.mails[0].name, "talk.qwf");
    EXPECT_THAT(boxes_.Texts(), IsEmpty());

    // A mailResult of 2 makes the next mail attempt report failure.
    shell_.mailResult = 2; // the mail client failed
    ClickPc(IDC_EMAIL);
    // With two files selected, mail is refused before the mail client is asked. So only the failed
    // attempt is added, making two mails in all.
    SelectNamed(PcList(), {"talk.qwf", "song.wav"});
    ClickPc(IDC_EMAIL);
    EXPECT_THAT(boxes_.Texts(),
                ElementsAre(fw::Resources::String(IDS_SEND_MAIL_FAILED), jobs::MessageText(text::kChooseOne)));
    EXPECT_EQ(shell_.mails.size(), 2u);
}

TEST_F(PcListTest, AMissingPlayerIsToldHoweverARecordingIsOpened)
{
    PutPcFiles({"talk.qwf", "song.wav"});
    StartIn(FolderPath(pc_));
    // From here on, starting a program reports the player as missing.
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
             // The double-click lands 4 pixels inside the row's label, at its vertical middle, so
             // it hits the recording's row.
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
    // Each way tried to start the player once, which makes three attempts in all, and each attempt
    // showed the message.
    EXPECT_EQ(shell_.programs.size(), std::size(ways));

    boxes_.Clear();
    SelectNamed(PcList(), {"song.wav"});
    // A WAVE file opened with Enter goes to the shell, so a missing player shows no message for
    // it.
    Press(VK_RETURN);
    EXPECT_THAT(boxes_.Texts(), IsEmpty()) << "other files go to the shell";
}

} // namespace
} // namespace quillet::testing
