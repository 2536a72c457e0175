#pragma once
// The five columns both file lists show, with the titles the application loaded at start-up.
#include "platform/FileSystem.h"

#include <string>

namespace fw {
class ListView;
}

namespace quillet {

class CListBase;

struct ColumnTitles {
    std::string name;
    std::string size;
    std::string type;
    std::string kind;
    std::string date;
};

constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kKindColumn = 3;
// Last, so that a stored sort column names the column it named before there was one.
constexpr int kDateColumn = 4;
constexpr int kFileColumnCount = 5;

void InsertFileColumns(CListBase& list, const ColumnTitles& titles);

// The type column's text: the shell's type name, or the extension's own when the shell has none
// (".WAV file").
std::string TypeColumnText(const std::string& shellType, const std::string& name);

// The date column's text: the time in the user's short date and time format, without seconds.
std::string DateColumnText(platform::FileTime lastWrite);

// The columns' widths as the lists keep them in their settings ("200,100,100,100,140"), and back;
// a value that is not such a list changes nothing.
std::string ColumnWidths(const fw::ListView& list);
void SetColumnWidths(fw::ListView& list, const std::string& widths);

} // namespace quillet
