// Text in the ANSI code page, handled character by character: a double-byte character is
// never split, so its trail byte is neither case-folded nor taken for a separator.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nexinst/setup_system.h"

namespace nexinst {

struct PathParts {
    std::string drive;     // "C:" or empty
    std::string directory; // up to and including the last separator
    std::string name;
    std::string extension; // from the last dot of the file name on, dot included
};

class AnsiText {
public:
    explicit AnsiText(SetupSystem& system) : m_system(system) {}

    std::string ToUpper(std::string_view text) const;
    bool EqualsNoCase(std::string_view a, std::string_view b) const;
    // Case-sensitive; a match starts only at a character boundary.
    bool Contains(std::string_view text, std::string_view part) const;
    // True only for a backslash of its own, not for the trail byte of a double-byte character.
    bool EndsWithBackslash(std::string_view text) const;
    PathParts SplitPath(std::string_view path) const;

private:
    std::size_t CharLength(std::string_view text, std::size_t at) const;

    SetupSystem& m_system;
};

// The text of a block up to its first zero byte, or the whole block when it has none.
std::string_view TextOf(std::span<const BYTE> block);

// The strings of a zero-terminated list ended by an empty string, read no further than the
// block: a list that lacks its terminators ends with the block.
std::vector<std::string_view> SplitMultiString(std::span<const char> block);

} // namespace nexinst
