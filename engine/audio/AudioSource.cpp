/*
 * Plays a clip through the world's Audio service and keeps the voice id of the latest Play, so
 * that sound can be stopped or asked about later. Enabling may lead to Play, which ends the
 * earlier voice before it starts a new one. Whether a voice is still playing is worked out from
 * the service's clock, not asked of the backend.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"

namespace engine {

void AudioSource::DeclareType(ComponentType& t) {
    t.SetName("AudioSource");
    t.AddProperty("clip", &AudioSource::clip, &AudioSource::SetClip);
    t.AddProperty("volume", &AudioSource::volume, &AudioSource::SetVolume);
    t.AddProperty("loop", &AudioSource::loop, &AudioSource::SetLoop);
    t.AddProperty("playOnAwake", &AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake);
    t.AddOperation("Play", &AudioSource::Play);
    t.AddOperation("Stop", &AudioSource::Stop);
}

void AudioSource::SetVolume(float volume) {
    // NaN is caught first because std::clamp would hand it back unchanged.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() {
    // Comes before the check, so the old voice ends even when nothing new can start.
    Stop();
    if (!clip_ || !isActiveAndEnabled()) return;
    Audio& audio = world().Service<Audio>();
    voice_ = audio.backend().Play(*clip_, volume_, loop_);
    // Loop flag and length are copied now, so a later SetLoop or SetClip does not change how
    // isPlaying judges this voice.
    voiceLoops_ = loop_;
    voiceLength_ = clip_->length();
    startedAt_ = audio.now();
}

void AudioSource::Stop() {
    if (voice_ == 0) return;
    // Tell the backend even if the clip has run out: it may be behind our clock.
    world().Service<Audio>().backend().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    if (voice_ == 0) return false;
    if (voiceLoops_) return true;
    return world().Service<Audio>().now() - startedAt_ < voiceLength_;
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    // The returned id is dropped, so Stop cannot end a one-shot.
    world().Service<Audio>().backend().Play(clip, std::clamp(volume_ * volumeScale, 0.0f, 1.0f),
                                            false);
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

}  // namespace engine
