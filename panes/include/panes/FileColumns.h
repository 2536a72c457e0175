#pragma once
// The four columns both file lists show, with the titles the application loaded at start-up.
#include <string>

namespace quillet {

class CListBase;

struct ColumnTitles {
    std::string name;
    std::string size;
    std::string type;
    std::string kind;
};

constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kKindColumn = 3;

void InsertFileColumns(CListBase& list, const ColumnTitles& titles);

// The type column's text: the shell's type name, or the extension's own when the shell has none
// (".WAV file").
std::string TypeColumnText(const std::string& shellType, const std::string& name);

} // namespace quillet
