#pragma once
// The quality question before a WAVE file is coded: "LP" or "SP", each with the kind the list
// shows for what it writes and its bit rate.
#include "fw/Dialog.h"

#include <string>

namespace quillet {

class CType : public fw::Dialog {
public:
    CType();

    // "LP" or "SP" once the dialog ended with IDOK; empty before.
    std::string m_strType;

protected:
    bool OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control, LRESULT& result) override;
};

} // namespace quillet
