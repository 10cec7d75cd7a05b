#pragma once
// What a WAV file's header says: the sample format and how much sound the file holds. Only
// plain PCM (and PCM inside the extensible format) is taken, as that is what the game ships
// and what the mixer plays without fuss.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;  // frames per second
    int bitsPerSample = 0;
    int blockAlign = 0;  // bytes per frame, all channels
    std::uint32_t dataBytes = 0;

    // Whole frames over the rate (a trailing part-frame is no sound).
    double lengthSeconds() const {
        if (blockAlign < 1 || sampleRate < 1) return 0.0;
        return static_cast<double>(dataBytes / static_cast<std::uint32_t>(blockAlign)) / sampleRate;
    }
};

// Reads the RIFF/WAVE header of a whole file's bytes: the "fmt " and "data" chunks, in any
// order, other chunks skipped. False with `error` saying what is wrong (not the file name:
// the caller knows it) when the bytes are not a PCM WAV file or are cut short.
bool ReadWavInfo(std::string_view bytes, WavInfo& out, std::string& error);

}  // namespace engine
