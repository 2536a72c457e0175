#pragma once
// The main window's splitter: the frame sets the pane sizes, the user cannot drag the bars.
#include "fw/Splitter.h"

namespace quillet {

class CStSplitterWnd : public fw::SplitterWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace quillet
