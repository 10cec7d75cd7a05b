#pragma once
// Test helper: WAV files built byte by byte, so loader tests can make good and broken ones.
#include <cstdint>
#include <string>

namespace enginetest {

// A little-endian number of `bytes` bytes.
inline std::string Le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFFu);
    return out;
}

// A chunk: id, size, body, and the pad byte an odd body needs.
inline std::string Chunk(const std::string& id, const std::string& body) {
    return id + Le(static_cast<std::uint32_t>(body.size()), 4) + body +
           (body.size() % 2 ? std::string(1, '\0') : "");
}

inline std::string FmtBody(int format, int channels, int rate, int bits) {
    const int block = channels * ((bits + 7) / 8);
    return Le(static_cast<std::uint32_t>(format), 2) + Le(static_cast<std::uint32_t>(channels), 2) +
           Le(static_cast<std::uint32_t>(rate), 4) +
           Le(static_cast<std::uint32_t>(rate * block), 4) +
           Le(static_cast<std::uint32_t>(block), 2) + Le(static_cast<std::uint32_t>(bits), 2);
}

// RIFF/WAVE around the given chunks (the RIFF size as writers set it).
inline std::string Riff(const std::string& chunks) {
    return "RIFF" + Le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// A silent PCM file of `frames` frames.
inline std::string PcmWav(int rate, int channels, int bits, int frames) {
    const std::size_t bytes = static_cast<std::size_t>(frames) * channels * ((bits + 7) / 8);
    return Riff(Chunk("fmt ", FmtBody(1, channels, rate, bits)) +
                Chunk("data", std::string(bytes, '\0')));
}

}  // namespace enginetest
