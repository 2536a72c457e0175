/*
 * Tests the file preparation in Components: copying a driver's INF into the system INF store, and
 * copying the files named by one of its install sections. On Windows 2000 and XP the INF copy goes
 * through SetupCopyOEMInfA; on the 98 family it is a plain CopyFileA into the Windows inf folder.
 * The section copy opens the INF, sets up the default queue callback, installs the section's files
 * and releases both. FileCalls filters the fake's log so each case can be compared to an exact
 * call list, and OpenHandles checks that nothing opened is left behind.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "components.h"

namespace nexinst::testing {
namespace {

// First OEM copy attempt; style 0x8 is SP_COPY_NOOVERWRITE, which the fake refuses with
// ERROR_FILE_EXISTS when the INF was copied before.
constexpr const char* kOemCopy = "SetupCopyOEMInfA C:\\Package\\Driver\\recorder.inf type=1 style=0x8";
// The retry with SP_COPY_REPLACEONLY (0x2), which the fake accepts only for an INF it has already
// copied.
constexpr const char* kOemReplace = "SetupCopyOEMInfA C:\\Package\\Driver\\recorder.inf type=1 style=0x2";
// On the 98 family the INF is copied under its own name into the Windows inf folder, replacing any
// file already there.
constexpr const char* kInfCopy = "CopyFileA C:\\Package\\Driver\\recorder.inf C:\\WINDOWS\\inf\\recorder.inf replace";
// The expected section copy: the callback context and the INF handle are released in reverse order
// of opening, and the source root is the INF's folder with its trailing backslash.
const std::vector<std::string> kSectionCopy = {
    "SetupOpenInfFileA C:\\Package\\Driver\\recorder.inf style=0x2",
    "SetupInitDefaultQueueCallback",
    "SetupInstallFromInfSectionA Recorder.Install flags=0x10 root=C:\\Package\\Driver\\ copy=0x84",
    "SetupTermDefaultQueueCallback",
    "SetupCloseInfFile",
};

// Only the INF exists on disk; the messages give traced failures their text.
FakeSetupSystem Package()
{
    FakeSetupSystem system;
    system.files = {kInfPath};
    system.messages[ERROR_ACCESS_DENIED] = "Access is denied.";
    system.messages[ERROR_FILE_EXISTS] = "The file exists.";
    return system;
}

std::vector<std::string> FileCalls(const FakeSetupSystem& system)
{
    return system.Calls({"SetupCopyOEMInfA", "CopyFileA", "SetupOpenInfFileA", "SetupInitDefaultQueueCallback",
                         "SetupInstallFromInfSectionA", "SetupTermDefaultQueueCallback", "SetupCloseInfFile"});
}

// Takes first by value and appends rest, so an expected list can be one prefix followed by the
// shared section sequence.
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// copySectionFiles and copyInf are the two requests passed on, infCopiedBefore seeds the fake's
// OEM store, and calls is the exact list FileCalls must return.
struct PreparationCase {
    const char* name;
    DWORD platform;
    bool copySectionFiles;
    bool copyInf;
    bool infCopiedBefore;
    bool result;
    std::vector<std::string> calls;
};

void PrintTo(const PreparationCase& scenario, std::ostream* out) { *out << scenario.name; }

class PreInstallDriverFilesTest : public ::testing::TestWithParam<PreparationCase> {};

TEST_P(PreInstallDriverFilesTest, CopiesWhatItIsAskedTo)
{
    const PreparationCase& scenario = GetParam();
    FakeSetupSystem system = Package();
    // An INF already in the OEM store makes the no-overwrite copy fail and forces the replace-only
    // retry.
    if (scenario.infCopiedBefore)
        system.oemInfs.insert(kInfPath);
    Components parts(system, scenario.platform);

    EXPECT_EQ(
        parts.files.PreInstallDriverFiles(kInfPath, kSection, scenario.copySectionFiles, scenario.copyInf, nullptr),
        scenario.result);
    EXPECT_EQ(FileCalls(system), scenario.calls);
    EXPECT_EQ(system.OpenHandles(), 0u);
}

// Asking for nothing succeeds without a single call, while PLATFORM_NONE fails without one.
INSTANTIATE_TEST_SUITE_P(
    Platforms, PreInstallDriverFilesTest,
    ::testing::Values(
        PreparationCase{"Xp_Inf", PLATFORM_WINXP, false, true, false, true, {kOemCopy}},
        PreparationCase{"Xp_InfCopiedBefore", PLATFORM_WINXP, false, true, true, true, {kOemCopy, kOemReplace}},
        PreparationCase{"Xp_SectionFiles", PLATFORM_WINXP, true, false, false, true, kSectionCopy},
        PreparationCase{"W2000_InfAndFiles", PLATFORM_WIN2000, true, true, false, true, Then({kOemCopy}, kSectionCopy)},
        PreparationCase{"W98_InfAndFiles", PLATFORM_WIN98, true, true, false, true, Then({kInfCopy}, kSectionCopy)},
        PreparationCase{"Me_Inf", PLATFORM_WINME, false, true, false, true, {kInfCopy}},
        PreparationCase{"Unsupported_Inf", PLATFORM_NONE, true, true, false, false, {}},
        PreparationCase{"Xp_Nothing", PLATFORM_WINXP, false, false, false, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreInstallDriverFiles, AnOemCopyRefusedForAnotherReasonIsNotRetried)
{
    FakeSetupSystem system = Package();
    // Access denied is not the file-exists answer, so there is exactly one SetupCopyOEMInfA call,
    // and the failure is traced at both levels.
    system.failures["SetupCopyOEMInfA"] = ERROR_ACCESS_DENIED;
    Components parts(system, PLATFORM_WINXP);
    EXPECT_FALSE(parts.files.PreInstallDriverFiles(kInfPath, kSection, false, true, nullptr));
    EXPECT_EQ(system.Calls({"SetupCopyOEMInfA"}).size(), 1u);
    EXPECT_TRUE(system.Traced("PreInstallDriverFiles[1] FAILURE: (0x00000005)Access is denied.\n"));
    EXPECT_TRUE(system.Traced("CopyDriverFilesFromINF[2] FAILURE: (0x00000005)Access is denied.\n"));
}

TEST(PreInstallDriverFiles, AnInfCopiedBeforeIsTracedAndReplaced)
{
    FakeSetupSystem system = Package();
    system.oemInfs.insert(kInfPath);
    Components parts(system, PLATFORM_WINXP);
    EXPECT_TRUE(parts.files.PreInstallDriverFiles(kInfPath, kSection, false, true, nullptr));
    // 0x50 is ERROR_FILE_EXISTS in hex: the first refusal is traced even though the replace then
    // succeeds.
    EXPECT_TRUE(system.Traced("PreInstallDriverFiles[1] FAILURE: (0x00000050)The file exists.\n"));
}

TEST(PreInstallDriverFiles, EitherCopyFailingFailsThePreparation)
{
    FakeSetupSystem noInf = Package();
    // With no INF on disk, the 98 family's CopyFileA fails with ERROR_FILE_NOT_FOUND.
    noInf.files.clear();
    Components noInfParts(noInf, PLATFORM_WIN98);
    EXPECT_FALSE(noInfParts.files.PreInstallDriverFiles(kInfPath, kSection, true, true, nullptr));
    // The section's files are still copied: both outcomes are collected before deciding.
    EXPECT_EQ(noInf.Calls({"SetupInstallFromInfSectionA"}).size(), 1u);

    FakeSetupSystem noFiles = Package();
    // The section copy fails while the INF copy succeeds; the result must still be false, with
    // nothing left open.
    noFiles.failures["SetupInstallFromInfSectionA"] = ERROR_ACCESS_DENIED;
    Components noFilesParts(noFiles, PLATFORM_WIN98);
    EXPECT_FALSE(noFilesParts.files.PreInstallDriverFiles(kInfPath, kSection, true, true, nullptr));
    EXPECT_TRUE(noFiles.Traced("PreCopyDriverFiles FAILURE: (0x00000005)Access is denied.\n"));
    EXPECT_EQ(noFiles.OpenHandles(), 0u);
}

// An INF path and the source root the section copy must receive for it.
struct SourceRootCase {
    const char* infPath;
    const char* root;
};

class SourceRootTest : public ::testing::TestWithParam<SourceRootCase> {};

TEST_P(SourceRootTest, IsTheInfsDriveAndFolder)
{
    FakeSetupSystem system = Package();
    Components parts(system, PLATFORM_WINXP);
    EXPECT_TRUE(parts.files.CopyDriverFilesFromINF(GetParam().infPath, kSection, nullptr));
    EXPECT_EQ(system.Calls({"SetupInstallFromInfSectionA"}).front(),
              std::string("SetupInstallFromInfSectionA Recorder.Install flags=0x10 root=") + GetParam().root +
                  " copy=0x84");
}

// The root keeps everything up to and including the last slash or backslash. A bare drive prefix
// stays as it is, and a bare file name gives an empty root.
INSTANTIATE_TEST_SUITE_P(Paths, SourceRootTest,
                         ::testing::Values(SourceRootCase{"C:\\Package\\Driver\\recorder.inf", "C:\\Package\\Driver\\"},
                                           SourceRootCase{"\\\\server\\share\\drv\\rec.inf",
                                                          "\\\\server\\share\\drv\\"},
                                           SourceRootCase{"D:/setup/rec.inf", "D:/setup/"},
                                           SourceRootCase{"D:rec.inf", "D:"}, SourceRootCase{"rec.inf", ""}));

TEST(CopyDriverFilesFromINF, ReleasesWhatItOpenedWhenAStepFails)
{
    // Each step that opens something is failed in turn; whatever was opened before it must still
    // be released.
    for (const char* failing : {"SetupOpenInfFileA", "SetupInitDefaultQueueCallback", "SetupInstallFromInfSectionA"}) {
        SCOPED_TRACE(failing);
        FakeSetupSystem system = Package();
        system.failures[failing] = ERROR_ACCESS_DENIED;
        Components parts(system, PLATFORM_WINXP);
        EXPECT_FALSE(parts.files.CopyDriverFilesFromINF(kInfPath, kSection, nullptr));
        EXPECT_EQ(system.OpenHandles(), 0u);
    }
}

// windows is what GetWindowsDirectoryA returns (nullopt when it fails), and path is the expected
// result.
struct InfFolderCase {
    const char* name;
    std::optional<std::string> windows;
    std::optional<std::string> path;
};

void PrintTo(const InfFolderCase& scenario, std::ostream* out) { *out << scenario.name; }

class InfFolderTest : public ::testing::TestWithParam<InfFolderCase> {};

TEST_P(InfFolderTest, JoinsTheWindowsDirectoryWithInf)
{
    FakeSetupSystem system = Package();
    system.windowsDirectory = GetParam().windows;
    // These inclusive ranges make 0x95 a lead byte, so the 0x5C after it is read as its trail byte
    // and not as a separator.
    system.leadByteRanges = {{0x81, 0x9F}, {0xE0, 0xFC}};
    Components parts(system, PLATFORM_WIN98);
    EXPECT_EQ(parts.files.MakePathToWinINFFolder("drvdata", ".bin"), GetParam().path);
}

const std::string kLongWindows = "D:\\" + std::string(300, 'w');

INSTANTIATE_TEST_SUITE_P(
    Directories, InfFolderTest,
    ::testing::Values(InfFolderCase{"Windows", "C:\\WINDOWS", "C:\\WINDOWS\\inf\\drvdata.bin"},
                      InfFolderCase{"DriveRoot", "C:\\", "C:\\inf\\drvdata.bin"},
                      // A double-byte character whose trail byte is a backslash does not end the name.
                      InfFolderCase{"DoubleByteEnd", "C:\\\x95\x5C", "C:\\\x95\x5C\\inf\\drvdata.bin"},
                      InfFolderCase{"LongerThanMaxPath", kLongWindows, kLongWindows + "\\inf\\drvdata.bin"},
                      InfFolderCase{"Unreadable", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyINFFile, CopiesIntoTheInfFolderUnderItsOwnName)
{
    FakeSetupSystem system = Package();
    system.windowsDirectory = "C:\\";
    Components parts(system, PLATFORM_WINME);
    EXPECT_TRUE(parts.files.CopyINFFile(kInfPath));
    // The copy lands in the inf folder under the Windows directory, under the INF's own file name.
    EXPECT_TRUE(system.files.contains("C:\\inf\\recorder.inf"));

    // ForgetCalls clears the first copy from the log; with the Windows directory unreadable, no
    // copy may be attempted.
    system.windowsDirectory.reset();
    system.ForgetCalls();
    EXPECT_FALSE(parts.files.CopyINFFile(kInfPath));
    EXPECT_TRUE(system.Calls({"CopyFileA"}).empty());
}

TEST(RebuildDriverDataBase, DeletesTheDatabaseFilesOnTheWindows98FamilyOnly)
{
    for (DWORD platform : {PLATFORM_WIN98, PLATFORM_WINME, PLATFORM_WIN2000, PLATFORM_WINXP}) {
        SCOPED_TRACE(platform);
        FakeSetupSystem system = Package();
        // drvidx.bin is already gone: that is no reason to keep drvdata.bin.
        system.files.insert("C:\\WINDOWS\\inf\\drvdata.bin");
        Components parts(system, platform);
        parts.files.RebuildDriverDataBase();

        // Is9xCode alone decides: both database files get a DeleteFileA on the 98 family, even the
        // one already missing, and neither does elsewhere.
        const bool deletes = Is9xCode(platform);
        EXPECT_EQ(system.files.contains("C:\\WINDOWS\\inf\\drvdata.bin"), !deletes);
        const std::vector<std::string> deletions = {"DeleteFileA C:\\WINDOWS\\inf\\drvdata.bin",
                                                    "DeleteFileA C:\\WINDOWS\\inf\\drvidx.bin"};
        EXPECT_EQ(system.Calls({"DeleteFileA"}), deletes ? deletions : std::vector<std::string>());
    }
}

} // namespace
} // namespace nexinst::testing
