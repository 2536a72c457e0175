#pragma once
// The shell services of the tests: every call recorded, outcomes chosen by the test.
#include "services/ShellServices.h"

#include <functional>
#include <string>
#include <vector>

namespace quillet {

class RecordingShell final : public ShellServices {
public:
    struct FormatCall {
        HWND owner;
        char drive;
    };

    bool FormatDrive(HWND owner, char drive) override
    {
        formatCalls.push_back({owner, drive});
        if (onFormat)
            onFormat(drive);
        return formatSucceeds;
    }

    struct ProgramCall {
        std::string program;
        std::string commandLine;
    };
    struct MailCall {
        std::string path;
        std::string name;
    };

    ProgramStart StartProgram(const std::string& program, const std::string& commandLine) override
    {
        programs.push_back({program, commandLine});
        return programStart;
    }
    void OpenDocument(const std::string& path) override { documents.push_back(path); }
    void OpenManual(const std::string& path) override { manuals.push_back(path); }
    unsigned long SendMail(const std::string& path, const std::string& name) override
    {
        mails.push_back({path, name});
        return mailResult;
    }
    // Recycles for real, as the user's Yes to the shell's question would.
    int RecycleFiles(const std::vector<std::string>& paths) override
    {
        recycleCalls.push_back(paths);
        return RecycleWithShell(paths, FOF_MULTIDESTFILES | FOF_ALLOWUNDO | FOF_NOCONFIRMATION);
    }
    int DeleteFiles(const std::vector<std::string>& paths) override
    {
        deleteCalls.push_back(paths);
        return RecycleWithShell(paths, FOF_MULTIDESTFILES | FOF_NOCONFIRMATION);
    }

    std::vector<FormatCall> formatCalls;
    bool formatSucceeds = true;
    // What the dialog does to the drive while it is open (e.g. wipes the scratch drive).
    std::function<void(char drive)> onFormat;
    std::vector<ProgramCall> programs;
    ProgramStart programStart = ProgramStart::Started;
    std::vector<std::string> documents;
    std::vector<std::string> manuals;
    std::vector<MailCall> mails;
    unsigned long mailResult = 0;
    std::vector<std::vector<std::string>> recycleCalls;
    std::vector<std::vector<std::string>> deleteCalls;
};

} // namespace quillet
