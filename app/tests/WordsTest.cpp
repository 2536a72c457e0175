// What the window says: the version, the quality dialog's choices, the status bar's counts and
// the boxes at closing.
#include "app/testing/HeldJob.h"
#include "app/testing/ModalWatcher.h"
#include "app/testing/RecorderFixture.h"

#include "document/Messages.h"
#include "document/resource.h"

#include <dbt.h>

#include <algorithm>
#include <filesystem>

namespace quillet::testing {
namespace {

using WordsTest = RecorderFixture;

// Only a whole-string match counts, not a substring.
bool Holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(WordsTest, TheAboutBoxTellsTheVersionTheBuildGaveEveryDeliverable)
{
    StartOn(0);
    // The watcher must exist before the send, because the box's modal loop keeps Send from
    // returning; the watcher's timer runs inside that loop and presses OK, which lets Send return.
    const ModalWatcher watcher(IDOK);
    Frame().Send(WM_COMMAND, ID_APP_ABOUT, 0);
    ASSERT_TRUE(watcher.Seen());
    EXPECT_EQ(watcher.Title(), "About Quillet");
    EXPECT_TRUE(Holds(watcher.Texts(), std::string("Quillet Version ") + QUILLET_VERSION));
}

TEST_F(WordsTest, TheQualityDialogHasATitleAndSaysWhatEachChoiceWrites)
{
    PutPcFiles({"memo.wav"});
    StartOn(0);
    ASSERT_TRUE(SelectNamed(PcList(), {"memo.wav"}));
    // Cancel closes the dialog without converting, which the final check relies on.
    const ModalWatcher watcher(IDCANCEL);
    Frame().Send(UM_CONVERT, 0, 0);
    ASSERT_TRUE(watcher.Seen());
    EXPECT_EQ(watcher.Title(), "Convert to QWF");
    // "LP" writes mode 0, which the list calls SLP; "SP" writes mode 2, which it calls LP.
    EXPECT_TRUE(Holds(watcher.Texts(), "listed as SLP\n4.0 kbit/s"));
    EXPECT_TRUE(Holds(watcher.Texts(), "listed as LP\n6.4 kbit/s"));
    EXPECT_FALSE(std::filesystem::exists(FolderPath(pc_) / "memo.QWF")) << "cancelled";
}

TEST_F(WordsTest, TheStatusBarCountsASelectedFolderAndComparesNothingWithoutARecorder)
{
    std::filesystem::create_directories(FolderPath(pc_) / "minutes");
    PutPcFiles({"memo.wav"}, 40000);
    StartOn(0);
    ASSERT_TRUE(SelectNamed(PcList(), {"minutes"}));
    // rfind at position 0 checks that the text starts with the folder count, since more may follow
    // it.
    EXPECT_EQ(Frame().StatusBar().PaneText(0).rfind("1 folder selected", 0), 0u) << Frame().StatusBar().PaneText(0);

    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    // Each drive letter is one bit from 'A', so drive F sets bit 5; the message reports that the
    // recorder's volume has gone.
    volume.dbcv_unitmask = 1u << (drive_.Letter() - 'A');
    Frame().Send(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume));
    Pump();
    ASSERT_FALSE(Doc().HasRecorder());
    ASSERT_TRUE(SelectNamed(PcList(), {"memo.wav"}));
    // With no recorder, the count has no free-space comparison after it.
    EXPECT_EQ(Frame().StatusBar().PaneText(0), "1 item(s) selected") << "no comparison";
    EXPECT_EQ(Frame().StatusBar().PaneText(2), "") << "no free space";
}

TEST_F(WordsTest, ClosingDuringAConversionNamesTheConversion)
{
    StartOn(0);
    {
        // The held conversion is still running while WM_CLOSE arrives and ends when the block
        // does.
        HeldJob conversion(Doc().m_convertJob, JobKind::Conversion, Frame().Prompt(),
                           {WithSeparator(pc_) + "memo.wav"});
        Frame().Send(WM_CLOSE);
    }
    // The close was refused, so the frame still exists, and exactly one box names the file being
    // converted.
    EXPECT_TRUE(::IsWindow(Frame().Handle()));
    ASSERT_EQ(boxes_.Texts().size(), 1u);
    EXPECT_EQ(boxes_.Texts()[0],
              "Converting \"" + WithSeparator(pc_) +
                  "memo.wav\" now.\nWait until the conversion has ended, or cancel it, before closing.");
}

} // namespace
} // namespace quillet::testing
