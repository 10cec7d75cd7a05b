/*
 * Walks the chunks of a WAV file held in memory and collects the format and the size of the sound
 * data. ReadWavInfo finds the chunks and checks their bounds, ReadFormat decodes and checks the
 * format, and U16 and U32 read the raw numbers without any bounds check of their own.
 */
#include "engine/audio/WavInfo.h"

namespace engine {

namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// Little-endian fields at `at`; the caller has checked they are in range.
std::uint16_t U16(std::string_view b, std::size_t at) {
    // The unsigned casts stop bytes from 0x80 up being sign-extended. For example, 0x44 then 0xAC
    // gives 0xAC44, which is 44100.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t U32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2))
                                                        << 16;
}

bool ReadFormat(std::string_view chunk, WavInfo& out, std::string& error) {
    // The fields read below reach up to byte 15.
    if (chunk.size() < 16) {
        error = "its fmt chunk is too short";
        return false;
    }
    std::uint16_t format = U16(chunk, 0);
    // The extensible format keeps the real one in the first two bytes of its sub-format id.
    if (format == FORMAT_EXTENSIBLE && chunk.size() >= 26) format = U16(chunk, 24);
    if (format != FORMAT_PCM) {
        error = "it is not PCM (format " + std::to_string(format) + ")";
        return false;
    }
    out.channels = U16(chunk, 2);
    // A rate too big for int turns negative here and is refused by the check below.
    out.sampleRate = static_cast<int>(U32(chunk, 4));
    out.blockAlign = U16(chunk, 12);
    out.bitsPerSample = U16(chunk, 14);
    // Rounds up to whole bytes: 12-bit samples take (12 + 7) / 8 = 2 bytes, so a stereo frame must
    // be 4.
    const int bytesPerSample = (out.bitsPerSample + 7) / 8;
    if (out.channels < 1 || out.sampleRate < 1 || out.bitsPerSample < 1 || out.bitsPerSample > 32 ||
        out.blockAlign != out.channels * bytesPerSample) {
        error = "its format makes no sense (" + std::to_string(out.channels) + " channels, " +
                std::to_string(out.sampleRate) + " Hz, " + std::to_string(out.bitsPerSample) +
                " bits, " + std::to_string(out.blockAlign) + " bytes a frame)";
        return false;
    }
    return true;
}

}  // namespace

bool ReadWavInfo(std::string_view bytes, WavInfo& out, std::string& error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    // Filled in locally, so the caller's `out` stays untouched on failure.
    WavInfo info;
    bool haveFormat = false;
    bool haveData = false;
    // Chunks follow the 12-byte header, each an id, a size and the body padded to even length.
    // The RIFF size is not trusted: writers that stream often leave it wrong.
    std::size_t at = 12;
    // Needing 8 bytes for the id and size also keeps `body` within the file, so the subtractions
    // below cannot wrap.
    while (at + 8 <= bytes.size() && !(haveFormat && haveData)) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = U32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size > bytes.size() - body) {
                error = "its fmt chunk runs past the end of the file";
                return false;
            }
            if (!ReadFormat(bytes.substr(body, size), info, error)) return false;
            haveFormat = true;
        } else if (id == "data") {
            if (size > bytes.size() - body) {
                error = "it is cut short (the data chunk says " + std::to_string(size) +
                        " bytes, " + std::to_string(bytes.size() - body) + " are there)";
                return false;
            }
            info.dataBytes = size;
            haveData = true;
        }
        // An odd size skips one padding byte: a 5-byte body moves on by 6. A skipped chunk that
        // claims to run past the end just ends the loop.
        at = body + size + (size & 1u);
    }
    if (!haveFormat || !haveData) {
        // When both are missing, the fmt chunk is the one named.
        error = haveFormat ? "it has no data chunk" : "it has no fmt chunk";
        return false;
    }
    out = info;
    return true;
}

}  // namespace engine
