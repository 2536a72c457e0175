/*
 * Provides helpers shared by the file lists. It inserts the five standard columns, picks a type
 * text when the shell has none, and formats a file time in the user's locale. It also saves and
 * restores column widths as a comma-separated string, such as "200,100,100,100,140".
 */
#include "panes/FileColumns.h"

#include "controls/ListBase.h"
#include "fw/ListView.h"
#include "fw/Unicode.h"
#include "jobs/FileNames.h"
#include "platform/Win32FileTime.h"

#include <commctrl.h>

#include <array>
#include <charconv>
#include <vector>

namespace quillet {

void InsertFileColumns(CListBase& list, const ColumnTitles& titles)
{
    list.InsertColumn(kNameColumn, titles.name, LVCFMT_LEFT, 200);
    list.InsertColumn(kSizeColumn, titles.size, LVCFMT_RIGHT, 100);
    list.InsertColumn(kTypeColumn, titles.type, LVCFMT_LEFT, 100);
    list.InsertColumn(kKindColumn, titles.kind, LVCFMT_CENTER, 100);
    list.InsertColumn(kDateColumn, titles.date, LVCFMT_LEFT, 140);
}

std::string TypeColumnText(const std::string& shellType, const std::string& name)
{
    // "notes.qwf" with no shell type gives ".QWF file".
    return shellType.empty() ? jobs::ToUpper(jobs::ExtensionOf(name)) + " file" : shellType;
}

// Converts the time from UTC to local, then joins the short date and the time without seconds with
// a space. A failed conversion or format step gives an empty text.
std::string DateColumnText(platform::FileTime lastWrite)
{
    const FILETIME utc = platform::ToSystemFileTime(lastWrite);
    FILETIME local{};
    SYSTEMTIME time{};
    if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &time))
        return {};
    std::array<wchar_t, 128> date{};
    std::array<wchar_t, 128> clock{};
    if (!::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date.data(),
                           static_cast<int>(date.size()), nullptr) ||
        !::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, clock.data(),
                           static_cast<int>(clock.size())))
        return {};
    return fw::Utf8(date.data()) + " " + fw::Utf8(clock.data());
}

std::string ColumnWidths(const fw::ListView& list)
{
    std::string widths;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        if (column > 0)
            widths += ',';
        // Widths are saved in column order, with no comma before the first.
        widths += std::to_string(list.Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
    }
    return widths;
}

// Restores widths all or nothing: a bad number, a negative width, a separator other than a comma,
// or a count that differs from the list's columns changes nothing. "200,100" on five columns is
// ignored.
void SetColumnWidths(fw::ListView& list, const std::string& widths)
{
    std::vector<int> parsed;
    const char* at = widths.data();
    const char* end = widths.data() + widths.size();
    while (at < end) {
        int width = 0;
        const auto [next, error] = std::from_chars(at, end, width);
        if (error != std::errc() || width < 0 || (next != end && *next != ','))
            return;
        parsed.push_back(width);
        // Steps past the comma. A trailing comma, as in "200,", ends the loop with one width
        // parsed.
        at = next == end ? end : next + 1;
    }
    if (static_cast<int>(parsed.size()) != list.ColumnCount())
        return;
    for (size_t column = 0; column < parsed.size(); ++column)
        list.Send(LVM_SETCOLUMNWIDTH, column, parsed[column]);
}

} // namespace quillet
