/*
 * Starts the program and shuts it down. InitInstance first decides where settings live and quits
 * early when a copy is already running. It then loads a language library chosen by the user's UI
 * code page, reads the column titles, and builds the document and then the frame. The code page
 * comes from the kernel's UI language functions, looked up at run time and mapped through
 * CodePageForLanguage. The language library stays registered with fw::Resources until ExitInstance
 * or the destructor clears it.
 */
#include "app/FerrowApp.h"

#include "document/resource.h"
#include "fw/MessageBox.h"
#include "fw/Resources.h"
#include "jobs/Strings.h"

#include <commctrl.h>

#include <iterator>
#include <string>
#include <string_view>

namespace quillet {
namespace {

// The kernel's UI language functions are looked up by name: older systems lack them.
int UiCodePageOf(const char* functionName)
{
    // Zero means no code page was found; the return below then falls back to the system's ANSI
    // code page.
    int value = 0;
    if (HMODULE kernel = ::LoadLibraryW(L"kernel32.dll")) {
        using LanguageFunction = LANGID(WINAPI*)();
        // When the export is missing, value stays zero, and the function still frees the library
        // it loaded.
        if (auto function =
                reinterpret_cast<LanguageFunction>(reinterpret_cast<void*>(::GetProcAddress(kernel, functionName))))
            value = CodePageForLanguage(function());
        ::FreeLibrary(kernel);
    }
    return value != 0 ? value : static_cast<int>(::GetACP());
}

} // namespace

int CodePageForLanguage(LANGID language)
{
    // Only these three language ids map to fixed code pages; every other id, including 0, takes
    // the system's ANSI code page.
    switch (language) {
    case 0x0409:
        return 1252;
    case 0x0411:
        return 932;
    case 0x0412:
        return 949;
    default:
        return static_cast<int>(::GetACP());
    }
}

CFerrowApp::~CFerrowApp()
{
    // The frame is destroyed first, while the language module is still registered. After that,
    // fw::Resources stops using the module, before the member that owns the handle is released.
    m_frame.reset();
    fw::Resources::SetLanguageModule(nullptr);
}

int CFerrowApp::GetUiCodePage(int* systemValue, int* userValue)
{
    if (systemValue)
        *systemValue = 0;
    if (userValue)
        *userValue = 0;
    // Both out parameters may be null; the user's value is the one returned and the one that picks
    // the language library.
    const int system = UiCodePageOf("GetSystemDefaultUILanguage");
    const int user = UiCodePageOf("GetUserDefaultUILanguage");
    if (systemValue)
        *systemValue = system;
    if (userValue)
        *userValue = user;
    return user;
}

int CFerrowApp::FindRunningInstance()
{
    HWND running = ::FindWindowW(nullptr, CMainFrame::kTitle);
    if (!running)
        return 0;
    wchar_t className[260] = {};
    // The class checked is that of the found window's topmost child, not of the window itself.
    const int length = ::GetClassNameW(::GetTopWindow(running), className, std::size(className));
    if (length <= 0)
        return 0;
    // The frame's client class is "AfxMDIFrame42s": GetClassNameW returns 14, and cutting the 14th
    // character leaves "AfxMDIFrame42", the stem. A window with the same title but another child
    // class is not taken for a running copy.
    className[length - 1] = L'\0'; // the last character varies with the build of the running copy
    if (std::wstring_view(className) != kClientClassStem)
        return 0;
    ::ShowWindow(running, SW_SHOWNORMAL);
    ::SetForegroundWindow(running);
    return 1;
}

int CFerrowApp::LoadLanguageResources()
{
    int user = 0;
    GetUiCodePage(nullptr, &user);
    // With a user code page of 932 this tries Tessaly932.dll. If that fails to load, strings keep
    // coming from the program's own resources, and the result is still 1.
    const std::wstring name = L"Tessaly" + std::to_wstring(user) + L".dll";
    m_hLangResources.reset(::LoadLibraryW(name.c_str()));
    if (m_hLangResources)
        fw::Resources::SetLanguageModule(m_hLangResources.get());
    return 1;
}

void CFerrowApp::LoadColumnTitles()
{
    using namespace jobs::text;
    // Called after LoadLanguageResources, so the titles take the language library's wording when
    // one loaded.
    m_columns.name = fw::Resources::String(kColumnName);
    m_columns.size = fw::Resources::String(kColumnSize);
    m_columns.type = fw::Resources::String(kColumnType);
    m_columns.date = fw::Resources::String(kColumnDate);
    m_columns.kind = fw::Resources::String(kColumnKind);
    m_strNewFolder = fw::Resources::String(kNewFolder);
}

bool CFerrowApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    // The title comes from the program itself: the language library is not loaded yet.
    const std::string title = fw::Resources::String(IDS_APP_TITLE);
    // The settings root is set before any profile read below, so a test's key replaces the company
    // key for everything.
    if (m_settingsKey)
        SetProfileRoot(*m_settingsKey);
    else
        SetRegistryKey(kCompany, title);
    fw::SetMessageBoxCaption(title);

    // A second start brings the running copy forward and fails here, so it never touches the
    // shared settings further.
    if (FindRunningInstance())
        return false;
    LoadLanguageResources();
    LoadColumnTitles();

    // The document comes before the frame, which keeps references to it, to the profile and to
    // m_columns for its whole life.
    m_document = std::make_unique<CFerrowDoc>(GetProfile(), m_probe, m_files, m_shell);
    m_frame = std::make_unique<CMainFrame>(*m_document, GetProfile(), m_probe, m_columns);
    int showCommand = SW_SHOWNORMAL;
    if (!m_frame->Create(showCommand))
        return false;
    SetMainWindow(m_frame->Handle());
    SetAccelerators(::LoadAcceleratorsW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME)));

    ::ShowWindow(m_frame->Handle(), showCommand);
    ::UpdateWindow(m_frame->Handle());
    ::SetWindowTextW(m_frame->Handle(), CMainFrame::kTitle);
    return true;
}

int CFerrowApp::ExitInstance()
{
    // Resources stop pointing at the module before it is unloaded, so no later string lookup
    // reaches a freed library.
    if (m_hLangResources) {
        fw::Resources::SetLanguageModule(nullptr);
        m_hLangResources.reset();
    }
    return 0;
}

} // namespace quillet
