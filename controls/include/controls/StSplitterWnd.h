#pragma once
// A splitter whose bars the user cannot drag: the frame sets its sizes (the toolbars' rows).
#include "fw/Splitter.h"

namespace quillet {

class CStSplitterWnd : public fw::SplitterWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace quillet
