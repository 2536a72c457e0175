// Names outside ASCII, in the PC folder or in a file's name, and on the recorder: every operation
// of both sides works with them, whatever the ANSI code page holds.
#include "PcSideFixture.h"

#include "document/Messages.h"
#include "document/resource.h"

#include <gmock/gmock.h>

#include <iostream>

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct NamesCase {
    const char* what;
    std::string folder; // below the scratch PC folder
    std::string wave;   // a WAVE file to code
    std::string recording;
    std::string subFolder;
};

class PcNamesTest : public PcSideFixture {
protected:
    void WaitForTheRecorderJob()
    {
        EXPECT_TRUE(PumpUntil([this] { return !JobRuns(); })) << "the job did not end";
    }

    static std::string Stem(const std::string& name) { return name.substr(0, name.rfind('.')); }

    // Under Wine the Unix locale's code page decides which names a folder can hold: with
    // en_US.CP1252 there is no folder 日本語 to test in.
    static bool HoldsName(const fs::path& folder)
    {
        std::error_code error;
        if (fs::create_directory(folder, error))
            return true;
        std::cout << Utf8(folder) << ": the file system of this locale holds no such name\n";
        return false;
    }
};

TEST_F(PcNamesTest, EveryOperationWorksInFoldersAndOnFilesNamedOutsideAscii)
{
    const NamesCase cases[] = {
        {"folder café", "café", "memo.wav", "talk.qwf", "sub"},
        {"folder 日本語", "日本語", "memo.wav", "talk.qwf", "sub"},
        {"file réunion.wav in an ASCII folder", "ascii", "réunion.wav", "été.qwf", "année"},
    };
    for (const NamesCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = WithSeparator(pc_) + c.folder + "\\";
        const fs::path disk = Utf8Path(folder);
        if (!HoldsName(disk))
            continue;
        fs::create_directories(disk / Utf8Path(c.subFolder));
        WriteFile(disk / Utf8Path(c.subFolder) / "inner.wav", Content(100, 1));
        WriteSpeechWave(disk / Utf8Path(c.wave));
        CopyVector("speech-a.m2.qwf", disk / Utf8Path(c.recording));
        WriteFile(disk / "IC_C0001.QWF", Content(5000, 2)); // the recorder takes its own names only
        drive_.Clear();
        drive_.CreateFolders();
        PutFiles(0, {"IC_A0001.QWF"});
        PutFiles(1, {"Grabación.QWF"});

        Settings().WriteString("UserSettings", "WorkingDirectory", folder);
        Start();
        ASSERT_EQ(Doc().m_strDirPath, folder);
        EXPECT_EQ(Tree().NodeText(Tree().SelectedNode()), c.folder);
        EXPECT_EQ(SettledText(PcList(), c.wave, kKindColumn), "8KHz");
        EXPECT_EQ(SettledText(PcList(), c.recording, kKindColumn), "LP");

        // WAVE to QWF, then QWF to WAVE.
        SelectNamed(PcList(), {c.wave});
        {
            const NextDialogClick quality(IDC_SP);
            Frame().Post(UM_CONVERT, 0, 0); // what the form's hidden button posts
            WaitForTheConversion();
        }
        EXPECT_TRUE(Bytes(disk / Utf8Path(Stem(c.wave) + ".QWF")) == Bytes(Vector("speech-a.m2.qwf")));
        SelectNamed(PcList(), {c.recording});
        ClickPc(IDC_TO_WAVE);
        WaitForTheConversion();
        EXPECT_TRUE(WaveSamples(disk / Utf8Path(Stem(c.recording) + ".WAV")) == Bytes(Vector("speech-a.m2.dec.raw")));

        // Upload to folder A, download from folder B, whose file has a name of its own.
        ChooseFolder(0);
        SelectNamed(PcList(), {"IC_C0001.QWF"});
        Click(Button(IDC_COPY_TO_RECORDER));
        WaitForTheRecorderJob();
        EXPECT_TRUE(ReadFile(drive_.Folder(0) / "IC_A0002.QWF") == ReadFile(disk / "IC_C0001.QWF"));
        ChooseFolder(1);
        ASSERT_TRUE(SelectNamed(RecorderList(), {"Grabación.QWF"})) << "the recorder list shows the name";
        Click(Button(IDC_COPY_TO_PC));
        WaitForTheRecorderJob();
        EXPECT_TRUE(ReadFile(disk / Utf8Path("Grabación.QWF")) ==
                    ReadFile(drive_.Folder(1) / Utf8Path("Grabación.QWF")));

        ClickPc(IDC_NEW_FOLDER);
        HWND edit = reinterpret_cast<HWND>(List().Send(LVM_GETEDITCONTROL));
        ASSERT_NE(edit, nullptr);
        ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        Pump();
        EXPECT_TRUE(fs::is_directory(disk / "New Folder"));

        SelectNamed(PcList(), {c.subFolder});
        Press(VK_RETURN);
        EXPECT_EQ(Doc().m_strDirPath, folder + c.subFolder + "\\");
        EXPECT_EQ(Tree().NodeText(Tree().SelectedNode()), c.subFolder);
        EXPECT_THAT(Rows(), ElementsAre("inner.wav"));
        EXPECT_THAT(boxes_.Texts(), IsEmpty());
        Close();
        EXPECT_EQ(Settings().GetString("UserSettings", "WorkingDirectory", ""), folder + c.subFolder + "\\");
    }
}

} // namespace
} // namespace quillet::testing
