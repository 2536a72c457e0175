/*
 * SetUp writes the "drive" and working-folder settings before Start reads them, so the program
 * opens on the scratch drive and PC folder. StartOn starts the program and selects a folder, other
 * helpers put files in place and find panes and buttons, and ClickAndWait pumps until the document
 * reports no running job.
 */
#include "app/testing/RecorderFixture.h"

#include "document/Messages.h"
#include "document/resource.h"
#include "fw/Wnd.h"
#include "panes/DirList.h"

namespace quillet::testing {

void RecorderFixture::SetUp()
{
    FrameFixture::SetUp();
    // A fatal failure here ends SetUp, and the test body does not run.
    ASSERT_TRUE(drive_.Mapped()) << "this test program runs with a scratch drive mapped (QUILLET_TEST_DRIVE)";
    drive_.CreateFolders();
    Settings().WriteInt("USB", "drive", drive_.DriveSetting());
    Settings().WriteString("UserSettings", "WorkingDirectory", WithSeparator(pc_));
}

void RecorderFixture::StartOn(int folderIndex)
{
    Start();
    // When the document did not take the PC folder from the setting, it is set directly and the PC
    // list is told to refresh.
    if (Doc().m_strDirPath != WithSeparator(pc_)) {
        Doc().m_strDirPath = WithSeparator(pc_);
        Frame().DirList().Send(UM_REFRESH_LIST);
    }
    ChooseFolder(folderIndex);
}

void RecorderFixture::ChooseFolder(int folderIndex)
{
    CFlashTree& tree = Frame().FlashTree();
    // TVGN_CARET selects the node as a click does; the pump lets the selection's notification show
    // the folder.
    tree.Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree.Node(folderIndex)));
    Pump();
}

void RecorderFixture::PutFiles(int folderIndex, std::initializer_list<std::string> names, std::size_t size)
{
    // Seeds continue from the folder's file count, so a second call gives new contents: with 2
    // files already there, the next names get seeds 3, 4 and so on.
    int seed = static_cast<int>(FileNames(drive_.Folder(folderIndex)).size());
    for (const std::string& name : names)
        WriteFile(drive_.Folder(folderIndex) / Utf8Path(name), Content(size, ++seed));
}

void RecorderFixture::PutPcFiles(std::initializer_list<std::string> names, std::size_t size)
{
    // PC seeds start at 101, away from the recorder seeds while a recorder folder holds fewer than
    // 101 files.
    int seed = 100;
    for (const std::string& name : names)
        WriteFile(FolderPath(pc_) / Utf8Path(name), Content(size, ++seed));
}

HWND RecorderFixture::RecorderList() { return Frame().FlashList().Handle(); }

HWND RecorderFixture::PcList() { return Frame().DirList().Handle(); }

HWND RecorderFixture::Button(int id) { return Frame().FlashForm().Item(id); }

std::string RecorderFixture::TotalBarText() { return fw::TextOf(Button(IDC_TOTAL_BAR)); }

std::string RecorderFixture::CurrentBarText() { return fw::TextOf(Button(IDC_CURRENT_BAR)); }

bool RecorderFixture::JobRuns() { return Doc().JobRuns(); }

void RecorderFixture::ClickAndWait(int id)
{
    Click(Button(id));
    // If the click started no job, JobRuns is already false and the wait ends at once.
    EXPECT_TRUE(PumpUntil([this] { return !JobRuns(); })) << "the job did not end";
}

} // namespace quillet::testing
