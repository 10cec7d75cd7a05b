/*
 * Passes the wish for a music track to the world's Audio service, with the component's own address
 * naming the request. New clips, new volumes and enabling all go through Ask, which sends the
 * current pair; disabling withdraws it.
 */
#include "engine/audio/MusicTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"

namespace engine {

void MusicTrack::DeclareType(ComponentType& t) {
    t.SetName("MusicTrack");
    t.AddProperty("clip", &MusicTrack::clip, &MusicTrack::SetClip);
    t.AddProperty("volume", &MusicTrack::volume, &MusicTrack::SetVolume);
}

void MusicTrack::SetClip(std::shared_ptr<const AudioClip> clip) {
    clip_ = std::move(clip);
    Ask();
}

void MusicTrack::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    Ask();
}

void MusicTrack::OnEnable() {
    Ask();
}

void MusicTrack::OnDisable() {
    world().Service<Audio>().DropMusic(this);
}

void MusicTrack::Ask() {
    // Setters called while inactive only store their values; OnEnable sends them later.
    if (isActiveAndEnabled()) world().Service<Audio>().WantMusic(this, clip_, volume_);
}

}  // namespace engine
