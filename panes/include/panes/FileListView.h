#pragma once
// The report-style list view both file lists start from: the four columns with the titles
// the application loaded at start-up.
#include "fw/Wnd.h"

#include <commctrl.h>

#include <string>
#include <string_view>

namespace quillet {

struct ColumnTitles {
    std::string name;
    std::string size;
    std::string type;
    std::string kind;
};

class FileListView : public fw::Wnd {
public:
    bool Create(HWND parent, UINT id, const ColumnTitles& titles);
    int ColumnCount() const;
    int RowCount() const;
};

class FolderTreeView : public fw::Wnd {
public:
    bool Create(HWND parent, UINT id, DWORD styles, const wchar_t* text);
    // Appends a node below `parent` (TVI_ROOT for the top) with its closed and open image.
    HTREEITEM InsertNode(HTREEITEM parent, std::string_view text, int image, int selectedImage);
};

} // namespace quillet
