/*
 * Keeps the remembered playback positions as string values named File1, File2, … in the profile
 * section Player\Positions, each holding milliseconds, file size and path separated by single
 * spaces. load reads every slot up to kFiles and keeps only the values that parse, in slot order.
 * save rewrites every slot, so the order of the list becomes the order of the numbered values.
 */
#include "player/RegistryPositionStore.h"

#include <charconv>
#include <string_view>

namespace quillet::player {
namespace {

constexpr const char* kSection = "Player\\Positions";

// Names are one-based: index 0 is "File1", index 4 is "File5".
std::string ValueName(std::size_t index) { return "File" + std::to_string(index + 1); }

// The number at the start of `text`, and `text` moved past it and one space.
template <typename Number>
bool TakeNumber(std::string_view& text, Number& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Fails on no digits, on a number out of range, or when the number ends the text or is not
    // followed by a space, so a value always needs something after each number; "12 x C:\a.qwf"
    // fails on the second number.
    if (error != std::errc() || end == text.data() + text.size() || *end != ' ')
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return true;
}

} // namespace

std::vector<playback::RememberedPosition> RegistryPositionStore::load()
{
    std::vector<playback::RememberedPosition> positions;
    for (std::size_t i = 0; i < playback::PositionMemory::kFiles; ++i) {
        // A missing value reads as "", which fails the first TakeNumber and so is skipped.
        const std::string value = profile_.GetString(kSection, ValueName(i).c_str(), "");
        std::string_view text = value;
        std::int64_t milliseconds = 0;
        playback::RememberedPosition position;
        // A rejected slot is skipped, not the end of the loop, so later slots still load. "-5 10
        // C:\b.qwf" fails the sign check and "5 10 " leaves no path. The path is the whole rest of
        // the value, spaces included, since only one space is taken after each number.
        if (TakeNumber(text, milliseconds) && milliseconds >= 0 && TakeNumber(text, position.fileSize) &&
            !text.empty()) {
            position.position = std::chrono::milliseconds(milliseconds);
            position.path = text;
            positions.push_back(std::move(position));
        }
    }
    return positions;
}

void RegistryPositionStore::save(std::span<const playback::RememberedPosition> positions)
{
    // Every value is written, so no file forgotten stays behind under a later number.
    for (std::size_t i = 0; i < playback::PositionMemory::kFiles; ++i) {
        std::string value;
        // Slots past the end of `positions` get "", which load skips. Entries past kFiles are
        // never written.
        if (i < positions.size())
            value = std::to_string(positions[i].position.count()) + " " + std::to_string(positions[i].fileSize) + " " +
                    positions[i].path;
        profile_.WriteString(kSection, ValueName(i).c_str(), value);
    }
}

} // namespace quillet::player
