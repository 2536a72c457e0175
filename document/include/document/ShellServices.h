#pragma once
// The Windows shell's services that Wine only imitates or stubs, behind one small interface:
// the real calls in the program, a recording fake in the tests.
#include <windows.h>

#include <memory>

namespace quillet {

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Opens the system's modal format dialog for a drive and returns when the user closes it;
    // true when the drive was formatted.
    virtual bool FormatDrive(HWND owner, char drive) = 0;
};

std::unique_ptr<ShellServices> MakeWindowsShell();

} // namespace quillet
