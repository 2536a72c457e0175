#pragma once
// Reading the codec vectors in tests and benchmarks.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qwfc::testing {

// A file of the vectors by its path below their folder (QUILLET_VECTORS, from codec_vectors).
inline std::string VectorPath(const std::string& relative) { return std::string(QUILLET_VECTORS) + "/" + relative; }

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Raw 16-bit little-endian PCM.
inline std::vector<int16_t> ReadPcm(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<int16_t> pcm(bytes.size() / 2);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return pcm;
}

} // namespace qwfc::testing
