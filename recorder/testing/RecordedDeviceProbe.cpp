/*
 * A test probe that answers drive and registry questions from data given beforehand. Drives come
 * from addDrive and addOtherDrive. loadRegistryExport parses a registry export into keys_, keyed
 * by upper-cased path, and touchKey creates each missing parent and lists a new key under it. The
 * read methods look up keys and value names without regard to case. They return nothing when a key
 * or value is missing or when a value has the other type, and describeDrive records every drive it
 * is asked about.
 */
#include "recorder/testing/RecordedDeviceProbe.h"

#include <charconv>

#include "jobs/FileNames.h"

namespace quillet::recorder::testing {
namespace {

constexpr std::string_view kRootPrefix = "HKEY_LOCAL_MACHINE\\";

std::string_view Trim(std::string_view text)
{
    // A trailing '\r' is dropped, so files with CRLF line ends read the same as LF ones.
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// Reads a quoted string with \\ and \" escapes from the start of `text`;
// the rest after the closing quote is left in `text`.
std::optional<std::string> ReadQuoted(std::string_view& text)
{
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return out;
        }
        // A backslash takes the next character literally, so two backslashes give one; a backslash
        // just before the end is kept as it is.
        if (c == '\\' && i + 1 < text.size())
            out += text[++i];
        else
            out += c;
    }
    // Without a closing quote the read fails and `text` is left unchanged.
    return std::nullopt;
}

} // namespace

void RecordedDeviceProbe::addDrive(char drive, std::optional<DriveDescriptor> descriptor)
{
    removable_[drive] = std::move(descriptor);
}

void RecordedDeviceProbe::addOtherDrive(char drive) { otherDrives_.push_back(drive); }

RecordedDeviceProbe::Key& RecordedDeviceProbe::touchKey(const std::string& path)
{
    // The lookup is case-blind, but parents are split from `path` as written, so subkey names keep
    // their case.
    const std::string upper = jobs::ToUpper(path);
    if (const auto found = keys_.find(upper); found != keys_.end())
        return found->second;
    const auto slash = path.rfind('\\');
    // Recursion ends at a path with no backslash or at a key that exists. "SYSTEM\A\B" creates
    // "SYSTEM" and "SYSTEM\A", listing "A" under SYSTEM and "B" under A. References into the
    // std::map stay valid as further keys are inserted.
    if (slash != std::string::npos)
        touchKey(path.substr(0, slash)).subkeys.push_back(path.substr(slash + 1));
    return keys_[upper];
}

bool RecordedDeviceProbe::loadRegistryExport(std::string_view text)
{
    Key* current = nullptr;
    bool continued = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // A last line without '\n' is still read.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Long binary values go on over lines that end with a backslash.
        const bool continuation = continued;
        continued = !line.empty() && line.back() == '\\';
        if (continuation)
            continue;
        if (line.empty() || line.front() == ';' || line.starts_with("REGEDIT4") || line.starts_with("Windows Registry"))
            continue;
        if (line.front() == '[') {
            // Headers must lie under HKEY_LOCAL_MACHINE, and the text between the prefix and ']'
            // becomes the key: "[HKEY_LOCAL_MACHINE\SYSTEM]" gives "SYSTEM".
            if (line.back() != ']' || !line.substr(1).starts_with(kRootPrefix))
                return false;
            current = &touchKey(std::string(line.substr(1 + kRootPrefix.size(), line.size() - 2 - kRootPrefix.size())));
            continue;
        }
        auto name = ReadQuoted(line);
        // A value before any header, or a line not of the form "name"=..., fails the load; keys
        // already added stay.
        if (!current || !name || line.empty() || line.front() != '=')
            return false;
        line.remove_prefix(1);
        if (line.starts_with("dword:")) {
            std::uint32_t number = 0;
            const auto digits = line.substr(6);
            // The hex digits must fill the rest of the line: "dword:0000000a" gives 10, and
            // trailing text fails.
            const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
            if (error != std::errc() || ptr != digits.data() + digits.size())
                return false;
            current->values[jobs::ToUpper(*name)] = number;
        } else if (auto value = ReadQuoted(line)) {
            current->values[jobs::ToUpper(*name)] = std::move(*value);
        }
    }
    return true;
}

std::vector<char> RecordedDeviceProbe::removableDrives()
{
    std::vector<char> drives;
    // Only drives from addDrive are listed, in ascending letter order because the map is sorted;
    // those from addOtherDrive never appear.
    for (const auto& [drive, descriptor] : removable_)
        drives.push_back(drive);
    return drives;
}

std::optional<DriveDescriptor> RecordedDeviceProbe::describeDrive(char drive)
{
    // The drive is recorded before the lookup, so unknown drives and failing probes also show in
    // probedDrives.
    probed_.push_back(drive);
    const auto found = removable_.find(drive);
    return found == removable_.end() ? std::nullopt : found->second;
}

std::optional<std::vector<std::string>> RecordedDeviceProbe::subkeyNames(const std::string& key)
{
    const auto found = keys_.find(jobs::ToUpper(key));
    if (found == keys_.end())
        return std::nullopt;
    // A key with no subkeys gives an empty list rather than nullopt.
    return found->second.subkeys;
}

const RecordedDeviceProbe::Value* RecordedDeviceProbe::findValue(const std::string& key, const std::string& value) const
{
    const auto found = keys_.find(jobs::ToUpper(key));
    if (found == keys_.end())
        return nullptr;
    const auto entry = found->second.values.find(jobs::ToUpper(value));
    return entry == found->second.values.end() ? nullptr : &entry->second;
}

std::optional<std::string> RecordedDeviceProbe::readString(const std::string& key, const std::string& value)
{
    const Value* found = findValue(key, value);
    if (const auto* text = found ? std::get_if<std::string>(found) : nullptr)
        return *text;
    return std::nullopt;
}

std::optional<std::uint32_t> RecordedDeviceProbe::readDword(const std::string& key, const std::string& value)
{
    const Value* found = findValue(key, value);
    if (const auto* number = found ? std::get_if<std::uint32_t>(found) : nullptr)
        return *number;
    return std::nullopt;
}

} // namespace quillet::recorder::testing
