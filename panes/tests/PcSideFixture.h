#pragma once
// The real application started on a scratch PC folder, with the PC side's controls at hand.
#include "app/testing/RecorderFixture.h"
#include "convert/WaveWriter.h"
#include "document/resource.h"
#include "fw/Unicode.h"
#include "fw/Wnd.h"
#include "panes/DirForm.h"
#include "panes/DirList.h"
#include "panes/DirTree.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace quillet::testing {

inline constexpr int kSizeColumn = 1;
inline constexpr int kTypeColumn = 2;
inline constexpr int kKindColumn = 3;

// Presses a button of each quality dialog ("Convert to QWF") that this thread shows, from inside its modal
// loop, as the user's click does, and counts the dialogs it answered.
class NextDialogClick {
public:
    explicit NextDialogClick(int buttonId)
    {
        button_ = buttonId;
        answered_ = 0;
        timer_ = ::SetTimer(nullptr, 0, 50, Tick);
    }
    ~NextDialogClick() { ::KillTimer(nullptr, timer_); }
    NextDialogClick(const NextDialogClick&) = delete;
    NextDialogClick& operator=(const NextDialogClick&) = delete;

    int Answered() const { return answered_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND dialog = ::FindWindowW(L"#32770", L"Convert to QWF");
        if (dialog && ::GetWindowThreadProcessId(dialog, nullptr) == ::GetCurrentThreadId()) {
            ++answered_;
            ::SendMessageW(::GetDlgItem(dialog, button_), BM_CLICK, 0, 0);
        }
    }

    static inline int button_ = 0;
    static inline int answered_ = 0;
    UINT_PTR timer_ = 0;
};

inline std::vector<char> Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample bytes of a WAVE file's "data" chunk.
inline std::vector<char> WaveSamples(const std::filesystem::path& path)
{
    const std::vector<char> file = Bytes(path);
    for (size_t at = 12; at + 8 <= file.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, &file[at + 4], 4);
        if (std::memcmp(&file[at], "data", 4) == 0)
            return {file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                    file.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(at + 8 + size, file.size()))};
        at += 8 + size + (size & 1);
    }
    return {};
}

class PcSideFixture : public RecorderFixture {
protected:
    // Starts the program with `folder` as the stored PC folder.
    void StartIn(const std::filesystem::path& folder)
    {
        Settings().WriteString("UserSettings", "WorkingDirectory", Utf8(folder) + "\\");
        Start();
    }

    // A freshly formatted recorder and an empty PC folder, for the next case of a table.
    void EmptyBothSides()
    {
        drive_.Clear();
        drive_.CreateFolders();
        std::filesystem::remove_all(FolderPath(pc_));
        std::filesystem::create_directories(FolderPath(pc_));
    }

    CDirForm& Form() { return Frame().DirForm(); }
    CDirTree& Tree() { return Frame().DirTree(); }
    CDirList& List() { return Frame().DirList(); }
    std::vector<std::string> Rows() { return ColumnTexts(PcList()); }

    void ClickPc(int id)
    {
        Click(Form().Item(id));
        Pump();
    }

    void Press(UINT key)
    {
        ::SendMessageW(PcList(), WM_KEYDOWN, key, 0);
        Pump();
    }

    // Picks an entry of the type filter as the user does.
    void ChooseFilter(const char* entry)
    {
        HWND combo = Form().Item(IDC_TYPE_FILTER);
        const std::wstring wide = fw::Utf16(entry);
        ::SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str()));
        Form().Send(WM_COMMAND, MAKEWPARAM(IDC_TYPE_FILTER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        Pump();
    }

    // Clicks a column's heading as the mouse does.
    void ClickHeader(int column)
    {
        HWND header = ListView_GetHeader(PcList());
        RECT rect{};
        ::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
        const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
        ::SendMessageW(header, WM_LBUTTONUP, 0, point);
        Pump();
    }

    // Edits a row's name in place and confirms it with Enter.
    void Rename(int row, const char* name)
    {
        ::SetFocus(PcList());
        HWND edit = reinterpret_cast<HWND>(List().Send(LVM_EDITLABELW, static_cast<WPARAM>(row)));
        ASSERT_NE(edit, nullptr);
        fw::SetTextOf(edit, name);
        ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        Pump();
    }

    // The names of the folders the tree shows below the selected one.
    std::vector<std::string> SelectedNodeChildren()
    {
        std::vector<std::string> texts;
        for (HTREEITEM child : Tree().Children(Tree().SelectedNode()))
            texts.push_back(Tree().NodeText(child));
        return texts;
    }

    // The tree's node of a folder (a path with its trailing backslash), or null.
    HTREEITEM NodeOf(const std::string& folder, HTREEITEM below = TVI_ROOT)
    {
        for (HTREEITEM node = TreeView_GetChild(Tree().Handle(), below); node;
             node = TreeView_GetNextSibling(Tree().Handle(), node)) {
            if (Tree().NodePath(node) == folder)
                return node;
            if (HTREEITEM found = NodeOf(folder, node))
                return found;
        }
        return nullptr;
    }

    // Scrolls a node into view, as the user does with the scroll bars, and clicks its label.
    void ClickNode(HTREEITEM node)
    {
        TreeView_EnsureVisible(Tree().Handle(), node);
        RECT label{};
        ASSERT_TRUE(TreeView_GetItemRect(Tree().Handle(), node, &label, TRUE)) << "the node is in view";
        const LPARAM point = MAKELPARAM(label.left + 2, (label.top + label.bottom) / 2);
        // The tree waits for the button's release before it selects: it is in the queue already.
        ::PostMessageW(Tree().Handle(), WM_LBUTTONUP, 0, point);
        ::SendMessageW(Tree().Handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        Pump();
    }

    // Clicks a node's expand or collapse button.
    void ClickButton(HTREEITEM node)
    {
        TreeView_EnsureVisible(Tree().Handle(), node);
        RECT row{};
        ASSERT_TRUE(TreeView_GetItemRect(Tree().Handle(), node, &row, FALSE)) << "the node is in view";
        TVHITTESTINFO hit{{row.left, (row.top + row.bottom) / 2}, 0, nullptr};
        for (; hit.pt.x < row.right; ++hit.pt.x) {
            if (TreeView_HitTest(Tree().Handle(), &hit) == node && (hit.flags & TVHT_ONITEMBUTTON))
                break;
        }
        ASSERT_LT(hit.pt.x, row.right) << "the node has a button";
        const LPARAM point = MAKELPARAM(hit.pt.x + 2, hit.pt.y);
        ::PostMessageW(Tree().Handle(), WM_LBUTTONUP, 0, point);
        ::SendMessageW(Tree().Handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        Pump();
    }

    // The drive list's row of a drive letter, or -1.
    int DriveRow(char letter)
    {
        for (int row = 0; row < List().ItemCount(); ++row) {
            LVITEMW item{};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            if (List().GetItem(item) && std::toupper(static_cast<int>(item.lParam)) == std::toupper(letter))
                return row;
        }
        return -1;
    }

    static std::string SystemDriveRoot()
    {
        wchar_t directory[MAX_PATH] = {};
        ::GetSystemDirectoryW(directory, MAX_PATH);
        return fw::Utf8(std::wstring_view(directory, 3));
    }

    static std::string ProgramFolder()
    {
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::string folder = fw::Utf8(path);
        return folder.substr(0, folder.rfind('\\') + 1);
    }

    static bool MakeHidden(const std::filesystem::path& path)
    {
        return ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN) &&
               (::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    }

    bool ConversionRuns() { return Doc().m_convertJob.Runs(); }

    void WaitForTheConversion()
    {
        EXPECT_TRUE(PumpUntil([this] { return !ConversionRuns(); })) << "the conversion did not end";
        Pump();
    }

    // A 16-bit mono WAVE file at 8000 Hz of the shared speech signal.
    void WriteSpeechWave(const std::filesystem::path& path)
    {
        const std::vector<char> pcm = Bytes(std::filesystem::path(QUILLET_VECTORS) / "input" / "speech-a.raw");
        ASSERT_FALSE(pcm.empty());
        convert::WaveWriter writer(*files_);
        writer.WaveSetFormat(8000);
        const auto samples = std::as_bytes(std::span(pcm));
        ASSERT_TRUE(writer.WaveCreate(Utf8(path), samples.size()) && writer.WaveWrite(samples) && writer.WaveFinish());
    }

    // One of the codec vectors' expected files.
    static std::filesystem::path Vector(const std::string& name)
    {
        return std::filesystem::path(QUILLET_VECTORS) / "expected" / name;
    }

    static void CopyVector(const std::string& name, const std::filesystem::path& to)
    {
        std::filesystem::copy_file(Vector(name), to, std::filesystem::copy_options::overwrite_existing);
        // The source tree may be read-only; the copy is the test's to change and remove.
        std::filesystem::permissions(to, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
};

} // namespace quillet::testing
