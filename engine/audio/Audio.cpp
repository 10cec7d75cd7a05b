/*
 * Keeps a list of music requests and has the backend play the newest. WantMusic and DropMusic only
 * edit the list, which the Render hook's ApplyMusic turns into backend calls; EnableMusic,
 * SetMusicDucked and SetBackend apply at once. Volume and pause state are held here to hand to a
 * replacement backend.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

Audio::Audio(World& world) : world_(world) {
    SetBackend(nullptr);
    world_.AddHook(FramePhase::Render, [this] { ApplyMusic(); });
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<SilentAudioBackend>([this] { return now(); });
    backend_ = std::move(backend);
    backend_->SetMasterVolume(volume_);
    backend_->SetPaused(paused_);
    // The track's voice was the old backend's: the new one starts it afresh.
    musicVoice_ = 0;
    // Otherwise ApplyMusic would take the track as already playing and never start it on the new
    // backend.
    playing_.reset();
    ApplyMusic();
}

void Audio::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    backend_->SetPaused(paused);
}

void Audio::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    backend_->SetMasterVolume(volume_);
}

double Audio::now() const {
    return world_.time().unscaledTime();
}

void Audio::EnableMusic(bool on) {
    musicEnabled_ = on;
    ApplyMusic();
}

void Audio::WantMusic(const void* owner, std::shared_ptr<const AudioClip> clip, float volume) {
    // Dropping first moves a repeated request to the end, so asking again also makes it the
    // winner.
    DropMusic(owner);
    volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    requests_.push_back({owner, std::move(clip), volume});
}

void Audio::DropMusic(const void* owner) {
    std::erase_if(requests_, [owner](const MusicRequest& r) { return r.owner == owner; });
}

void Audio::SetMusicDucked(bool ducked) {
    if (ducked == ducked_) return;
    ducked_ = ducked;
    ApplyMusic();
}

void Audio::ApplyMusic() {
    std::shared_ptr<const AudioClip> clip;
    float volume = 0.0f;
    // A null clip in the newest request means silence, not a fall back to an older one.
    if (musicEnabled_ && !requests_.empty() && requests_.back().clip) {
        clip = requests_.back().clip;
        // A request at 0.5 plays at 0.1 while ducked.
        volume = requests_.back().volume * (ducked_ ? MUSIC_DUCK : 1.0f);
    }
    if (clip == playing_) {
        if (clip && volume != playingVolume_) backend_->SetVoiceVolume(musicVoice_, volume);
        playingVolume_ = volume;
        return;
    }
    if (musicVoice_ != 0) backend_->Stop(musicVoice_);
    musicVoice_ = clip ? backend_->Play(*clip, volume, true) : 0;
    playing_ = std::move(clip);
    playingVolume_ = volume;
}

}  // namespace engine
