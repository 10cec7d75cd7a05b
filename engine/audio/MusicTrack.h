#pragma once
// MusicTrack: the looping track a scene wants while this component is enabled, put on the
// scene's root in data ({"type": "MusicTrack", "fields": {"clip": "music/play.wav"}}). It only
// asks: the world's Audio decides what plays (the latest track asked for, when music is on).
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"

namespace engine {

class MusicTrack : public Component {
public:
    static constexpr float DEFAULT_VOLUME = 0.5f;  // under the game's own sounds

    static void DeclareType(ComponentType& t);

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip);
    // 0..1 (clamped).
    float volume() const { return volume_; }
    void SetVolume(float volume);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Ask();

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = DEFAULT_VOLUME;
};

}  // namespace engine
