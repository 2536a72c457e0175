#pragma once
// The shell services of the tests: every call recorded, outcomes chosen by the test.
#include "document/ShellServices.h"

#include <functional>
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

    std::vector<FormatCall> formatCalls;
    bool formatSucceeds = true;
    // What the dialog does to the drive while it is open (e.g. wipes the scratch drive).
    std::function<void(char drive)> onFormat;
};

} // namespace quillet
