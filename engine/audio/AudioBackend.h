#pragma once
// Where sound goes. The window plugs in a real mixer; tests and the headless harness use the
// silent backend, which plays nothing and writes down what it was asked to play.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

using VoiceId = std::uint32_t;  // 0 is never a voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the clip at `volume` (0..1, the source's own; the master volume applies on top).
    virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
    // Stopping a voice that already finished is fine.
    virtual void Stop(VoiceId voice) = 0;
    // A playing voice's own volume (0..1), as Play's: the master volume still applies on top.
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // Holds every voice where it is (the app in the background) or lets them go on.
    virtual void SetPaused(bool paused) = 0;
};

class SilentAudioBackend final : public AudioBackend {
public:
    struct Played {
        std::string clip;
        float volume;  // effective: the source's volume times the master volume
        bool loop;
        double time;  // from the clock given at construction (unscaled seconds for the world's)
        VoiceId voice;
    };

    explicit SilentAudioBackend(std::function<double()> clock = {}) : clock_(std::move(clock)) {}

    struct VolumeChange {
        VoiceId voice;
        float volume;  // the voice's own, as asked (the master volume is not folded in)
    };

    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVoiceVolume(VoiceId voice, float volume) override {
        volumeChanges_.push_back({voice, volume});
    }
    void SetMasterVolume(float volume) override { masterVolume_ = volume; }
    void SetPaused(bool paused) override { paused_ = paused; }
    bool paused() const { return paused_; }

    float masterVolume() const { return masterVolume_; }
    const std::vector<Played>& played() const { return played_; }
    const std::vector<VoiceId>& stopped() const { return stopped_; }
    const std::vector<VolumeChange>& volumeChanges() const { return volumeChanges_; }
    void Clear() {
        played_.clear();
        stopped_.clear();
        volumeChanges_.clear();
    }

private:
    std::function<double()> clock_;
    std::vector<Played> played_;
    std::vector<VoiceId> stopped_;
    std::vector<VolumeChange> volumeChanges_;
    float masterVolume_ = 1.0f;
    bool paused_ = false;
    VoiceId next_ = 1;
};

}  // namespace engine
