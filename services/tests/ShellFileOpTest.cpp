/*
 * Tests CShellFileOp: how AddFile builds its two path lists in UTF-16, in the zero-separated,
 * doubly terminated form the shell's file operations take, and, on real files in a temporary
 * folder, that Rename and Delete act on those lists and report failure with a nonzero result.
 */
#include "services/ShellFileOp.h"

#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using quillet::CShellFileOp;
using quillet::platform::testing::TempFolder;
namespace fs = std::filesystem;

// Copies the list into a wstring so the embedded zeros take part in the comparison.
std::wstring Characters(const std::vector<wchar_t>& list) { return std::wstring(list.begin(), list.end()); }

// Paths as the program holds them: UTF-8.
std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TEST(ShellFileOpTest, PathsAreZeroTerminatedAndTheListEndsWithAnEmptyOne)
{
    CShellFileOp op;
    op.AddFile(false, "C:\\a.wav");
    // 'C:\a.wav' is 8 characters, plus its terminator and the list's closing zero, giving 10;
    // adding the 10-character second path gives 8 + 1 + 10 + 2 = 21.
    EXPECT_EQ(Characters(op.SourceList()), std::wstring(L"C:\\a.wav\0\0", 10));
    op.AddFile(false, "C:\\日本語.wav");
    EXPECT_EQ(Characters(op.SourceList()), std::wstring(L"C:\\a.wav\0C:\\日本語.wav\0\0", 21)) << "in UTF-16";
    EXPECT_TRUE(op.DestinationList().empty()) << "the other list is untouched";
    op.AddFile(true, "C:\\c.wav");
    EXPECT_EQ(Characters(op.DestinationList()), std::wstring(L"C:\\c.wav\0\0", 10));
}

TEST(ShellFileOpTest, ALongPathIsKeptWhole)
{
    // 600 characters, well past MAX_PATH, still reach the list unshortened; widening byte by byte
    // below is right because the path is ASCII.
    const std::string longPath = "C:\\" + std::string(600, 'x') + ".qwf";
    CShellFileOp op;
    op.AddFile(false, longPath);
    op.AddFile(false, "C:\\short");
    EXPECT_EQ(Characters(op.SourceList()),
              std::wstring(longPath.begin(), longPath.end()) + std::wstring(L"\0C:\\short\0\0", 11));
}

class ShellFileOpFiles : public ::testing::Test {
protected:
    fs::path Make(const char8_t* name)
    {
        // The temporary stream is closed at the end of this statement, before the file is used.
        std::ofstream(folder_ / name) << "data";
        return folder_ / name;
    }
    TempFolder temp_;
    const fs::path folder_{temp_.root()};
};

TEST_F(ShellFileOpFiles, RenameMovesTheSourceToTheDestination)
{
    const fs::path from = Make(u8"IC_A0001.QWF");
    const fs::path to = folder_ / u8"réunion.QWF";
    CShellFileOp op;
    op.AddFile(false, Utf8(from));
    op.AddFile(true, Utf8(to));
    // These flags keep the shell from asking or showing anything while the test runs.
    op.SetFlags(FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI);
    EXPECT_EQ(op.Rename(), 0);
    EXPECT_FALSE(fs::exists(from));
    EXPECT_TRUE(fs::exists(to));
}

TEST_F(ShellFileOpFiles, DeleteRemovesEveryListedFile)
{
    const fs::path a = Make(u8"a.wav");
    const fs::path b = Make(u8"réunion.wav");
    const fs::path kept = Make(u8"c.wav");
    CShellFileOp op;
    op.AddFile(false, Utf8(a));
    op.AddFile(false, Utf8(b));
    op.SetFlags(FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI);
    EXPECT_EQ(op.Delete(), 0);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(ShellFileOpFiles, AMissingSourceIsReportedAsAFailure)
{
    CShellFileOp op;
    op.AddFile(false, Utf8(folder_ / "missing.wav"));
    op.AddFile(true, Utf8(folder_ / "other.wav"));
    op.SetFlags(FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI);
    EXPECT_NE(op.Rename(), 0);
}

} // namespace
