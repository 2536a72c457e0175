/*
 * Collects source and destination paths as double-null-terminated lists and runs them through
 * SHFileOperationA, to delete or to rename. Delete makes the application's main window the owner
 * of any dialog the shell shows.
 */
#include "controls/ShellFileOp.h"

#include "fw/Application.h"

namespace quillet {

namespace {
constexpr char kEmptyList[2] = {'\0', '\0'};
}

CShellFileOp::CShellFileOp() = default;

void CShellFileOp::Append(std::vector<char>& list, const std::string& path)
{
    // A filled list always ends with the empty string: write the path over it and close it again.
    if (!list.empty())
        list.pop_back();
    // Example: adding "b" to "a\0\0" pops one null, which gives "a\0b\0\0".
    list.insert(list.end(), path.begin(), path.end());
    list.push_back('\0');
    list.push_back('\0');
}

void CShellFileOp::AddFile(bool destination, const std::string& path)
{
    Append(destination ? destination_ : source_, path);
}

int CShellFileOp::Delete()
{
    const auto* app = fw::Application::Current();
    operation_.hwnd = app ? app->MainWindow() : nullptr;
    return Run(FO_DELETE);
}

int CShellFileOp::Rename() { return Run(FO_RENAME); }

int CShellFileOp::Run(UINT function)
{
    operation_.wFunc = function;
    // An empty source still passes a valid empty list rather than a null pointer.
    operation_.pFrom = source_.empty() ? kEmptyList : source_.data();
    operation_.pTo = destination_.empty() ? nullptr : destination_.data();
    return ::SHFileOperationA(&operation_);
}

} // namespace quillet
