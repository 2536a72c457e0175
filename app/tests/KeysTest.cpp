// The keys of the PC side and of its edit boxes, pressed through the program's message loop.
#include "app/testing/Keyboard.h"
#include "app/testing/RecorderFixture.h"

#include "document/Messages.h"
#include "fw/Unicode.h"

#include <commctrl.h>

#include <filesystem>
#include <initializer_list>
#include <vector>

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;

// Puts UTF-16 text with its terminator on the clipboard; once SetClipboardData takes the memory,
// the clipboard owns it. The ASSERT only ends this helper, not the calling test.
void SetClipboardText(const std::string& text)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    const std::wstring wide = fw::Utf16(text);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    std::copy_n(wide.c_str(), wide.size() + 1, static_cast<wchar_t*>(::GlobalLock(memory)));
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
}

// Empty when the clipboard cannot be opened or holds no Unicode text.
std::string ClipboardText()
{
    std::string text;
    if (!::OpenClipboard(nullptr))
        return text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        text = fw::Utf8(static_cast<const wchar_t*>(::GlobalLock(data)));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

// A virtual key and the modifiers held down while PressKey presses it.
struct Key {
    UINT key;
    std::initializer_list<UINT> modifiers;
};

// The keys that reach an edit box's own window procedure.
class KeysReaching {
public:
    // Subclass id 1 carries this object as reference data, which Procedure casts back; the
    // destructor removes the subclass, and copying is deleted so only one object can remove it.
    explicit KeysReaching(HWND edit) : edit_(edit)
    {
        ::SetWindowSubclass(edit_, Procedure, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~KeysReaching() { ::RemoveWindowSubclass(edit_, Procedure, 1); }
    KeysReaching(const KeysReaching&) = delete;
    KeysReaching& operator=(const KeysReaching&) = delete;

    const std::vector<UINT>& Keys() const { return keys_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        // Only key-downs are logged, with Alt combinations arriving as WM_SYSKEYDOWN; every
        // message then goes on to the box's own procedure unchanged.
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
            reinterpret_cast<KeysReaching*>(self)->keys_.push_back(static_cast<UINT>(wParam));
        return ::DefSubclassProc(window, message, wParam, lParam);
    }

    HWND edit_;
    std::vector<UINT> keys_;
};

class KeysTest : public RecorderFixture {
protected:
    // F2 on the only selected row: the rename box, which has the focus.
    HWND StartRename(const std::string& name)
    {
        EXPECT_TRUE(SelectNamed(PcList(), {name}));
        ::SetFocus(PcList());
        PressKey(VK_F2);
        // Null when no label edit is open, which callers assert against.
        return reinterpret_cast<HWND>(::SendMessageW(PcList(), LVM_GETEDITCONTROL, 0, 0));
    }
};

TEST_F(KeysTest, TheRenameBoxGetsItsEditingKeys)
{
    PutPcFiles({"memo.wav"});
    StartOn(0);
    // Wine's edit box does nothing on Alt+Backspace or Ctrl+A: there only their reaching it is
    // checked (no text), which is what the program decides.
    const struct {
        const char* what;
        std::vector<Key> keys;
        const char* text;      // the box's text after the keys
        const char* clipboard; // and the clipboard's
    } cases[] = {
        {"Ctrl+V pastes", {{'V', {VK_CONTROL}}}, "talk.wav", "talk.wav"},
        {"Shift+Insert pastes", {{VK_INSERT, {VK_SHIFT}}}, "talk.wav", "talk.wav"},
        {"Ctrl+X cuts", {{'X', {VK_CONTROL}}}, "", "memo.wav"},
        {"Shift+Delete cuts", {{VK_DELETE, {VK_SHIFT}}}, "", "memo.wav"},
        {"Ctrl+C copies", {{'C', {VK_CONTROL}}}, "memo.wav", "memo.wav"},
        {"Ctrl+Insert copies", {{VK_INSERT, {VK_CONTROL}}}, "memo.wav", "memo.wav"},
        {"Ctrl+Z undoes", {{'V', {VK_CONTROL}}, {'Z', {VK_CONTROL}}}, "memo.wav", "talk.wav"},
        {"Alt+Backspace undoes", {{'V', {VK_CONTROL}}, {VK_BACK, {VK_MENU}}}, nullptr, nullptr},
        {"Ctrl+A selects all", {{'A', {VK_CONTROL}}}, nullptr, nullptr},
    };
    // Each case starts over: the clipboard holds talk.wav and a new rename box holds memo.wav. So
    // copying leaves memo.wav on the clipboard, cutting empties the box, and undo after a paste
    // brings memo.wav back.
    for (const auto& c : cases) {
        SetClipboardText("talk.wav");
        HWND edit = StartRename("memo.wav");
        ASSERT_NE(edit, nullptr) << "F2 starts the rename";
        ASSERT_EQ(::GetFocus(), edit);
        const KeysReaching reaching(edit);
        std::vector<UINT> pressed;
        for (const Key& key : c.keys) {
            PressKey(key.key, key.modifiers);
            pressed.push_back(key.key);
        }
        // Only the main keys are expected, in the order pressed.
        EXPECT_EQ(reaching.Keys(), pressed) << c.what << ": the box gets every key";
        // A null text means only delivery is checked.
        if (c.text) {
            EXPECT_EQ(fw::TextOf(edit), c.text) << c.what;
            EXPECT_EQ(ClipboardText(), c.clipboard) << c.what;
        }
        // Closing the box with Escape each round lets the next case open a fresh one.
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(fs::exists(FolderPath(pc_) / "memo.wav")) << c.what << ": Escape renames nothing";
    }
}

TEST_F(KeysTest, F2AndAPastedNameRenameTheFileOnEnter)
{
    PutPcFiles({"memo.wav"});
    StartOn(0);
    SetClipboardText("minutes.wav");
    ASSERT_NE(StartRename("memo.wav"), nullptr);
    PressKey('V', {VK_CONTROL});
    PressKey(VK_RETURN);
    EXPECT_FALSE(fs::exists(FolderPath(pc_) / "memo.wav"));
    EXPECT_TRUE(fs::exists(FolderPath(pc_) / "minutes.wav"));
    // The list row confirms the view was updated, not only the file.
    EXPECT_NE(FindRow(PcList(), "minutes.wav"), -1);
}

TEST_F(KeysTest, EnterOpensAFolderBackspaceAndAltUpGoUpAltLeftAndRightGoBackAndForward)
{
    fs::create_directories(FolderPath(pc_) / "minutes" / "2026");
    // m_strDirPath keeps a trailing backslash, so every expected folder ends in one.
    const std::string top = WithSeparator(pc_);
    const std::string minutes = top + "minutes\\";
    const std::string year = minutes + "2026\\";
    StartOn(0);
    const struct {
        const char* what;
        const char* row; // selected before the key, when not null
        Key key;
        std::string folder;
    } steps[] = {
        {"Enter on a folder", "minutes", {VK_RETURN, {}}, minutes},
        {"Enter on the next", "2026", {VK_RETURN, {}}, year},
        {"Backspace", nullptr, {VK_BACK, {}}, minutes},
        {"Alt+Up", nullptr, {VK_UP, {VK_MENU}}, top},
        {"Alt+Left", nullptr, {VK_LEFT, {VK_MENU}}, minutes},
        {"Alt+Left again", nullptr, {VK_LEFT, {VK_MENU}}, year},
        {"Alt+Right", nullptr, {VK_RIGHT, {VK_MENU}}, minutes},
        {"Alt+Right again", nullptr, {VK_RIGHT, {VK_MENU}}, top},
        {"Alt+Right at the end", nullptr, {VK_RIGHT, {VK_MENU}}, top},
    };
    // The steps share the back and forward history. Enter twice reaches 2026, and Backspace and
    // Alt+Up climb to the top. Alt+Left twice walks back to minutes, then 2026. Alt+Right twice
    // returns through minutes to the top, and one more Alt+Right at the end of the history stays
    // there.
    for (const auto& step : steps) {
        if (step.row) {
            ASSERT_TRUE(SelectNamed(PcList(), {step.row})) << step.what;
        }
        ::SetFocus(PcList());
        PressKey(step.key.key, step.key.modifiers);
        EXPECT_EQ(Doc().m_strDirPath, step.folder) << step.what;
    }
    ::SetFocus(RecorderList());
    PressKey(VK_UP, {VK_MENU});
    EXPECT_EQ(Doc().m_strDirPath, top) << "Alt+Up on the recorder side leaves the PC folder";
}

TEST_F(KeysTest, ShiftDeleteDeletesWithoutTheRecycleBinOnlyAfterAYes)
{
    PutPcFiles({"old.wav", "older.wav"});
    StartOn(0);
    // No comes first and leaves both files; Yes then deletes both in one shell call, which is why
    // exactly one delete call of two paths is expected.
    for (const int answer : {IDNO, IDYES}) {
        // Cleared so each round sees exactly its own box.
        boxes_.Clear();
        boxes_.Answer({answer});
        ASSERT_TRUE(SelectNamed(PcList(), {"old.wav", "older.wav"}));
        ::SetFocus(PcList());
        PressKey(VK_DELETE, {VK_SHIFT});
        ASSERT_EQ(boxes_.Texts().size(), 1u);
        EXPECT_EQ(boxes_.Texts()[0],
                  "2 item(s) will be deleted permanently, not moved to the Recycle Bin.\nDo you want to continue ?");
        EXPECT_EQ(fs::exists(FolderPath(pc_) / "old.wav"), answer == IDNO);
        EXPECT_EQ(fs::exists(FolderPath(pc_) / "older.wav"), answer == IDNO);
    }
    ASSERT_EQ(shell_.deleteCalls.size(), 1u);
    EXPECT_EQ(shell_.deleteCalls[0].size(), 2u);
    EXPECT_TRUE(shell_.recycleCalls.empty()) << "not through the Recycle Bin";
}

} // namespace
} // namespace quillet::testing
