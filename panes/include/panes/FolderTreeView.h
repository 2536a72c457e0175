#pragma once
// The tree view both folder trees start from.
#include "fw/Wnd.h"

#include <commctrl.h>

#include <string_view>

namespace quillet {

class FolderTreeView : public fw::Wnd {
public:
    bool Create(HWND parent, UINT id, DWORD styles, const wchar_t* text);
    // Appends a node below `parent` (TVI_ROOT for the top) with its closed and open image.
    HTREEITEM InsertNode(HTREEITEM parent, std::string_view text, int image, int selectedImage);
};

} // namespace quillet
