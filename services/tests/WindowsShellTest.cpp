/*
 * Checks that StartProgram reports Missing for a program path that does not exist and Started for
 * the system folder's cmd.exe, which exits at once.
 */
#include "services/ShellServices.h"

#include "fw/Unicode.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(WindowsShellTest, AProgramThatIsNotThereIsToldApartFromOneThatStarted)
{
    const auto shell = MakeWindowsShell();
    const std::string missing = "C:\\no such folder\\play.exe";
    EXPECT_EQ(shell->StartProgram(missing, "\"" + missing + "\" x.qwf"), ProgramStart::Missing);
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const std::string cmd = fw::Utf8(system) + "\\cmd.exe";
    EXPECT_EQ(shell->StartProgram(cmd, "\"" + cmd + "\" /c exit 0"), ProgramStart::Started);
}

} // namespace
} // namespace quillet
