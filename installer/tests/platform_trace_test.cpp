/*
 * Checks how Platform maps a reported Windows version to a platform code and what Tracer writes as
 * debug output, both through FakeSetupSystem. Platform tests set a version record, call
 * GetPlatformVersion, and compare Code and IsInstallableOnThisPlatform; Tracer tests set the last
 * error, trace, and compare the debug lines the fake captured.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_setup_system.h"
#include "nexinst/platform.h"
#include "nexinst/trace.h"
#include "nexinst/win_constants.h"

namespace nexinst::testing {
namespace {

// Version fields in the order major, minor, build, platform id, paired with the code expected from
// them.
struct VersionCase {
    OsVersion version;
    DWORD code;
};

class PlatformTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(PlatformTest, DetectsTheCodeFromTheVersion)
{
    FakeSetupSystem system;
    system.version = GetParam().version;
    Platform platform(system);
    EXPECT_TRUE(platform.GetPlatformVersion());
    EXPECT_EQ(platform.Code(), GetParam().code);
    // Any code other than PLATFORM_NONE is expected to count as installable.
    const bool supported = GetParam().code != PLATFORM_NONE;
    EXPECT_EQ(platform.IsInstallableOnThisPlatform(), supported);
}

constexpr DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
constexpr DWORD kNt = VER_PLATFORM_WIN32_NT;

INSTANTIATE_TEST_SUITE_P(
    Versions, PlatformTest,
    ::testing::Values(VersionCase{{4, 0, 950, k9x}, PLATFORM_NONE}, VersionCase{{4, 1, 0, k9x}, PLATFORM_WIN98},
                      VersionCase{{4, 10, 1998, k9x}, PLATFORM_WIN98}, VersionCase{{4, 89, 0, k9x}, PLATFORM_WIN98},
                      VersionCase{{4, 90, 3000, k9x}, PLATFORM_WINME}, VersionCase{{5, 0, 0, k9x}, PLATFORM_WIN98},
                      VersionCase{{3, 51, 1057, kNt}, PLATFORM_NONE}, VersionCase{{4, 0, 1381, kNt}, PLATFORM_NONE},
                      VersionCase{{5, 0, 2195, kNt}, PLATFORM_WIN2000}, VersionCase{{5, 1, 2600, kNt}, PLATFORM_WINXP},
                      VersionCase{{5, 2, 3790, kNt}, PLATFORM_WINXP}, VersionCase{{6, 0, 6000, kNt}, PLATFORM_WIN2000},
                      VersionCase{{6, 1, 7601, kNt}, PLATFORM_WINXP},
                      VersionCase{{10, 0, 19045, kNt}, PLATFORM_WIN2000},
                      VersionCase{{5, 1, 0, VER_PLATFORM_WIN32s}, PLATFORM_NONE},
                      VersionCase{{5, 1, 0, 3}, PLATFORM_NONE}));

TEST(Platform, AnUnreadableVersionKeepsTheCodeDetectedBefore)
{
    FakeSetupSystem system;
    system.version = OsVersion{5, 1, 2600, kNt};
    Platform platform(system);
    ASSERT_TRUE(platform.GetPlatformVersion());
    // reset empties the optional version, so the next query fails.
    system.version.reset();
    EXPECT_FALSE(platform.GetPlatformVersion());
    // The failed query keeps the XP code found earlier instead of clearing it.
    EXPECT_EQ(platform.Code(), PLATFORM_WINXP);
}

TEST(Trace, TraceLastErrorWritesTheLabelCodeAndTextAndKeepsTheError)
{
    FakeSetupSystem system;
    // The text keeps its own CR LF and the tracer still appends a newline, as the first expected
    // line shows.
    system.messages[ERROR_ACCESS_DENIED] = "Access is denied.\r\n";
    // The second argument forces lines to be written whatever the build setting.
    const Tracer tracer(system, true);

    system.SetLastError(ERROR_ACCESS_DENIED);
    tracer.TraceLastError("GetINFClass");
    // A code with no message entry is written as eight lowercase hex digits followed by an empty
    // text.
    system.SetLastError(0xE0000203);
    tracer.TraceLastError("SetupDiInstallDevice");

    EXPECT_EQ(system.DebugLines(), (std::vector<std::string>{"GetINFClass FAILURE: (0x00000005)Access is denied.\r\n\n",
                                                             "SetupDiInstallDevice FAILURE: (0xe0000203)\n"}));
    // Tracing leaves the last error exactly as it was set.
    EXPECT_EQ(system.LastError(), 0xE0000203u);
}

TEST(Trace, DiscardsItsLinesUnlessTheBuildAsksForThem)
{
    FakeSetupSystem system;
    system.messages[ERROR_ACCESS_DENIED] = "Access is denied.";
    const Tracer tracer(system);
    system.SetLastError(ERROR_ACCESS_DENIED);
    // DebugTrace returns 0 whether or not a line is written, and formats with printf rules.
    EXPECT_EQ(tracer.DebugTrace("step %d of %s\n", 3, "install"), 0);
    tracer.TraceLastError("GetINFClass");
    // Without the forcing argument, lines appear only in builds where kTraceLinesWritten is set.
    EXPECT_EQ(system.DebugLines().empty(), !kTraceLinesWritten);
    EXPECT_EQ(system.LastError(), ERROR_ACCESS_DENIED);

    const Tracer writing(system, true);
    // ForgetCalls drops the earlier lines so only the forcing tracer's output is compared.
    system.ForgetCalls();
    EXPECT_EQ(writing.DebugTrace("step %d of %s\n", 3, "install"), 0);
    EXPECT_EQ(system.DebugLines(), std::vector<std::string>{"step 3 of install\n"});
}

} // namespace
} // namespace nexinst::testing
