/*
 * Drives the frame with WM_DEVICECHANGE volume broadcasts and refresh commands, then checks which
 * drive, product and folder the document holds, how many recorder tree nodes exist and whether the
 * recorder buttons are enabled. SetUp gives the recorded probe a card reader at D, the recorder at
 * F and another drive at C before any Start, so startup discovery sees them. Broadcast sends a
 * DEV_BROADCAST_VOLUME and then pumps, so posted work has run before the checks.
 */
#include "app/testing/Controls.h"
#include "app/testing/FrameFixture.h"
#include "app/testing/ScratchDrive.h"

#include "document/resource.h"

#include <dbt.h>

namespace quillet::testing {
namespace {

class DeviceChangeTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // These letters and descriptors are what discovery at Start and later arrivals look up.
        probe_.addDrive('D', CardReaderDescriptor());
        probe_.addDrive('F', RecorderDescriptor());
        probe_.addOtherDrive('C');
    }

    LRESULT Broadcast(WPARAM event, DWORD mask, WORD flags = 0, DWORD type = DBT_DEVTYP_VOLUME)
    {
        DEV_BROADCAST_VOLUME volume{};
        volume.dbcv_size = sizeof volume;
        volume.dbcv_devicetype = type;
        volume.dbcv_unitmask = mask;
        volume.dbcv_flags = flags;
        // The record lives on the stack, which holds because Send returns only after the frame has
        // handled it.
        const LRESULT result = Frame().Send(WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
        Pump();
        return result;
    }

    // One bit per letter, with bit 0 for A, as in dbcv_unitmask: 'F' gives 1 << 5, which is 0x20.
    static DWORD Letter(char letter) { return 1u << (letter - 'A'); }
    int TreeNodes() { return Frame().FlashTree().NodeCount(); }
    bool RecorderButtonsEnabled() { return ::IsWindowEnabled(Frame().FlashForm().Item(IDC_COPY_TO_PC)) != FALSE; }

    // Starts with the "drive" override pointing away from F:, so no recorder is known.
    void StartWithoutRecorder()
    {
        // A fresh probe drops SetUp's drives; they come back only after Start, so only later
        // arrivals can find the recorder.
        probe_ = recorder::testing::RecordedDeviceProbe();
        probe_.loadRegistryExport(kRecorderRegistry);
        Start();
        probe_.addDrive('D', CardReaderDescriptor());
        probe_.addDrive('F', RecorderDescriptor());
        ASSERT_FALSE(Doc().HasRecorder());
    }
};

TEST_F(DeviceChangeTest, TheRecorderIsFoundAtStartUpAmongTheRemovableDrives)
{
    Start();
    EXPECT_EQ(Doc().m_cDrive.load(), 'F');
    EXPECT_EQ(Doc().m_nProductNumber, 7680);
    EXPECT_EQ(Doc().m_nFlashFolder, 0) << "the first refresh chose folder A";
    EXPECT_EQ(TreeNodes(), 7) << "recorder, Voice, A to D and MUSIC";
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(Frame().FlashTree().Send(TVM_GETNEXTITEM, TVGN_CARET, 0)),
              Frame().FlashTree().Node(0));
    EXPECT_TRUE(RecorderButtonsEnabled());
}

TEST_F(DeviceChangeTest, ChoosingANodeThatIsNoFolderSpringsBackToTheCurrentFolder)
{
    Start();
    CFlashTree& tree = Frame().FlashTree();
    // Node 2 is folder C, index 2, which becomes the current folder; selecting a non-folder node
    // afterwards must leave both the index and the caret there.
    tree.Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree.Node(2)));
    EXPECT_EQ(Doc().m_nFlashFolder, 2);
    for (int node : {6, 7}) { // Voice, recorder
        tree.Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree.Node(node)));
        EXPECT_EQ(Doc().m_nFlashFolder, 2) << node;
        EXPECT_EQ(reinterpret_cast<HTREEITEM>(tree.Send(TVM_GETNEXTITEM, TVGN_CARET, 0)), tree.Node(2)) << node;
    }
    tree.Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree.Node(4)));
    EXPECT_EQ(Doc().m_nFlashFolder, 4) << "MUSIC";
}

TEST_F(DeviceChangeTest, ArrivalOfTheRecorderSwitchesTheRecorderSideToIt)
{
    StartWithoutRecorder();
    EXPECT_EQ(TreeNodes(), 0);
    EXPECT_FALSE(RecorderButtonsEnabled());

    EXPECT_EQ(Broadcast(DBT_DEVICEARRIVAL, Letter('F')), 0);
    EXPECT_EQ(Doc().m_cDrive.load(), 'F');
    EXPECT_EQ(Doc().m_nProductNumber, 7680);
    EXPECT_EQ(Doc().m_nFlashFolder, 0);
    EXPECT_EQ(TreeNodes(), 7);
    EXPECT_TRUE(RecorderButtonsEnabled());
    EXPECT_TRUE(::IsWindowEnabled(Frame().FlashList().Handle()));
}

TEST_F(DeviceChangeTest, ArrivalsThatAreNotTheRecorderChangeNothing)
{
    StartWithoutRecorder();
    const struct {
        const char* what;
        WPARAM event;
        DWORD mask;
        WORD flags;
        DWORD type;
    } cases[] = {
        {"media change in a drive that stays", DBT_DEVICEARRIVAL, Letter('F'), DBTF_MEDIA, DBT_DEVTYP_VOLUME},
        {"network volume", DBT_DEVICEARRIVAL, Letter('F'), DBTF_NET, DBT_DEVTYP_VOLUME},
        {"recorder at the higher of two letters", DBT_DEVICEARRIVAL, Letter('D') | Letter('F'), 0, DBT_DEVTYP_VOLUME},
        {"card reader", DBT_DEVICEARRIVAL, Letter('D'), 0, DBT_DEVTYP_VOLUME},
        {"drive that cannot be probed", DBT_DEVICEARRIVAL, Letter('G'), 0, DBT_DEVTYP_VOLUME},
        {"no letter at all", DBT_DEVICEARRIVAL, 0, 0, DBT_DEVTYP_VOLUME},
        {"not a volume record", DBT_DEVICEARRIVAL, Letter('F'), 0, DBT_DEVTYP_PORT},
        {"query to remove", DBT_DEVICEQUERYREMOVE, Letter('F'), 0, DBT_DEVTYP_VOLUME},
    };
    // The cases run in order on one frame, so each also checks that the ones before it left no
    // recorder behind.
    for (const auto& c : cases) {
        EXPECT_EQ(Broadcast(c.event, c.mask, c.flags, c.type), 0) << c.what;
        EXPECT_FALSE(Doc().HasRecorder()) << c.what;
        EXPECT_EQ(Doc().m_nProductNumber, 0) << c.what;
        EXPECT_EQ(TreeNodes(), 0) << c.what;
    }
}

TEST_F(DeviceChangeTest, ArrivalAtTheLetterAlreadyHeldRefreshesTheRecorderSideInItsFolder)
{
    // The "drive" setting names the letter before the recorder is there.
    const ScratchDrive drive;
    // Asserted, not skipped: without a mapped scratch drive the test fails.
    ASSERT_TRUE(drive.Mapped()) << "this test program runs with a scratch drive mapped (QUILLET_TEST_DRIVE)";
    probe_.addDrive(drive.Letter(), RecorderDescriptor());
    // With the drive setting, Start takes this letter without discovery, so the product number
    // stays 0 until an arrival at the same letter probes it.
    Settings().WriteInt("USB", "drive", drive.DriveSetting());
    Start();
    ASSERT_EQ(Doc().m_cDrive.load(), drive.Letter());
    EXPECT_EQ(Doc().m_nProductNumber, 0) << "the override skips discovery";
    Frame().FlashTree().SelectFolder(2);
    ASSERT_EQ(Doc().m_nFlashFolder, 2);

    drive.CreateFolders();
    // Folder 2 is Voice\C, the folder shown, so this file is the one row expected after the
    // arrival.
    WriteFile(drive.Folder(2) / "IC_C0001.QWF", Content(100, 1));
    Broadcast(DBT_DEVICEARRIVAL, Letter(drive.Letter()));
    EXPECT_EQ(Doc().m_nProductNumber, 7680);
    EXPECT_EQ(Doc().m_nFlashFolder, 2) << "the folder shown stays";
    EXPECT_EQ(ColumnTexts(Frame().FlashList().Handle()), std::vector<std::string>{"IC_C0001.QWF"});
    EXPECT_TRUE(RecorderButtonsEnabled());
}

TEST_F(DeviceChangeTest, RemovalOfTheRecorderEmptiesTheRecorderSide)
{
    Start();
    ASSERT_EQ(Doc().m_cDrive.load(), 'F');
    Frame().FlashTree().SelectFolder(3);

    Broadcast(DBT_DEVICEREMOVECOMPLETE, Letter('D'));
    EXPECT_EQ(Doc().m_cDrive.load(), 'F') << "another drive went";
    EXPECT_EQ(Doc().m_nFlashFolder, 3);

    Broadcast(DBT_DEVICEREMOVECOMPLETE, Letter('F'), DBTF_MEDIA);
    EXPECT_EQ(Doc().m_cDrive.load(), 'F') << "a media change is not a removal";

    // A mask that includes F removes the recorder even with D in it; '@' is what m_cDrive holds
    // with no recorder.
    Broadcast(DBT_DEVICEREMOVECOMPLETE, Letter('D') | Letter('F'));
    EXPECT_EQ(Doc().m_cDrive.load(), '@');
    EXPECT_EQ(Doc().m_nProductNumber, 0);
    EXPECT_EQ(Doc().m_nFlashFolder, 0);
    EXPECT_EQ(TreeNodes(), 0);
    EXPECT_FALSE(::IsWindowEnabled(Frame().FlashTree().Handle()));
    EXPECT_FALSE(::IsWindowEnabled(Frame().FlashList().Handle()));
    EXPECT_FALSE(RecorderButtonsEnabled());
    EXPECT_EQ(Frame().StatusBar().PaneText(0), "Ready");
    EXPECT_EQ(Frame().StatusBar().PaneText(2), "") << "no recorder, no free space";

    // Plugged in again: folder A is current.
    Broadcast(DBT_DEVICEARRIVAL, Letter('F'));
    EXPECT_EQ(Doc().m_cDrive.load(), 'F');
    EXPECT_EQ(Doc().m_nFlashFolder, 0);
    EXPECT_EQ(TreeNodes(), 7);
}

TEST_F(DeviceChangeTest, AnotherFriendlyNameSettingOnlySteersTheStartUpSearch)
{
    // A stored friendly name of the card reader steers startup to D, while m_strFriendlyName keeps
    // the recorder's name and arrivals still match that.
    Settings().WriteString("USB", "friendlyname", "ACME Card Reader USB Device");
    Start();
    EXPECT_EQ(Doc().m_cDrive.load(), 'D');
    EXPECT_EQ(Doc().m_strFriendlyName, "TORVANE QUILLET USB Device");
    Broadcast(DBT_DEVICEARRIVAL, Letter('F'));
    EXPECT_EQ(Doc().m_cDrive.load(), 'F') << "arrival matches the built-in name";
}

TEST_F(DeviceChangeTest, RefreshRebuildsTheTreeOnceAndFollowsTheRecorder)
{
    Start();
    ASSERT_EQ(TreeNodes(), 7);
    // Kept to compare after the refresh: the same handle means the nodes were not rebuilt.
    HTREEITEM folderA = Frame().FlashTree().Node(0);
    Frame().Send(WM_COMMAND, ID_REFRESH, 0);
    Pump();
    EXPECT_EQ(Frame().FlashTree().Node(0), folderA) << "the nodes are built once";

    // F5 is the Refresh command.
    Doc().m_cDrive = '@';
    HACCEL accelerators = ::LoadAcceleratorsW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    MSG key{Frame().Handle(), WM_KEYDOWN, VK_F5, 0, 0, {}};
    // TranslateAcceleratorW returns nonzero only when F5 maps to a command, which it then sends to
    // the frame; with m_cDrive set to '@' the refresh finds no recorder and empties the tree.
    ASSERT_TRUE(::TranslateAcceleratorW(Frame().Handle(), accelerators, &key));
    Pump();
    EXPECT_EQ(TreeNodes(), 0);
    EXPECT_FALSE(RecorderButtonsEnabled());
}

} // namespace
} // namespace quillet::testing
