#pragma once
// Driving the program's controls through the messages that a user's clicks, and accessibility
// and automation tools, send: list rows read and selected with the standard list-view
// messages, buttons pressed with BM_CLICK.
#include <windows.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

namespace quillet::testing {

std::string ItemText(HWND list, int row, int column);
// One column's texts, top to bottom.
std::vector<std::string> ColumnTexts(HWND list, int column = 0);
// The row whose column 0 reads `text`, or -1.
int FindRow(HWND list, const std::string& text);
// The text of the named row's cell once it is not empty (the kinds come from the background);
// empty when the row is missing or the cell stays empty for `limit`.
std::string SettledText(HWND list, const std::string& name, int column,
                        std::chrono::milliseconds limit = std::chrono::seconds(10));
// A left click in the middle of a column's header item, as the mouse sends it.
void ClickHeader(HWND list, int column);
// Selects exactly these rows; the first one gets the focus.
void SelectRows(HWND list, std::initializer_list<int> rows);
// Selects exactly the rows named in column 0 (all must be there).
bool SelectNamed(HWND list, std::initializer_list<std::string> names);
// The selected rows' column 0 texts, in the order the list reports them.
std::vector<std::string> SelectedNames(HWND list);

// The visible dialog or message box that a thread shows, or null.
HWND ShownDialog(DWORD thread);
// The texts of a dialog's static controls, in their order.
std::vector<std::string> StaticTexts(HWND dialog);

// Presses a button as a click does; nothing happens when it is disabled.
void Click(HWND button);
bool IsEnabled(HWND window);

} // namespace quillet::testing
