#pragma once
// The real application started on a scratch PC folder, with the PC side's controls at hand.
#include "app/testing/RecorderFixture.h"
#include "document/resource.h"
#include "panes/DirForm.h"
#include "panes/DirViews.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quillet::test {

inline constexpr int kSizeColumn = 1;
inline constexpr int kTypeColumn = 2;
inline constexpr int kKindColumn = 3;

class PcSideFixture : public RecorderFixture {
protected:
    // Starts the program with `folder` as the stored PC folder.
    void StartIn(const std::filesystem::path& folder)
    {
        Settings().WriteString("UserSettings", "WorkingDirectory", folder.string() + "\\");
        Start();
    }

    CDirForm& Form() { return *Doc().m_pDirForm; }
    CDirTree& Tree() { return *Doc().m_pDirTree; }
    CDirList& List() { return *Doc().m_pDirList; }
    std::vector<std::string> Rows() { return ColumnTexts(PcList()); }

    void ClickPc(int id)
    {
        Click(Form().Item(id));
        Pump();
    }

    void Press(UINT key)
    {
        ::SendMessageA(PcList(), WM_KEYDOWN, key, 0);
        Pump();
    }

    // Picks an entry of the type filter as the user does.
    void ChooseFilter(const char* entry)
    {
        HWND combo = Form().Item(IDC_TYPE_FILTER);
        ::SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
        Form().Send(WM_COMMAND, MAKEWPARAM(IDC_TYPE_FILTER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        Pump();
    }

    // Clicks a column's heading as the mouse does.
    void ClickHeader(int column)
    {
        HWND header = ListView_GetHeader(PcList());
        RECT rect{};
        ::SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
        const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
        ::SendMessageA(header, WM_LBUTTONUP, 0, point);
        Pump();
    }

    // Edits a row's name in place and confirms it with Enter.
    void Rename(int row, const char* name)
    {
        ::SetFocus(PcList());
        HWND edit = reinterpret_cast<HWND>(List().Send(LVM_EDITLABELA, static_cast<WPARAM>(row)));
        ASSERT_NE(edit, nullptr);
        ::SetWindowTextA(edit, name);
        ::SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        Pump();
    }

    // The drive list's row of a drive letter, or -1.
    int DriveRow(char letter)
    {
        for (int row = 0; row < List().ItemCount(); ++row) {
            LVITEMA item{};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            if (List().GetItem(item) && std::toupper(static_cast<int>(item.lParam)) == std::toupper(letter))
                return row;
        }
        return -1;
    }

    static std::string SystemDriveRoot()
    {
        char directory[MAX_PATH] = {};
        ::GetSystemDirectoryA(directory, MAX_PATH);
        return std::string(directory, 3);
    }

    static std::string ProgramFolder()
    {
        char path[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string folder = path;
        return folder.substr(0, folder.rfind('\\') + 1);
    }

    static bool MakeHidden(const std::filesystem::path& path)
    {
        const std::string name = path.string();
        return ::SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_HIDDEN) &&
               (::GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_HIDDEN);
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

} // namespace quillet::test
