#pragma once
// The quality question before a WAVE file is coded: "LP" or "SP".
#include "fw/Dialog.h"

#include <string>

namespace quillet {

class CType : public fw::Dialog {
public:
    CType();

    // "LP" or "SP" once the dialog ended with IDOK; empty before.
    std::string m_strType;

protected:
    bool OnCommand(UINT id, UINT code, HWND control, LRESULT& result) override;
};

} // namespace quillet
