#include "engine/audio/sdl/SdlMixerBackend.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int FREQUENCY = 44100;
constexpr int CHUNK_SIZE = 1024;  // about 23 ms of latency at 44.1 kHz: fine for taps

// A voice id packs the channel (plus one, so no voice is 0) in the low byte and the play's
// serial above it.
VoiceId MakeVoice(int channel, std::uint32_t serial) {
    return (serial << 8) | static_cast<std::uint32_t>(channel + 1);
}

// ALSA's library reports a missing sound card on stderr, several lines a try, as SDL looks
// for a device. Its reports go to our log instead (the file, not the terminal). SDL loads
// libasound itself at run time, so it is looked up the same way and left loaded; without it
// there is nothing to quiet.
void AlsaToLog(const char* file, int line, const char* function, int, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    char where[256];
    std::snprintf(where, sizeof where, "audio: ALSA lib %s:%d:(%s) ", file ? file : "?", line,
                  function ? function : "?");
    Log::Write(std::string(where) + text);
}

void QuietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
        if (!alsa) return false;
        auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set) set(&AlsaToLog);
        return true;
    }();
    (void)done;
}

bool OpenMixer() {
    return Mix_OpenAudio(FREQUENCY, MIX_DEFAULT_FORMAT, 2, CHUNK_SIZE) == 0;
}

}  // namespace

SdlMixerBackend::SdlMixerBackend() {
    QuietAlsa();
    bool opened = false;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        ownsAudioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        opened = ownsAudioSubsystem_ && OpenMixer();
    } else {
        opened = OpenMixer();
    }
    if (!opened) {
        // No device: the log file says why, the terminal gets one line, and the mixer runs on
        // SDL's dummy driver, so every clip still loads and plays (to nowhere).
        Log::Write(std::string("audio: cannot open a sound device: ") + SDL_GetError());
        Log::Warning("audio", "no sound device: playing silent");
        if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudioSubsystem_ = false;
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return;  // someone else's audio: leave it be
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ownsAudioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!ownsAudioSubsystem_ || !OpenMixer()) {
            Log::Write(std::string("audio: no dummy sound driver either: ") + SDL_GetError());
            if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ownsAudioSubsystem_ = false;
            return;
        }
    }
    Mix_AllocateChannels(CHANNELS);
    serial_.assign(CHANNELS, 0);
    voiceVolume_.assign(CHANNELS, 1.0f);
    open_ = true;
}

SdlMixerBackend::~SdlMixerBackend() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::ToMixVolume(float volume) const {
    const float v = std::clamp(volume, 0.0f, 1.0f) * std::clamp(master_, 0.0f, 1.0f);
    return static_cast<int>(std::lround(v * static_cast<float>(MIX_MAX_VOLUME)));
}

Mix_Chunk* SdlMixerBackend::Load(const AudioClip& clip) {
    if (clip.path().empty()) {
        if (reported_.insert(clip.name()).second)
            Log::Error("audio", "clip '" + clip.name() + "' has no file, it plays silently");
        return nullptr;
    }
    if (auto it = chunks_.find(clip.path()); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.path().c_str());
    if (!chunk) Log::Error("audio", "cannot load '" + clip.path() + "': " + Mix_GetError());
    chunks_.emplace(clip.path(), chunk);  // a failure is remembered, so it is logged once
    return chunk;
}

VoiceId SdlMixerBackend::Play(const AudioClip& clip, float volume, bool loop) {
    if (!open_) return 0;
    Mix_Chunk* chunk = Load(clip);
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= CHANNELS) return 0;  // every channel busy: drop this one
    const std::uint32_t serial = nextSerial_++ & 0x00FFFFFFu;
    if (nextSerial_ > 0x00FFFFFFu) nextSerial_ = 1;
    serial_[static_cast<std::size_t>(channel)] = serial;
    voiceVolume_[static_cast<std::size_t>(channel)] = volume;
    Mix_Volume(channel, ToMixVolume(volume));
    return MakeVoice(channel, serial);
}

void SdlMixerBackend::Stop(VoiceId voice) {
    if (!open_ || voice == 0) return;
    const int channel = static_cast<int>(voice & 0xFFu) - 1;
    if (channel < 0 || channel >= CHANNELS) return;
    // The channel may since have gone to another sound: only stop the one asked for.
    if (serial_[static_cast<std::size_t>(channel)] != (voice >> 8)) return;
    Mix_HaltChannel(channel);
    serial_[static_cast<std::size_t>(channel)] = 0;
}

void SdlMixerBackend::SetVoiceVolume(VoiceId voice, float volume) {
    if (!open_ || voice == 0) return;
    const int channel = static_cast<int>(voice & 0xFFu) - 1;
    if (channel < 0 || channel >= CHANNELS) return;
    if (serial_[static_cast<std::size_t>(channel)] != (voice >> 8)) return;  // not ours any more
    voiceVolume_[static_cast<std::size_t>(channel)] = volume;
    Mix_Volume(channel, ToMixVolume(volume));
}

void SdlMixerBackend::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (!open_) return;
    for (int c = 0; c < CHANNELS; ++c)
        Mix_Volume(c, ToMixVolume(voiceVolume_[static_cast<std::size_t>(c)]));
}

void SdlMixerBackend::SetPaused(bool paused) {
    if (!open_) return;
    // -1: every channel (the music track plays on one like any clip).
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine
