/*
 * Checks that ShellTypes, which keeps one description per kind of entry, answers for each entry in
 * a real folder exactly as EntryInfo does when asked about that entry alone. The folder mixes one
 * extension in two letter cases, hidden files of kinds also present unhidden, a shortcut, two
 * programs with their own icons and two subfolders.
 */
#include "services/ShellTypes.h"

#include "fw/Unicode.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quillet {
namespace {

namespace fs = std::filesystem;

constexpr UINT kFlags = SHGFI_SYSICONINDEX | SHGFI_ATTRIBUTES | SHGFI_TYPENAME | SHGFI_ICON | SHGFI_SMALLICON;
constexpr DWORD kShownAttributes = SFGAO_HIDDEN | SFGAO_LINK | SFGAO_FOLDER | SFGAO_FILESYSTEM;

class ShellTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder_ / "sub");
        fs::create_directories(folder_ / "other");
    }
    void TearDown() override
    {
        for (const auto& entry : fs::directory_iterator(folder_))
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    void Put(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        std::ofstream(folder_ / name) << "x";
        ::SetFileAttributesW((folder_ / name).c_str(), attributes);
    }
    std::string Folder() const { return fw::Utf8(folder_.wstring()) + "\\"; }

    platform::testing::TempFolder temp_;
    // The folder name holds spaces, so the paths reach the shell with spaces in them.
    const fs::path folder_ = fs::path(temp_.root()) / "shell types test";
};

TEST_F(ShellTypesTest, EveryEntryIsDescribedAsTheShellDescribesItByItself)
{
    for (const char* name : {"IC_A0001.QWF", "IC_A0002.QWF", "memo.qwf", "talk.wav", "notes.txt", "noextension"})
        Put(name);
    // These share their kinds with unhidden files, so their hidden flag must come from the entry
    // itself, not from the stored description.
    Put("secret.qwf", FILE_ATTRIBUTE_HIDDEN);
    Put("later.wav", FILE_ATTRIBUTE_HIDDEN);
    Put("start.lnk");
    // A program's icon is its own: the type's description does not do for it.
    fs::copy_file(fs::path(L"C:\\windows\\system32\\notepad.exe"), folder_ / "one.exe");
    fs::copy_file(fs::path(L"C:\\windows\\system32\\cmd.exe"), folder_ / "two.exe");

    ShellTypes types(Folder(), kFlags);
    int described = 0;
    for (const FoundEntry& entry : FindEntries(Folder() + "*")) {
        const ShellItemInfo alone = EntryInfo(Folder(), entry, kFlags);
        const ShellItemInfo& typed = types.Describe(entry);
        EXPECT_EQ(typed.found, alone.found) << entry.name;
        EXPECT_EQ(typed.iconIndex, alone.iconIndex) << entry.name;
        EXPECT_EQ(typed.typeName, alone.typeName) << entry.name;
        // Only these attribute bits are compared.
        EXPECT_EQ(typed.attributes & kShownAttributes, alone.attributes & kShownAttributes) << entry.name;
        ++described;
    }
    // Eleven files and the two folders from SetUp.
    EXPECT_EQ(described, 13);
}

} // namespace
} // namespace quillet
