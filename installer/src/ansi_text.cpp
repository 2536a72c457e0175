/*
 * Provides ANSI text helpers that walk a string one character at a time. For each byte the system
 * reports whether it leads a double-byte character, so a trail byte is never folded, matched or
 * taken for a separator. Case folding, comparison, search, the trailing-backslash test and path
 * splitting all share that stepping. Two free functions read NUL-terminated and
 * double-NUL-terminated blocks.
 */
#include "nexinst/ansi_text.h"

#include <algorithm>

namespace nexinst {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

} // namespace

std::size_t AnsiText::CharLength(std::string_view text, std::size_t at) const
{
    const bool lead = m_system.IsDBCSLeadByte(static_cast<BYTE>(text[at]));
    // A lead byte in the last position counts as one byte, so the caller's step never passes the
    // end of the text.
    return (lead && at + 1 < text.size()) ? 2 : 1;
}

std::string AnsiText::ToUpper(std::string_view text) const
{
    std::string upper(text);
    for (std::size_t at = 0; at < upper.size();) {
        const std::size_t length = CharLength(upper, at);
        // Double-byte characters are left as they are and only single-byte ASCII letters change,
        // so "usb\\root_hub" becomes "USB\\ROOT_HUB".
        if (length == 1)
            upper[at] = UpperAscii(upper[at]);
        at += length;
    }
    return upper;
}

bool AnsiText::EqualsNoCase(std::string_view a, std::string_view b) const
{
    return a.size() == b.size() && ToUpper(a) == ToUpper(b);
}

bool AnsiText::Contains(std::string_view text, std::string_view part) const
{
    // A match is tried only where a character starts, so a part can never match from a trail byte.
    // An empty part matches at offset 0, even in empty text.
    for (std::size_t at = 0; at + part.size() <= text.size(); at += CharLength(text, at)) {
        if (text.compare(at, part.size(), part) == 0)
            return true;
    }
    return false;
}

bool AnsiText::EndsWithBackslash(std::string_view text) const
{
    std::size_t last = std::string_view::npos;
    for (std::size_t at = 0; at < text.size(); at += CharLength(text, at))
        last = at;
    // last is the start of the final character, so a final '\\' that is the trail byte of a
    // double-byte character does not count. "C:\\WINDOWS\\" gives true.
    return last != std::string_view::npos && last == text.size() - 1 && text[last] == '\\';
}

PathParts AnsiText::SplitPath(std::string_view path) const
{
    PathParts parts;
    // Only a colon in the second byte makes a drive. "C:\\drv\\a.inf" splits into "C:", "\\drv\\",
    // "a" and ".inf". A dot before the last separator is forgotten, so "x.d\\file" has no
    // extension.
    if (path.size() >= 2 && path[1] == ':') {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    std::size_t nameStart = 0;
    std::size_t lastDot = std::string_view::npos;
    for (std::size_t at = 0; at < path.size(); at += CharLength(path, at)) {
        if (IsSeparator(path[at])) {
            nameStart = at + 1;
            lastDot = std::string_view::npos;
        } else if (path[at] == '.') {
            lastDot = at;
        }
    }
    parts.directory = path.substr(0, nameStart);
    const std::size_t nameEnd = lastDot == std::string_view::npos ? path.size() : lastDot;
    parts.name = path.substr(nameStart, nameEnd - nameStart);
    parts.extension = path.substr(nameEnd);
    return parts;
}

std::string_view TextOf(std::span<const BYTE> block)
{
    const auto end = std::find(block.begin(), block.end(), BYTE{0});
    // Without a NUL the whole block is the text.
    return {reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(end - block.begin())};
}

std::vector<std::string_view> SplitMultiString(std::span<const char> block)
{
    std::vector<std::string_view> strings;
    auto at = block.begin();
    // The walk stops at an empty string (two NULs in a row) or at the block's end. A last string
    // that has no terminator is still kept.
    while (at != block.end() && *at != '\0') {
        const auto end = std::find(at, block.end(), '\0');
        strings.emplace_back(&*at, static_cast<std::size_t>(end - at));
        at = end == block.end() ? end : end + 1;
    }
    return strings;
}

} // namespace nexinst
