#include "app/AboutDialog.h"

#include "document/resource.h"
#include "jobs/Strings.h"

namespace quillet {

CAboutDlg::CAboutDlg() : Dialog(IDD_ABOUTBOX) {}

const char* CAboutDlg::Version() { return QUILLET_VERSION; }

bool CAboutDlg::OnInitDialog()
{
    // The template's text is the pattern ("Quillet Version %s"), so a language library words it.
    HWND version = Item(IDC_ABOUT_VERSION);
    fw::SetTextOf(version, jobs::FillText(fw::TextOf(version), {Version()}));
    return true;
}

} // namespace quillet
