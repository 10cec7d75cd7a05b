#pragma once
// The world's audio: the backend in use and the global volume. Starts with a silent backend
// clocked by the world's unscaled time, so everything works headless; the window swaps in
// its mixer with SetBackend.
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class World;

class Audio {
public:
    explicit Audio(World& world);
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    AudioBackend& backend() { return *backend_; }
    // The silent backend when that is the one in use, else null.
    SilentAudioBackend* silentBackend() {
        return dynamic_cast<SilentAudioBackend*>(backend_.get());
    }
    // Takes over the backend; the global volume is passed on to it. Voices of the old one
    // are not carried over. Null puts a silent backend back.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    // Global volume, 0..1 (clamped).
    float volume() const { return volume_; }
    void SetVolume(float volume);

    // Unscaled seconds: sound runs in real time, a paused game's music still ends on time.
    double now() const;

private:
    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    float volume_ = 1.0f;
};

}  // namespace engine
