// Audio: sources, the global volume and what the silent backend records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Not exact in binary, unlike a power of two, so the tests below compare times with a tolerance or
// stay a frame away from a boundary.
constexpr double FRAME = 1.0 / 60.0;

// `world` must stay first, since the two references are taken from it. The clip is made in memory
// with a length of half a second, 30 frames, and needs no asset root.
struct audio_Source : testing::Test {
    World world;
    Audio& audio = world.Service<Audio>();
    SilentAudioBackend& silent = *audio.silentBackend();
    std::shared_ptr<AudioClip> jump = AudioClip::Make("jump", 0.5f);

    // Returns a source that is active and silent. The object has to be shown again at the end,
    // because a disabled source refuses Play. The world owns the source, so the reference is good
    // as long as its object lives.
    AudioSource& Quiet(std::shared_ptr<AudioClip> clip) {
        // Made disabled so playOnAwake does not fire before the test has set it up.
        GameObject& o = world.CreateObject("speaker");
        o.SetActive(false);
        AudioSource& s = o.AddComponent<AudioSource>(std::move(clip));
        s.SetPlayOnAwake(false);
        o.SetActive(true);
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(FRAME);
    }
};

TEST_F(audio_Source, TheSilentBackendRecordsEachPlayWithItsEffectiveVolumeAndTime) {
    AudioSource& s = Quiet(jump);
    s.SetVolume(0.5f);
    audio.SetVolume(0.8f);
    Frames(30);
    s.Play();
    // Looping and volume are recorded as they stand when a voice starts, so this shows in the
    // second entry and not in the first.
    s.SetLoop(true);
    audio.SetVolume(0.25f);
    s.Play();  // restarts: the first voice is stopped
    ASSERT_EQ(silent.played().size(), 2u);
    const auto& first = silent.played()[0];
    EXPECT_EQ(first.clip, "jump");
    // Source volume times global volume: 0.5 × 0.8 = 0.4 here, and 0.5 × 0.25 = 0.125 for the
    // second play.
    EXPECT_FLOAT_EQ(first.volume, 0.4f);
    EXPECT_FALSE(first.loop);
    EXPECT_NEAR(first.time, 30 * FRAME, 1e-4);
    EXPECT_FLOAT_EQ(silent.played()[1].volume, 0.125f);
    EXPECT_TRUE(silent.played()[1].loop);
    EXPECT_THAT(silent.stopped(), testing::ElementsAre(first.voice));
    EXPECT_FLOAT_EQ(silent.masterVolume(), 0.25f);
}

TEST_F(audio_Source, VolumesAreClampedToZeroToOne) {
    struct Case {
        float set, expected;
    };
    AudioSource& s = Quiet(jump);
    // NaN has a row of its own because comparisons with it are false, so a clamp written as two
    // plain comparisons would let it through. It must end up as 0, silent.
    for (const Case& c : {Case{0.3f, 0.3f}, Case{1.7f, 1.0f}, Case{-0.2f, 0.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        audio.SetVolume(c.set);
        s.SetVolume(c.set);
        EXPECT_FLOAT_EQ(audio.volume(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(silent.masterVolume(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(s.volume(), c.expected) << c.set;
    }
}

TEST_F(audio_Source, AClipStopsPlayingAfterItsLengthInUnscaledTime) {
    AudioSource& once = Quiet(jump);
    AudioSource& looped = Quiet(jump);
    looped.SetLoop(true);
    world.time().SetTimeScale(0.0f);  // a paused game: sound still runs out
    once.Play();
    looped.Play();
    // The clip ends at frame 30. The checks sit at 29 and 31, so rounding in the summed frame
    // times cannot tip the result.
    Frames(29);  // 0.483 s
    EXPECT_TRUE(once.isPlaying());
    Frames(2);  // 0.517 s
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());
    // A looping source does not run out, so it takes an explicit Stop to end it.
    looped.Stop();
    EXPECT_FALSE(looped.isPlaying());
}

TEST_F(audio_Source, PlayOnAwakeStartsOnEnableAndDisablingStops) {
    GameObject& o = world.CreateObject("music");
    o.SetActive(false);
    AudioSource& s = o.AddComponent<AudioSource>(jump);
    EXPECT_TRUE(silent.played().empty()) << "a hidden source does not play";
    // Showing the object starts the voice at once, with no tick in between.
    o.SetActive(true);
    ASSERT_EQ(silent.played().size(), 1u);
    EXPECT_TRUE(s.isPlaying());
    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_THAT(silent.stopped(), testing::ElementsAre(silent.played()[0].voice));
    s.Play();  // disabled: refused
    EXPECT_EQ(silent.played().size(), 1u);
}

TEST_F(audio_Source, WithoutAClipNothingPlays) {
    // The object is active from the start, so play-on-awake meets the missing clip here, before
    // the explicit Play does.
    AudioSource& s = world.CreateObject("empty").AddComponent<AudioSource>();
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(silent.played().empty());
}

TEST_F(audio_Source, OneShotsLayerOverTheSourcesOwnVoice) {
    AudioSource& s = Quiet(jump);
    s.SetVolume(0.5f);
    s.Play();
    // The clip is a temporary that the caller lets go of at the end of this statement. The second
    // factor scales the source's own volume: 0.5 × 0.5 = 0.25.
    s.PlayOneShot(*AudioClip::Make("coin", 0.2f), 0.5f);
    ASSERT_EQ(silent.played().size(), 2u);
    EXPECT_EQ(silent.played()[1].clip, "coin");
    EXPECT_FLOAT_EQ(silent.played()[1].volume, 0.25f);
    EXPECT_TRUE(s.isPlaying());
    // This is the difference from a second Play, which would have stopped the first voice.
    EXPECT_TRUE(silent.stopped().empty());
}

TEST_F(audio_Source, AReplacedBackendGetsTheGlobalVolume) {
    audio.SetVolume(0.6f);
    auto fresh = std::make_unique<SilentAudioBackend>();
    // Taken before the move, which leaves `fresh` null. From SetBackend on, the checks have to go
    // through `ref`, as the fixture's `silent` was bound to the earlier backend.
    SilentAudioBackend& ref = *fresh;
    audio.SetBackend(std::move(fresh));
    EXPECT_FLOAT_EQ(ref.masterVolume(), 0.6f);
    Quiet(jump).Play();
    EXPECT_EQ(ref.played().size(), 1u);
}

}  // namespace
