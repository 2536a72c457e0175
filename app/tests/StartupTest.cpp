/*
 * Tests start-up: what a second copy does when one is already running, how a running copy is
 * recognised by the class of its window's top child, how user-interface languages map to code
 * pages, and where the program's texts come from with and without a language library. Fixture
 * tests begin with Start(), which yields the running CFerrowApp, and read its texts and frame
 * afterwards.
 */
#include "app/testing/FrameFixture.h"

#include "fw/Resources.h"
#include "fw/Wnd.h"

#include <filesystem>

namespace quillet::testing {
namespace {

using StartupTest = FrameFixture;

TEST_F(StartupTest, ASecondStartBringsTheRunningCopyForwardAndEnds)
{
    Start();
    ::ShowWindow(Frame().Handle(), SW_MINIMIZE);
    Pump();
    // The second copy gets the fixture's own probe, files, shell and settings key, so InitInstance
    // finds the first copy's window, restores it and returns false without making a frame.
    CFerrowApp second(probe_, *files_, shell_);
    second.UseSettingsKey(key_);
    EXPECT_FALSE(second.InitInstance());
    EXPECT_EQ(second.Frame(), nullptr);
    EXPECT_FALSE(::IsIconic(Frame().Handle())) << "restored";
}

// A top-level window titled like the program, with one child of the given class.
class LookAlike : public fw::Wnd {
public:
    explicit LookAlike(const wchar_t* childClass)
    {
        fw::RegisterWndClass(childClass);
        fw::CreateParams p;
        p.title = L"Download Manager";
        p.style = WS_OVERLAPPEDWINDOW;
        p.rect = {0, 0, 200, 100};
        Create(p);
        // FindRunningInstance looks at this child's class; the check after the loop expects no
        // look-alike to remain once each goes out of scope.
        child_ = ::CreateWindowExW(0, childClass, L"", WS_CHILD, 0, 0, 10, 10, Handle(), nullptr, nullptr, nullptr);
    }

private:
    HWND child_ = nullptr;
};

TEST(FindRunningInstanceTest, OnlyAWindowWhoseTopChildHasTheFrameClassCounts)
{
    const struct {
        const wchar_t* childClass;
        int found;
    } cases[] = {{L"AfxMDIFrame42s", 1}, {L"AfxMDIFrame42d", 1}, {L"AfxFrameOrView42s", 0}, {L"AfxMDIFrame42", 0}};
    // Only the two class names with an `s` or `d` suffix count, so the bare name and the
    // frame-or-view name must give 0.
    for (const auto& c : cases) {
        LookAlike window(c.childClass);
        EXPECT_EQ(CFerrowApp::FindRunningInstance(), c.found) << fw::Utf8(c.childClass);
    }
    EXPECT_EQ(CFerrowApp::FindRunningInstance(), 0) << "no window at all";
}

TEST(CodePageTest, UiLanguagesMapToTheirCodePages)
{
    const int ansi = static_cast<int>(::GetACP());
    const struct {
        LANGID language;
        int codePage;
    } cases[] = {{1033, 1252}, {1041, 932}, {1042, 949}, {1031, ansi}, {0, ansi}};
    for (const auto& c : cases)
        EXPECT_EQ(CodePageForLanguage(c.language), c.codePage) << c.language;

    // Starting at -1 shows that GetUiCodePage wrote both out-parameters; the last check shows it
    // also accepts null pointers and still returns the user's code page.
    int system = -1, user = -1;
    EXPECT_EQ(CFerrowApp::GetUiCodePage(&system, &user), user);
    EXPECT_EQ(user, CodePageForLanguage(::GetUserDefaultUILanguage()));
    EXPECT_EQ(system, CodePageForLanguage(::GetSystemDefaultUILanguage()));
    EXPECT_EQ(CFerrowApp::GetUiCodePage(nullptr, nullptr), user);
}

TEST_F(StartupTest, WithoutALanguageLibraryTheProgramsOwnTextsAreUsed)
{
    CFerrowApp& app = Start();
    EXPECT_FALSE(app.m_hLangResources);
    EXPECT_EQ(app.m_columns.name, "Name");
    EXPECT_EQ(app.m_columns.size, "Size");
    EXPECT_EQ(app.m_columns.type, "Type");
    EXPECT_EQ(app.m_columns.date, "Date modified");
    EXPECT_EQ(app.m_columns.kind, "Kind");
    EXPECT_EQ(app.m_strNewFolder, "New Folder");
    EXPECT_EQ(Frame().DirList().ColumnCount(), 5);
}

std::filesystem::path ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

TEST_F(StartupTest, TheLanguageLibraryOfTheUserInterfaceLanguageIsAskedFirstUntilExit)
{
    int user = 0;
    CFerrowApp::GetUiCodePage(nullptr, &user);
    const auto folder = ProgramFolder();
    // The library name carries the user's UI code page, so a user on code page 1252 gets
    // "Tessaly1252.dll".
    const auto library = folder / ("Tessaly" + std::to_string(user) + ".dll");
    std::filesystem::copy_file(folder / "app_test_language.dll", library,
                               std::filesystem::copy_options::overwrite_existing);
    // Gone again however the test ends, so that no other test starts with it.
    struct RemoveAtEnd {
        std::filesystem::path path;
        ~RemoveAtEnd() { std::filesystem::remove(path); }
    } removeAtEnd{library};
    CFerrowApp& app = Start();
    EXPECT_TRUE(app.m_hLangResources);
    EXPECT_EQ(app.m_columns.name, "Nom") << "translated";
    // The test library lacks this string, so the program's own text is used for it.
    EXPECT_EQ(app.m_columns.size, "Size") << "missing from the library";
    app.ExitInstance();
    EXPECT_FALSE(app.m_hLangResources);
    EXPECT_EQ(fw::Resources::String(61213), "Name");
    // The app is dropped here, before removeAtEnd deletes the library at the end of the scope.
    app_.reset();
}

} // namespace
} // namespace quillet::testing
