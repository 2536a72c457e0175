#pragma once
// What the shell shows for the entries of one folder, asked once for each kind of entry: the
// icon, type name and shell attributes of an extension's files (or of folders). The shell takes
// milliseconds for each file it looks at, so a folder of thousands would list for many seconds.
// An extension whose files show icons of their own (programs, icon files) is asked about file by
// file; whether an entry is hidden is its own attribute.
#include "services/ShellInfo.h"

#include <map>
#include <string>
#include <utility>

namespace quillet {

class ShellTypes {
public:
    // `flags` as for EntryInfo; SHGFI_SYSICONINDEX is always asked for.
    ShellTypes(std::string folder, UINT flags);

    // The shell's description of an entry of the folder; `found` false when the shell has none.
    const ShellItemInfo& Describe(const FoundEntry& entry);

private:
    struct Kind {
        ShellItemInfo info;
        bool ownIcons = false; // the files of the kind are described one by one
    };
    // The icon the shell shows for any entry of the kind, without looking at the entry.
    int TypeIcon(const FoundEntry& entry) const;

    std::string folder_;
    UINT flags_;
    std::map<std::pair<bool, std::string>, Kind> kinds_; // by folder or not, and extension
    ShellItemInfo single_;                               // the last entry described by itself
};

} // namespace quillet
