/*
 * The real shell behind ShellServices: formatting a drive, starting a program, opening a document
 * or the manual, mailing a file through MAPI, and sending files to the recycle bin. Each call goes
 * straight to the Windows API and returns when the API does.
 */
#include "document/ShellServices.h"

#include "controls/ShellFileOp.h"
#include "fw/Handle.h"

#include <mapi.h>
#include <shlobj.h>

namespace quillet {
namespace {

class WindowsShell final : public ShellServices {
public:
    bool FormatDrive(HWND owner, char drive) override
    {
        // The drive letter becomes the shell's drive number: 'A' is 0, so 'E' is 4.
        const DWORD result = ::SHFormatDrive(owner, static_cast<UINT>(drive - 'A'), SHFMT_ID_DEFAULT, 0);
        // On success the dialog returns the format's id, which may be any other value.
        return result != SHFMT_ERROR && result != SHFMT_CANCEL && result != SHFMT_NOFORMAT;
    }

    void StartProgram(const std::string& program, const std::string& commandLine) override
    {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        // Without this flag the new process ignores wShowWindow.
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOW;
        // The process is not waited for, so its process and thread handles are closed as soon as
        // it starts.
        PROCESS_INFORMATION process{};
        std::string line = commandLine; // the call may write into it
        // Naming the program itself: no search along the command line's words.
        if (::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process)) {
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
    }

    void OpenDocument(const std::string& path) override
    {
        ::ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }

    void OpenManual(const std::string& path) override
    {
        SHELLEXECUTEINFOA info{};
        info.cbSize = sizeof info;
        // Opens the file through its registered verb and waits for any DDE conversation to finish
        // before the call returns.
        info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_DDEWAIT;
        info.hwnd = ::GetDesktopWindow();
        info.lpFile = path.c_str();
        info.nShow = SW_SHOWNORMAL;
        ::ShellExecuteExA(&info);
    }

    unsigned long SendMail(const std::string& path, const std::string& name) override
    {
        // The library stays loaded only while this call runs; the module handle frees it on
        // return.
        const fw::UniqueModule mapi(::LoadLibraryA("MAPI32.DLL"));
        if (!mapi)
            return SUCCESS_SUCCESS;
        const auto send =
            reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(::GetProcAddress(mapi.get(), "MAPISendMail")));
        if (!send)
            return SUCCESS_SUCCESS;
        // The call takes writable texts; copies of any length.
        std::string pathName = path;
        std::string fileName = name;
        std::string empty;
        MapiFileDesc attachment{};
        attachment.flFlags = MAPI_OLE_STATIC;
        // -1 gives the attachment no position in the note text.
        attachment.nPosition = static_cast<ULONG>(-1);
        attachment.lpszPathName = pathName.data();
        attachment.lpszFileName = fileName.data();
        MapiMessage message{};
        message.lpszSubject = empty.data();
        message.lpszNoteText = empty.data();
        message.nFileCount = 1;
        message.lpFiles = &attachment;
        // MAPI_LOGON_UI lets MAPI ask for a logon and MAPI_DIALOG shows the message to the user
        // before it goes; the MAPI result code is returned as it is.
        return send(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    }

    int RecycleFiles(const std::vector<std::string>& paths) override
    {
        // FOF_ALLOWUNDO makes the delete a move to the recycle bin.
        return RecycleWithShell(paths, FOF_MULTIDESTFILES | FOF_ALLOWUNDO);
    }
};

} // namespace

std::unique_ptr<ShellServices> MakeWindowsShell() { return std::make_unique<WindowsShell>(); }

int RecycleWithShell(const std::vector<std::string>& paths, FILEOP_FLAGS flags)
{
    CShellFileOp operation;
    operation.SetFlags(flags);
    for (const std::string& path : paths)
        operation.AddFile(false, path);
    return operation.Delete();
}

} // namespace quillet
