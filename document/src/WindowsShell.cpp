#include "document/ShellServices.h"

#include <shlobj.h>

namespace quillet {
namespace {

class WindowsShell final : public ShellServices {
public:
    bool FormatDrive(HWND owner, char drive) override
    {
        const DWORD result = ::SHFormatDrive(owner, static_cast<UINT>(drive - 'A'), SHFMT_ID_DEFAULT, 0);
        // On success the dialog returns the format's id, which may be any other value.
        return result != SHFMT_ERROR && result != SHFMT_CANCEL && result != SHFMT_NOFORMAT;
    }
};

} // namespace

std::unique_ptr<ShellServices> MakeWindowsShell() { return std::make_unique<WindowsShell>(); }

} // namespace quillet
