#pragma once
// Deleting and renaming files through the shell, with its own confirmations and progress.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace quillet {

class CShellFileOp {
public:
    CShellFileOp();
    virtual ~CShellFileOp() = default;

    // Appends a path to the destination list or to the source list.
    void AddFile(bool destination, const std::string& path);
    void SetFlags(FILEOP_FLAGS flags) { operation_.fFlags = flags; }
    void SetOwner(HWND owner) { operation_.hwnd = owner; }

    // Both return the shell's result, 0 on success. Delete is owned by the main window.
    int Delete();
    int Rename();

    // The list as the shell receives it: zero-terminated paths ended by an empty one.
    const std::vector<char>& SourceList() const { return source_; }
    const std::vector<char>& DestinationList() const { return destination_; }

private:
    int Run(UINT function);
    static void Append(std::vector<char>& list, const std::string& path);

    std::vector<char> source_;
    std::vector<char> destination_;
    SHFILEOPSTRUCTA operation_{};
};

} // namespace quillet
