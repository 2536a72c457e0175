/*
 * Tests that the shell file-operation wrapper builds its source and destination lists as
 * NUL-separated paths ended by an extra NUL, then runs rename and delete on real files. The file
 * tests work in a temporary folder named after the process, which SetUp creates and TearDown
 * removes with its contents. The operations are flagged silent, with no confirmation and no error
 * UI, so no dialog can block a run.
 */
#include "controls/ShellFileOp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using quillet::CShellFileOp;
namespace fs = std::filesystem;

// Copying into a std::string keeps the embedded NULs, so whole lists can be compared.
std::string Bytes(const std::vector<char>& list) { return std::string(list.begin(), list.end()); }

TEST(ShellFileOpTest, PathsAreZeroTerminatedAndTheListEndsWithAnEmptyOne)
{
    CShellFileOp op;
    op.AddFile(false, "C:\\a.wav");
    // Passing an explicit length keeps the literal's inner NULs: 8 path characters plus 2 NULs
    // make 10.
    EXPECT_EQ(Bytes(op.SourceList()), std::string("C:\\a.wav\0\0", 10));
    op.AddFile(false, "C:\\b.wav");
    // 8 + 1 + 8 + 2 gives 19 bytes, with only one terminator between the paths.
    EXPECT_EQ(Bytes(op.SourceList()), std::string("C:\\a.wav\0C:\\b.wav\0\0", 19));
    EXPECT_TRUE(op.DestinationList().empty()) << "the other list is untouched";
    op.AddFile(true, "C:\\c.wav");
    EXPECT_EQ(Bytes(op.DestinationList()), std::string("C:\\c.wav\0\0", 10));
}

TEST(ShellFileOpTest, ALongPathIsKeptWhole)
{
    // A path of over 600 characters, well beyond the 260 of MAX_PATH, must not be cut short.
    const std::string longPath = "C:\\" + std::string(600, 'x') + ".qwf";
    CShellFileOp op;
    op.AddFile(false, longPath);
    op.AddFile(false, "C:\\short");
    // NUL plus the 8 characters of the short path plus the 2 closing NULs make 11.
    EXPECT_EQ(Bytes(op.SourceList()), longPath + std::string("\0C:\\short\0\0", 11));
}

class ShellFileOpFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("quillet-shellop-" + std::to_string(::GetCurrentProcessId()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path Make(const char* name)
    {
        // The temporary stream is closed at the end of this statement, so the file is written
        // before it is used.
        std::ofstream(folder_ / name) << "data";
        return folder_ / name;
    }
    fs::path folder_;
};

TEST_F(ShellFileOpFiles, RenameMovesTheSourceToTheDestination)
{
    const fs::path from = Make("IC_A0001.QWF");
    const fs::path to = folder_ / "meeting.QWF";
    CShellFileOp op;
    op.AddFile(false, from.string());
    op.AddFile(true, to.string());
    op.SetFlags(FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI);
    // Zero means the shell operation succeeded.
    EXPECT_EQ(op.Rename(), 0);
    EXPECT_FALSE(fs::exists(from));
    EXPECT_TRUE(fs::exists(to));
}

TEST_F(ShellFileOpFiles, DeleteRemovesEveryListedFile)
{
    const fs::path a = Make("a.wav");
    const fs::path b = Make("b.wav");
    const fs::path kept = Make("c.wav");
    CShellFileOp op;
    op.AddFile(false, a.string());
    op.AddFile(false, b.string());
    op.SetFlags(FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI);
    EXPECT_EQ(op.Delete(), 0);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(ShellFileOpFiles, AMissingSourceIsReportedAsAFailure)
{
    CShellFileOp op;
    op.AddFile(false, (folder_ / "missing.wav").string());
    op.AddFile(true, (folder_ / "other.wav").string());
    op.SetFlags(FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI);
    // A missing source makes the operation return a nonzero code.
    EXPECT_NE(op.Rename(), 0);
}

} // namespace
