/*
 * Turns key texts such as "Ctrl+Alt+P" into modifier flags and a virtual key, and back. Parsing
 * peels off each part before a '+' as a modifier, compared without regard to case, then reads the
 * rest as one letter, digit or F1 to F24; an unknown, repeated or missing part rejects the whole
 * text.
 */
#include "player/HotKeys.h"

#include <cctype>

namespace quillet::player {
namespace {

struct Modifier {
    std::string_view name;
    UINT flag;
};

constexpr Modifier kModifiers[] = {
    {"Ctrl", MOD_CONTROL},
    {"Alt", MOD_ALT},
    {"Shift", MOD_SHIFT},
    {"Win", MOD_WIN},
};

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<UINT> ParseKey(std::string_view name)
{
    // Letters and digits are their own virtual key codes once uppercased, so "p" gives 'P'; an
    // empty text fails the size check below.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<UINT>(std::toupper(static_cast<unsigned char>(name[0])));
    if (name.size() < 2 || name.size() > 3 || std::toupper(static_cast<unsigned char>(name[0])) != 'F')
        return std::nullopt;
    unsigned number = 0;
    for (const char c : name.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    // Leading zeros are refused, so "F05" and "F0" fail, as does "F25"; "F12" gives VK_F1 + 11.
    if (name[1] == '0' || number < 1 || number > 24)
        return std::nullopt;
    return VK_F1 + number - 1;
}

} // namespace

std::optional<HotKey> ParseHotKey(std::string_view text)
{
    HotKey hotKey;
    // For "Ctrl+ctrl+F9" the second Ctrl matches a flag already set, counts as unknown, and the
    // text is rejected; "Ctrl+" leaves an empty key and fails too.
    for (std::size_t plus; (plus = text.find('+')) != std::string_view::npos; text.remove_prefix(plus + 1)) {
        const std::string_view name = text.substr(0, plus);
        bool known = false;
        for (const Modifier& modifier : kModifiers) {
            if (SameLetters(name, modifier.name) && !(hotKey.modifiers & modifier.flag)) {
                hotKey.modifiers |= modifier.flag;
                known = true;
            }
        }
        if (!known)
            return std::nullopt;
    }
    const auto key = ParseKey(text);
    if (!key)
        return std::nullopt;
    hotKey.key = *key;
    return hotKey;
}

std::string HotKeyText(const HotKey& hotKey)
{
    std::string text;
    // Modifiers come out in the table's order, so "Alt+Ctrl+P" is written back as "Ctrl+Alt+P".
    for (const Modifier& modifier : kModifiers)
        if (hotKey.modifiers & modifier.flag)
            text.append(modifier.name).append("+");
    if (hotKey.key >= VK_F1 && hotKey.key <= VK_F24)
        return text + "F" + std::to_string(hotKey.key - VK_F1 + 1);
    return text + static_cast<char>(hotKey.key);
}

} // namespace quillet::player
