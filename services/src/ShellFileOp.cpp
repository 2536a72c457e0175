/*
 * Builds source and destination lists in the double-zero-terminated wide form that
 * SHFileOperationW takes, then runs a delete or a rename with the flags and owner set.
 */
#include "services/ShellFileOp.h"

#include "fw/Application.h"
#include "fw/Unicode.h"

namespace quillet {

namespace {
constexpr wchar_t kEmptyList[2] = {L'\0', L'\0'};
}

CShellFileOp::CShellFileOp() = default;

void CShellFileOp::Append(std::vector<wchar_t>& list, std::string_view path)
{
    // A filled list always ends with the empty string: write the path over it and close it again.
    if (!list.empty())
        list.pop_back();
    const std::wstring wide = fw::Utf16(path);
    list.insert(list.end(), wide.begin(), wide.end());
    list.push_back(L'\0');
    // One zero ends the path and the other ends the list: adding "a" then "b" gives a\0b\0\0.
    list.push_back(L'\0');
}

void CShellFileOp::AddFile(bool destination, std::string_view path)
{
    Append(destination ? destination_ : source_, path);
}

int CShellFileOp::Delete()
{
    const auto* app = fw::Application::Current();
    // Delete replaces any owner from SetOwner with the main window, or with none when there is no
    // current application.
    operation_.hwnd = app ? app->MainWindow() : nullptr;
    return Run(FO_DELETE);
}

int CShellFileOp::Rename() { return Run(FO_RENAME); }

int CShellFileOp::Run(UINT function)
{
    operation_.wFunc = function;
    // An empty source list is passed as an empty list rather than null; an empty destination list
    // is passed as null.
    operation_.pFrom = source_.empty() ? kEmptyList : source_.data();
    operation_.pTo = destination_.empty() ? nullptr : destination_.data();
    return ::SHFileOperationW(&operation_);
}

} // namespace quillet
