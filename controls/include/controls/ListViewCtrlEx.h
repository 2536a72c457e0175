#pragma once
// A list-view window with the extended list's behaviour: routes its own messages, its
// header's notifications and the notifications reflected from its parent to CListBase.
#include "controls/ListBase.h"
#include "fw/ListView.h"

namespace quillet {

class CListViewCtrlEx : public fw::ListView, public CListBase {
public:
    CListViewCtrlEx() : CListBase(static_cast<fw::ListView&>(*this)) {}
    // The window goes first: its header holds the arrow images until then.
    ~CListViewCtrlEx() override { Destroy(); }

    // Columns go in through the extension, which keeps the header's formats.
    using CListBase::InsertColumn;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnNotify(NMHDR& header, LRESULT& result) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

} // namespace quillet
