#pragma once
// The Windows shell's services that Wine only imitates or stubs, behind one small interface:
// the real calls in the program, a recording fake in the tests.
#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

namespace quillet {

enum class ProgramStart { Started, Missing, Failed };

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Opens the system's modal format dialog for a drive and returns when the user closes it;
    // true when the drive was formatted.
    virtual bool FormatDrive(HWND owner, char drive) = 0;

    // Starts a program; `commandLine` is its whole command line, the program's own path quoted first.
    // Missing when there is no such program file.
    virtual ProgramStart StartProgram(const std::string& program, const std::string& commandLine) = 0;
    // Opens a file in the application the shell associates with it.
    virtual void OpenDocument(const std::string& path) = 0;
    // Opens the user manual; a missing one is reported by the shell.
    virtual void OpenManual(const std::string& path) = 0;
    // Opens the mail client's compose window with the file attached; returns the mail call's
    // result (0 also when no mail client is installed, which stays silent).
    virtual unsigned long SendMail(const std::string& path, const std::string& name) = 0;
    // Moves the files to the Recycle Bin after the shell's own confirmation; 0 on success.
    virtual int RecycleFiles(const std::vector<std::string>& paths) = 0;
    // Deletes the files for good, without a question of the shell's (the caller has asked); 0 on success.
    virtual int DeleteFiles(const std::vector<std::string>& paths) = 0;
};

std::unique_ptr<ShellServices> MakeWindowsShell();

// Deletes the files through the shell's file operation with these flags; 0 on success.
int RecycleWithShell(const std::vector<std::string>& paths, FILEOP_FLAGS flags);

} // namespace quillet
