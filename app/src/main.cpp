// Quillet: the recorder's two-pane file manager.
#include "app/FerrowApp.h"
#include "document/resource.h"
#include "services/DiskManager.h"
#include "services/ShellServices.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    quillet::CDiskManager disks;
    const auto files = quillet::platform::MakeNativeFileSystem();
    const auto shell = quillet::MakeWindowsShell();
    // Declared after the disk manager, file system and shell it is given, the app is destroyed
    // before them.
    quillet::CFerrowApp app(disks, *files, *shell);
    // When start-up fails, Run is skipped and ExitInstance's result becomes the exit code.
    if (!app.InitInstance())
        return app.ExitInstance();
    const int code = app.Run();
    // ExitInstance still runs after Run, but the exit code stays the one Run returned.
    app.ExitInstance();
    return code;
}
