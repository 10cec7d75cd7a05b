#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

Audio::Audio(World& world) : world_(world) {
    SetBackend(nullptr);
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<SilentAudioBackend>([this] { return now(); });
    backend_ = std::move(backend);
    backend_->SetMasterVolume(volume_);
}

void Audio::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    backend_->SetMasterVolume(volume_);
}

double Audio::now() const {
    return world_.time().unscaledTime();
}

}  // namespace engine
