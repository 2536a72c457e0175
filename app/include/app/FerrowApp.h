#pragma once
// The application object: single instance, settings location, language library, column
// titles, and the document with its frame and views.
#include "app/MainFrame.h"
#include "document/FerrowDoc.h"
#include "fw/Application.h"
#include "fw/Handle.h"
#include "panes/FileColumns.h"

#include <memory>
#include <optional>
#include <string>

namespace quillet {

// The ANSI code page that goes with a UI language; other languages take the system's ANSI code page.
int CodePageForLanguage(LANGID language);

class CFerrowApp : public fw::Application {
public:
    static constexpr const char* kCompany = "Torvane";
    static constexpr const wchar_t* kClientClassStem = L"AfxMDIFrame42";

    CFerrowApp(recorder::DeviceProbe& probe, platform::FileSystem& files, ShellServices& shell)
        : m_probe(probe), m_files(files), m_shell(shell)
    {}
    ~CFerrowApp() override;

    // Settings go below this key of HKEY_CURRENT_USER instead of Software\Torvane\<title> (tests).
    void UseSettingsKey(std::string rootKey) { m_settingsKey = std::move(rootKey); }

    bool InitInstance();
    int ExitInstance();

    static int FindRunningInstance();
    static int GetUiCodePage(int* systemValue, int* userValue);
    int LoadLanguageResources();
    void LoadColumnTitles();

    CFerrowDoc* Document() { return m_document.get(); }
    CMainFrame* Frame() { return m_frame.get(); }

    fw::UniqueModule m_hLangResources;
    ColumnTitles m_columns; // m_strColName, m_strColSize, m_strColType, m_strColKind, m_strColDate
    std::string m_strNewFolder;

private:
    recorder::DeviceProbe& m_probe;
    platform::FileSystem& m_files;
    ShellServices& m_shell;
    std::optional<std::string> m_settingsKey;
    std::unique_ptr<CFerrowDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace quillet
