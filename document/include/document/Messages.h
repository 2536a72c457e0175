#pragma once
// The application messages between the panes and the main frame, and the status codes and
// selection record that the lists send with UM_STATUS_ICON.
#include <windows.h>

#include <cstdint>

namespace quillet {

enum : UINT {
    UM_COPY_TO_PC = 0x914,
    UM_COPY_TO_RECORDER = 0x915,
    UM_FORMAT = 0x916,
    UM_COPY_PROGRESS = 0x917,
    UM_DELETE = 0x919,
    UM_MOVE_ITEM = 0x91A,
    UM_DELETE_PROGRESS = 0x91B,
    UM_ENABLE_BUTTONS = 0x91C,
    UM_CONVERT = 0x91D,
    UM_REFRESH_LIST = 0x91F,
    UM_UPDATE_MEMORY = 0x920,
    UM_NEW_FOLDER = 0x921,
    UM_SELECTION_BUTTONS = 0x922,
    UM_CONVERT_PROGRESS = 0x923,
    UM_STATUS_ICON = 0x924,
    UM_SEND_MAIL = 0x927,
    // A file list's kinds read in the background are waiting (wParam: the reading's generation).
    UM_KINDS_READ = 0x928,
};

// wParam codes of UM_STATUS_ICON; any other code shows a text (lParam) or "Ready".
enum : WPARAM {
    STATUS_SELECTION = 4024,
    STATUS_FREE_SPACE = 4025,
};

// What the file lists report about their selection (lParam of STATUS_SELECTION).
struct SelectionSummary {
    std::int32_t bCompareFree;
    std::int32_t nFiles;
    std::int32_t nUnits;     // 32 KB units of the selection
    std::int32_t nFreeUnits; // the recorder's free space in 32 KB units
    std::int32_t nBytes;     // total bytes, low 32 bits
    std::int32_t nFolders;   // selected folders, which nFiles leaves out
};

} // namespace quillet
