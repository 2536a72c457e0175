#include "services/ShellTypes.h"

#include "fw/Unicode.h"
#include "jobs/FileNames.h"

namespace quillet {

ShellTypes::ShellTypes(std::string folder, UINT flags) : folder_(std::move(folder)), flags_(flags | SHGFI_SYSICONINDEX)
{}

int ShellTypes::TypeIcon(const FoundEntry& entry) const
{
    SHFILEINFOW info{};
    ::SHGetFileInfoW(fw::Utf16(entry.name).c_str(), entry.attributes, &info, sizeof info,
                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    return info.iIcon;
}

const ShellItemInfo& ShellTypes::Describe(const FoundEntry& entry)
{
    // Letter for letter: the shell may spell an unknown type as its files spell their extension.
    const std::pair<bool, std::string> key{entry.IsFolder(), jobs::ExtensionOf(entry.name)};
    auto kind = kinds_.find(key);
    if (kind == kinds_.end() || kind->second.ownIcons) {
        ShellItemInfo info = EntryInfo(folder_, entry, flags_);
        // A kind the shell could not describe this time is asked about again with the next entry.
        if (kind != kinds_.end() || !info.found) {
            single_ = std::move(info);
            return single_;
        }
        const bool ownIcons = info.iconIndex != TypeIcon(entry);
        kind = kinds_.emplace(key, Kind{std::move(info), ownIcons}).first;
        return kind->second.info;
    }
    // Hidden or not is the entry's own; the rest of the attributes are its kind's.
    ShellItemInfo& info = kind->second.info;
    info.attributes =
        (info.attributes & ~SFGAO_HIDDEN) | ((entry.attributes & FILE_ATTRIBUTE_HIDDEN) ? SFGAO_HIDDEN : 0);
    return info;
}

} // namespace quillet
