#pragma once
// A byte count as a short text: "999Byte(s)", "0.98KB", "10.0KB", "100KB",
// then MB and GB. Units change at 1000 of the smaller unit, not 1024.

#include <cstdint>
#include <string>

namespace quillet::recorder {

// Counts of 4 GiB and more (the upload check counts in 64 bits) keep the GB unit.
std::string SizeText(std::uint64_t bytes);

} // namespace quillet::recorder
