#pragma once
// AudioSource: plays a clip through the world's audio. With playOnAwake (the default) it
// starts whenever it becomes enabled; disabling it stops it. A clip that does not loop stops
// counting as playing once its length has passed in unscaled time.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/NotCopied.h"

namespace engine {

class AudioSource : public Component {
public:
    static void DeclareType(ComponentType& t);

    AudioSource() = default;
    explicit AudioSource(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    // 0..1 (clamped); takes effect from the next Play.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

    // Starts the clip from the beginning (stopping what this source played before). Without
    // a clip, or while disabled or hidden, nothing plays.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Fire and forget, on top of whatever this source plays; `volumeScale` times the volume.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override { Stop(); }

private:
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;
    // The current voice: which clip length and start time decide when it is over. A copy has
    // the settings, not the voice.
    NotCopied<VoiceId> voice_;
    NotCopied<bool> voiceLoops_;
    NotCopied<float> voiceLength_;
    NotCopied<double> startedAt_;
};

}  // namespace engine
