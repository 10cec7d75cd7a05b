#pragma once
// The window's sound: an AudioBackend on SDL2_mixer. Clips are loaded from their file path on
// first play and kept; a voice is a mixer channel (plus a serial, so stopping a voice that
// ended and whose channel went to another sound does nothing). Everything fails soft: with
// no audio device (a headless display, a CI box) it warns once and mixes on SDL's dummy
// driver; a missing file is logged once and plays nothing; the game runs on.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerBackend final : public AudioBackend {
public:
    // Opens the audio device (initialising SDL's audio subsystem when needed).
    SdlMixerBackend();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    // False when not even the dummy driver opened: every play is then a silent no-op.
    bool isOpen() const { return open_; }

    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetMasterVolume(float volume) override;
    void SetPaused(bool paused) override;

private:
    static constexpr int CHANNELS = 32;

    Mix_Chunk* Load(const AudioClip& clip);
    int ToMixVolume(float volume) const;

    bool open_ = false;
    bool ownsAudioSubsystem_ = false;
    float master_ = 1.0f;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by path; null: failed, not retried
    std::unordered_set<std::string> reported_;            // clips already logged as unplayable
    // Per channel: the serial of the voice on it and the voice's own volume (0..1).
    std::vector<std::uint32_t> serial_;
    std::vector<float> voiceVolume_;
    std::uint32_t nextSerial_ = 1;
};

}  // namespace engine
