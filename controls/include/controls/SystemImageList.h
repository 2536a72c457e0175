#pragma once
// Shared access to the shell's system image lists (large and small icons), with a cache of
// icons added under a text key. All instances share one state; the shell's lists are never destroyed.
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace quillet {

class CSystemImageList {
public:
    CSystemImageList();
    CSystemImageList(const CSystemImageList&) = delete;
    CSystemImageList& operator=(const CSystemImageList&) = delete;
    ~CSystemImageList();

    HIMAGELIST GetImageList(bool small) const;
    // The index of the icon cached under `key`, adding it first when it is new; 0 when it cannot be added.
    int AddIcon(bool small, const std::string& key, HICON icon);

    // How many instances share the lists now.
    static int InstanceCount();
};

} // namespace quillet
