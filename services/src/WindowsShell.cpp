#include "services/ShellServices.h"

#include "fw/Handle.h"
#include "fw/Unicode.h"
#include "services/ShellFileOp.h"

#include <mapi.h>
#include <shlobj.h>

namespace quillet {
namespace {

// The Unicode forms of the Simple MAPI records and call (Windows 8 and later), which the MinGW
// headers lack: the ANSI ones with wide texts.
struct MapiFileDescW {
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;
    PWSTR lpszPathName;
    PWSTR lpszFileName;
    PVOID lpFileType;
};
struct MapiRecipDescW {
    ULONG ulReserved;
    ULONG ulRecipClass;
    PWSTR lpszName;
    PWSTR lpszAddress;
    ULONG ulEIDSize;
    PVOID lpEntryID;
};
struct MapiMessageW {
    ULONG ulReserved;
    PWSTR lpszSubject;
    PWSTR lpszNoteText;
    PWSTR lpszMessageType;
    PWSTR lpszDateReceived;
    PWSTR lpszConversationID;
    FLAGS flFlags;
    MapiRecipDescW* lpOriginator;
    ULONG nRecipCount;
    MapiRecipDescW* lpRecips;
    ULONG nFileCount;
    MapiFileDescW* lpFiles;
};
using MapiSendMailW = ULONG(FAR PASCAL*)(LHANDLE, ULONG_PTR, MapiMessageW*, FLAGS, ULONG);

// One attachment, no recipient: the mail client's compose window. The texts are copies because
// the call takes writable ones.
template <typename Message, typename Attachment, typename Text, typename Send>
ULONG SendAttachment(Send send, Text path, Text name)
{
    Text empty;
    Attachment attachment{};
    attachment.flFlags = MAPI_OLE_STATIC;
    attachment.nPosition = static_cast<ULONG>(-1);
    attachment.lpszPathName = path.data();
    attachment.lpszFileName = name.data();
    Message message{};
    message.lpszSubject = empty.data();
    message.lpszNoteText = empty.data();
    message.nFileCount = 1;
    message.lpFiles = &attachment;
    return send(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
}

template <typename Function>
Function Lookup(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

class WindowsShell final : public ShellServices {
public:
    bool FormatDrive(HWND owner, char drive) override
    {
        const DWORD result = ::SHFormatDrive(owner, static_cast<UINT>(drive - 'A'), SHFMT_ID_DEFAULT, 0);
        // On success the dialog returns the format's id, which may be any other value.
        return result != SHFMT_ERROR && result != SHFMT_CANCEL && result != SHFMT_NOFORMAT;
    }

    ProgramStart StartProgram(const std::string& program, const std::string& commandLine) override
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOW;
        PROCESS_INFORMATION process{};
        std::wstring line = fw::Utf16(commandLine); // the call may write into it
        // Naming the program itself: no search along the command line's words.
        if (!::CreateProcessW(fw::Utf16(program).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process)) {
            const DWORD error = ::GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ProgramStart::Missing
                                                                                  : ProgramStart::Failed;
        }
        // Nothing waits for the player: its handles go at once.
        const fw::UniqueKernelHandle thread(process.hThread);
        const fw::UniqueKernelHandle started(process.hProcess);
        return ProgramStart::Started;
    }

    void OpenDocument(const std::string& path) override
    {
        ::ShellExecuteW(nullptr, L"open", fw::Utf16(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }

    void OpenManual(const std::string& path) override
    {
        const std::wstring file = fw::Utf16(path);
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_DDEWAIT;
        info.hwnd = ::GetDesktopWindow();
        info.lpFile = file.c_str();
        info.nShow = SW_SHOWNORMAL;
        ::ShellExecuteExW(&info);
    }

    unsigned long SendMail(const std::string& path, const std::string& name) override
    {
        const fw::UniqueModule mapi(::LoadLibraryW(L"MAPI32.DLL"));
        if (!mapi)
            return SUCCESS_SUCCESS;
        if (const auto send = Lookup<MapiSendMailW>(mapi.get(), "MAPISendMailW"))
            return SendAttachment<MapiMessageW, MapiFileDescW>(send, fw::Utf16(path), fw::Utf16(name));
        // Older systems: names outside the ANSI code page cannot reach the mail client.
        if (const auto send = Lookup<LPMAPISENDMAIL>(mapi.get(), "MAPISendMail"))
            return SendAttachment<MapiMessage, MapiFileDesc>(send, fw::AnsiText(path), fw::AnsiText(name));
        return SUCCESS_SUCCESS;
    }

    int RecycleFiles(const std::vector<std::string>& paths) override
    {
        return RecycleWithShell(paths, FOF_MULTIDESTFILES | FOF_ALLOWUNDO);
    }

    int DeleteFiles(const std::vector<std::string>& paths) override
    {
        return RecycleWithShell(paths, FOF_MULTIDESTFILES | FOF_NOCONFIRMATION);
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
