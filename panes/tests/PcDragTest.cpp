// Rows dragged between the two file lists start the copies: PC rows dropped on the recorder
// list upload, recorder rows dropped on the PC list download.
#include "PcSideFixture.h"

#include <gmock/gmock.h>

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class PcDragTest : public PcSideFixture {
protected:
    // Drags the selected rows of `from` with the mouse and lets them go over the middle of `onto`.
    void Drag(HWND from, HWND onto)
    {
        const int row = ListView_GetNextItem(from, -1, LVNI_SELECTED);
        ASSERT_GE(row, 0);
        RECT label{};
        ListView_GetItemRect(from, row, &label, LVIR_LABEL);
        NMLISTVIEW begin{};
        begin.hdr = {from, static_cast<UINT_PTR>(::GetDlgCtrlID(from)), static_cast<UINT>(LVN_BEGINDRAG)};
        begin.iItem = row;
        begin.ptAction = {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
        ::SendMessageW(::GetParent(from), WM_NOTIFY, begin.hdr.idFrom, reinterpret_cast<LPARAM>(&begin));

        RECT target{};
        ::GetClientRect(onto, &target);
        POINT drop{(target.left + target.right) / 2, (target.top + target.bottom) / 2};
        ::MapWindowPoints(onto, from, &drop, 1);
        const LPARAM at = MAKELPARAM(drop.x, drop.y);
        ::SendMessageW(from, WM_MOUSEMOVE, MK_LBUTTON, at);
        ::SendMessageW(from, WM_LBUTTONUP, 0, at);
        EXPECT_TRUE(PumpUntil([this] { return !JobRuns(); })) << "the copy did not end";
        Pump();
    }
};

TEST_F(PcDragTest, PcRowsDroppedOnTheRecorderListAreUploaded)
{
    CopyVector("speech-a.m2.qwf", FolderPath(pc_) / "IC_B0007.QWF");
    StartIn(FolderPath(pc_));
    ChooseFolder(0);
    SelectNamed(PcList(), {"IC_B0007.QWF"});
    Drag(PcList(), RecorderList());

    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    const std::vector<std::string> uploaded = FileNames(drive_.Folder(0));
    ASSERT_EQ(uploaded.size(), 1u);
    EXPECT_TRUE(ReadFile(drive_.Folder(0) / uploaded[0]) == ReadFile(FolderPath(pc_) / "IC_B0007.QWF"));
}

TEST_F(PcDragTest, RecorderRowsDroppedOnThePcListAreDownloaded)
{
    PutFiles(0, {"IC_A0001.QWF", "IC_A0002.QWF"});
    StartIn(FolderPath(pc_));
    ChooseFolder(0);
    SelectNamed(RecorderList(), {"IC_A0001.QWF", "IC_A0002.QWF"});
    Drag(RecorderList(), PcList());

    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("IC_A0001.QWF", "IC_A0002.QWF"));
    EXPECT_TRUE(ReadFile(FolderPath(pc_) / "IC_A0002.QWF") == ReadFile(drive_.Folder(0) / "IC_A0002.QWF"));
    EXPECT_THAT(Rows(), UnorderedElementsAre("IC_A0001.QWF", "IC_A0002.QWF")) << "the PC list shows them";
}

} // namespace
} // namespace quillet::testing
