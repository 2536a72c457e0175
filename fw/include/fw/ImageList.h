#pragma once
// Unique ownership of image lists made by the program (the shell's system lists are never owned).
#include "fw/Handle.h"

#include <commctrl.h>

namespace fw {

struct ImageListTraits {
    static HIMAGELIST invalid() { return nullptr; }
    static bool valid(HIMAGELIST h) { return h != nullptr; }
    static void close(HIMAGELIST h) { ::ImageList_Destroy(h); }
};

using UniqueImageList = UniqueHandle<HIMAGELIST, ImageListTraits>;

} // namespace fw
