// Music: each scene's MusicTrack picks the looping track, under the global volume (the game's
// mute) and ducked while a full-screen ad shows; headless runs, with music off, play none.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/MusicTrack.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/SceneDocument.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Scenes as data, each built from its JSON text, with the shipped music files.
const std::map<std::string, std::string> SCENES = {
    {"Menu", R"({"version": 1, "objects": [{"id": "m", "name": "Music", "components": [
        {"type": "MusicTrack", "fields": {"clip": "music/menu.wav"}}]}]})"},
    {"Result", R"({"version": 1, "objects": [{"id": "m", "name": "Music", "components": [
        {"type": "MusicTrack", "fields": {"clip": "music/menu.wav", "volume": 0.3}}]}]})"},
    {"Play", R"({"version": 1, "objects": [{"id": "m", "name": "Music", "components": [
        {"type": "MusicTrack", "fields": {"clip": "music/play.wav"}}]}]})"},
    {"Quiet", R"({"version": 1, "objects": [{"id": "x", "name": "Nothing"}]})"},
};

// The members are initialized in this order, and both references point into `world`, so it has to
// stay first. The backend's lists of played, stopped and changed voices grow over a whole test, so
// indexes and sizes below count from its start.
struct audio_Music : testing::Test {
    World world;
    Audio& audio = world.Service<Audio>();
    SilentAudioBackend& silent = *audio.silentBackend();

    // The asset root belongs to a global store that outlives the fixture, so TearDown sets it
    // again. The loaders and component types must be registered before a scene is built, since the
    // JSON refers to both clips and MusicTrack by name.
    void SetUp() override {
        AssetStore::Global().SetRoot(SNAPROPE_ASSETS_DIR);
        RegisterEngineAssetLoaders();
        RegisterEngineComponents();
        for (const auto& [name, text] : SCENES)
            world.scenes().RegisterCodeScene(name, [name = name, text = text](World& w) {
                // This runs when the scene is loaded, not here, so the lambda keeps its own copies
                // of name and text. A failed ASSERT_TRUE leaves just the lambda: the test is
                // marked failed but carries on without the scene's objects.
                std::vector<std::string> problems;
                auto doc = ParseSceneDocument(text, name, problems);
                std::vector<Ref<GameObject>> roots;
                ASSERT_TRUE(doc && BuildDocument(w, *doc, nullptr, roots, problems))
                    << testing::PrintToString(problems);
            });
    }
    void TearDown() override { AssetStore::Global().SetRoot(""); }

    // The tick after loading means that checks following Go see the state after a full frame.
    void Go(const std::string& scene) {
        world.scenes().LoadScene(scene);
        world.Tick(1.0 / 60.0);
    }
    // Clip names are the file name without folder and extension, so "music/menu.wav" reads as
    // "menu"; a null music() reads as "none".
    std::string Playing() const { return audio.music() ? audio.music()->name() : "none"; }
};

TEST_F(audio_Music, EachScenesDataPicksTheTrackAndTheSameTrackPlaysOnAcrossAChange) {
    audio.EnableMusic(true);
    Go("Menu");
    ASSERT_EQ(Playing(), "menu");
    ASSERT_EQ(silent.played().size(), 1u);
    EXPECT_TRUE(silent.played()[0].loop);
    EXPECT_FLOAT_EQ(silent.played()[0].volume, MusicTrack::DEFAULT_VOLUME);
    const VoiceId menu = silent.played()[0].voice;

    // A different clip stops the old voice and starts a new one, so this makes the second entry in
    // played().
    Go("Play");
    EXPECT_EQ(Playing(), "play");
    EXPECT_THAT(silent.stopped(), testing::ElementsAre(menu));
    ASSERT_EQ(silent.played().size(), 2u);
    const VoiceId play = silent.played()[1].voice;

    Go("Menu");
    Go("Result");  // the same track, quieter: it goes on, only its volume changes
    EXPECT_EQ(Playing(), "menu");
    // Three voices so far: Menu, Play and Menu again. Result adds none because it uses the same
    // clip; a restart would make it four.
    ASSERT_EQ(silent.played().size(), 3u);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
    // Asserted, because back() on an empty list is undefined.
    ASSERT_FALSE(silent.volumeChanges().empty());
    EXPECT_EQ(silent.volumeChanges().back().voice, silent.played()[2].voice);
    EXPECT_FLOAT_EQ(silent.volumeChanges().back().volume, 0.3f);

    // This scene has no MusicTrack, so the last voice is stopped as well. The list then holds the
    // three voices in the order they were started.
    Go("Quiet");
    EXPECT_EQ(Playing(), "none");
    EXPECT_THAT(silent.stopped(), testing::ElementsAre(menu, play, silent.played()[2].voice));
}

TEST_F(audio_Music, WithMusicOffAsInHeadlessRunsNothingPlaysUntilItIsTurnedOn) {
    Go("Menu");
    Go("Play");
    EXPECT_TRUE(silent.played().empty());
    EXPECT_EQ(Playing(), "none");
    // Turning music on starts the current scene's track at once, without a tick or another load.
    // Menu's track, left behind while music was off, is not caught up on.
    audio.EnableMusic(true);
    EXPECT_EQ(Playing(), "play");
    audio.EnableMusic(false);
    EXPECT_EQ(Playing(), "none");
    // One stop matches the single voice that was ever started.
    EXPECT_EQ(silent.stopped().size(), 1u);
}

TEST_F(audio_Music, TheLatestTrackWinsAndTheOneBeforeComesBackWhenItGoes) {
    audio.EnableMusic(true);
    Go("Menu");
    // The second track joins while Menu's own is still there, so two compete and the later one has
    // to win.
    GameObject& extra = world.CreateObject("Boss");
    std::string error;
    extra.AddComponent<MusicTrack>().SetClip(
        AssetStore::Global().Load<AudioClip>("music/play.wav", error));
    world.Tick(1.0 / 60.0);
    EXPECT_EQ(Playing(), "play");
    // Hiding the object is enough to withdraw its track; it need not be destroyed.
    extra.SetActive(false);
    world.Tick(1.0 / 60.0);
    EXPECT_EQ(Playing(), "menu");
}

TEST_F(audio_Music, TheTrackFollowsMuteAndDucksUnderAnAdThenComesBack) {
    audio.SetVolume(0.0f);  // what the sound toggle's mute sets
    audio.EnableMusic(true);
    Go("Play");
    // Muting does not keep the track from starting. The voice exists at volume 0, so unmuting has
    // something to bring back.
    ASSERT_EQ(silent.played().size(), 1u);
    EXPECT_FLOAT_EQ(silent.played()[0].volume, 0.0f) << "muted from the start: silent";
    audio.SetVolume(1.0f);
    EXPECT_FLOAT_EQ(silent.masterVolume(), 1.0f);
    const VoiceId voice = silent.played()[0].voice;

    audio.SetMusicDucked(true);  // a full-screen ad comes up
    // Exactly one change, the ducking: unmuting went through the master volume and left no entry
    // for the voice.
    ASSERT_EQ(silent.volumeChanges().size(), 1u);
    EXPECT_EQ(silent.volumeChanges()[0].voice, voice);
    EXPECT_FLOAT_EQ(silent.volumeChanges()[0].volume,
                    MusicTrack::DEFAULT_VOLUME * Audio::MUSIC_DUCK);
    Go("Menu");  // a track that starts under the ad starts ducked
    // The start itself already carries the ducked volume, so the new track is not heard at full
    // level first.
    EXPECT_FLOAT_EQ(silent.played().back().volume, MusicTrack::DEFAULT_VOLUME * Audio::MUSIC_DUCK);
    audio.SetMusicDucked(false);  // the ad closes
    EXPECT_FLOAT_EQ(silent.volumeChanges().back().volume, MusicTrack::DEFAULT_VOLUME);
    // The restored volume must go to Menu's voice, not to the one that was playing when the ad
    // came up.
    EXPECT_EQ(silent.volumeChanges().back().voice, silent.played().back().voice);
    EXPECT_EQ(silent.played().size(), 2u) << "ducking never restarts the track";
}

}  // namespace
