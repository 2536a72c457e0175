/*
 * Formats a byte count as short text: under 1000 it is whole bytes, otherwise KB, MB or GB in
 * steps of 1024, with two, one or no decimals as the value is under 10, under 100 or larger.
 */
#include "recorder/SizeText.h"

#include <cstdio>

namespace quillet::recorder {

std::string SizeText(std::uint64_t bytes)
{
    char text[64];
    if (bytes < 1000) {
        std::snprintf(text, sizeof text, "%d%s", static_cast<int>(bytes), "Byte(s)");
        return text;
    }
    double value = 0;
    const char* unit = nullptr;
    if (bytes < 1'024'000) {
        value = static_cast<double>(bytes) / 1024;
        unit = "KB";
    } else if (bytes < 1'048'576'000) {
        // Whole kilobytes are divided again, so 1,572,864 bytes gives 1536 / 1024 = 1.5, written
        // "1.50MB".
        value = static_cast<double>(bytes / 1024) / 1024;
        unit = "MB";
    } else {
        value = static_cast<double>(bytes / 1'048'576) / 1024;
        unit = "GB";
    }
    if (value < 10)
        std::snprintf(text, sizeof text, "%.2f%s", value, unit);
    else if (value < 100)
        std::snprintf(text, sizeof text, "%.1f%s", value, unit);
    else
        std::snprintf(text, sizeof text, "%.0f%s", value, unit);
    return text;
}

} // namespace quillet::recorder
