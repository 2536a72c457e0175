#pragma once
// Deleting and renaming files through the shell, with its own confirmations and progress.
#include <windows.h>
#include <shellapi.h>

#include <string_view>
#include <vector>

namespace quillet {

class CShellFileOp {
public:
    CShellFileOp();
    virtual ~CShellFileOp() = default;

    // Appends a path to the destination list or to the source list.
    void AddFile(bool destination, std::string_view path);
    void SetFlags(FILEOP_FLAGS flags) { operation_.fFlags = flags; }
    void SetOwner(HWND owner) { operation_.hwnd = owner; }

    // Both return the shell's result, 0 on success. Delete is owned by the main window.
    int Delete();
    int Rename();

    // The list as the shell receives it: zero-terminated paths ended by an empty one.
    const std::vector<wchar_t>& SourceList() const { return source_; }
    const std::vector<wchar_t>& DestinationList() const { return destination_; }

private:
    int Run(UINT function);
    static void Append(std::vector<wchar_t>& list, std::string_view path);

    std::vector<wchar_t> source_;
    std::vector<wchar_t> destination_;
    SHFILEOPSTRUCTW operation_{};
};

} // namespace quillet
