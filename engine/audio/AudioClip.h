#pragma once
// A sound asset: its name and length, and the file it comes from when there is one. Decoding
// is the window's audio backend's business (it opens path()); the engine only needs to know
// how long a clip lasts. Scene fields name clips by asset path ("sounds/throw.wav"): the
// loader reads the WAV header for the length (engine/audio/WavInfo.h).
#include <memory>
#include <string>

#include "engine/assets/Assets.h"

namespace engine {

class AudioClip final : public Asset {
public:
    static constexpr const char* ASSET_KIND = "sound";

    AudioClip(std::string name, float lengthSeconds, std::string path = {})
        : name_(std::move(name)),
          length_(lengthSeconds > 0.0f ? lengthSeconds : 0.0f),
          path_(std::move(path)) {}

    static std::shared_ptr<AudioClip> Make(std::string name, float lengthSeconds,
                                           std::string path = {}) {
        return std::make_shared<AudioClip>(std::move(name), lengthSeconds, std::move(path));
    }

    // What the sound is called in events and logs: the file name without its extension for
    // clips from files.
    const std::string& name() const { return name_; }
    float length() const { return length_; }
    // The file on disk the backend plays (empty: plays silently); assetPath() is how data
    // names it.
    const std::string& path() const { return path_; }

private:
    std::string name_;
    float length_;
    std::string path_;
};

}  // namespace engine
