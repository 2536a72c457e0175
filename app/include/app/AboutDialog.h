#pragma once
// The About box: the program's version as the build numbers it.
#include "fw/Dialog.h"

namespace quillet {

class CAboutDlg : public fw::Dialog {
public:
    CAboutDlg();

    // The version every deliverable carries, "1.1.0".
    static const char* Version();

protected:
    bool OnInitDialog() override;
};

} // namespace quillet
