/*
 * Records plays and stops in call order instead of making sound, numbering voices from 1 so that 0
 * can mean none.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace engine {

VoiceId SilentAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    const VoiceId voice = next_++;
    played_.push_back({clip.name(), volume * masterVolume_, loop, clock_ ? clock_() : 0.0, voice});
    return voice;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    stopped_.push_back(voice);
}

}  // namespace engine
