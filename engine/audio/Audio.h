#pragma once
// The world's audio: the backend in use, the global volume and the music. Starts with a
// silent backend clocked by the world's unscaled time, so everything works headless; the
// window swaps in its mixer with SetBackend.
//
// Music is one looping track at a time, asked for by MusicTrack components (scene data): the
// latest one enabled wins, and when it goes the one before it (if still there) comes back.
// What is asked for is applied at the end of each frame, so a scene change whose old and new
// scene want the same track keeps it playing without a restart. The track plays through the
// backend like any clip, under the global volume (the game's mute). Music is off until
// EnableMusic: the window turns it on, headless runs leave it off so their sound events never
// hear of it. Ducked (a full-screen ad showing), the track plays at MUSIC_DUCK of its volume.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class World;
class AudioClip;

class Audio {
public:
    static constexpr float MUSIC_DUCK = 0.2f;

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

    // Every voice held (the app in the background) or let go on; a new backend takes it over.
    bool paused() const { return paused_; }
    void SetPaused(bool paused);

    // Unscaled seconds: sound runs in real time, a paused game's music still ends on time.
    double now() const;

    void EnableMusic(bool on);
    bool musicEnabled() const { return musicEnabled_; }
    // `owner` asks for `clip` at `volume` (0..1, clamped) until it drops it; asking again
    // updates its request. Owners are only compared, never used.
    void WantMusic(const void* owner, std::shared_ptr<const AudioClip> clip, float volume);
    void DropMusic(const void* owner);
    void SetMusicDucked(bool ducked);
    bool musicDucked() const { return ducked_; }
    // The track playing now (null when none), and its voice's own volume.
    const AudioClip* music() const { return playing_.get(); }
    float musicVolume() const { return playingVolume_; }

    // Brings what plays in line with what is asked for; the world does it after each frame.
    void ApplyMusic();

private:
    struct MusicRequest {
        const void* owner;
        std::shared_ptr<const AudioClip> clip;
        float volume;
    };

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    float volume_ = 1.0f;
    bool musicEnabled_ = false;
    bool ducked_ = false;
    bool paused_ = false;
    std::vector<MusicRequest> requests_;  // oldest first; the last one plays
    std::shared_ptr<const AudioClip> playing_;
    float playingVolume_ = 0.0f;
    VoiceId musicVoice_ = 0;
};

}  // namespace engine
