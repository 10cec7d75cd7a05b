// Sound clips as assets: the WAV loader's length from the header, its errors for files that
// are not PCM WAV, and the shipped clips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/EngineComponents.h"
#include "tests/engine/WavBytes.h"

using namespace engine;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// Gives each test a scratch asset root on disk. The process id in its name keeps test processes
// running side by side from writing over each other's files.
struct audio_Wav : testing::Test {
    fs::path root = fs::temp_directory_path() / ("snaprope-wav-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(root / "sounds");
        AssetStore::Global().SetRoot(root.string());
        RegisterEngineAssetLoaders();
    }
    // The store is pointed elsewhere before its folder is deleted.
    void TearDown() override {
        AssetStore::Global().SetRoot("");
        fs::remove_all(root);
    }
    // Binary mode keeps newline bytes in the samples from being translated on some platforms. The
    // stream is a temporary, so the file is closed and complete when this returns, ready for Load.
    // A failed write is not reported here and shows up as a load error.
    void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(root / path, std::ios::binary) << bytes;
    }
    std::shared_ptr<const AudioClip> Load(const std::string& path, std::string& error) {
        return AssetStore::Global().Load<AudioClip>(path, error);
    }
};

TEST_F(audio_Wav, TheLengthComesFromTheDataChunkAndTheFormat) {
    struct Case {
        const char* name;
        std::string bytes;
        float seconds;
    };
    // The body is 4 + 4 + 4 + 5 = 17 bytes; the explicit length of 5 takes in the terminating zero
    // of "snap". A reader that misses the pad byte after an odd body would look for the next chunk
    // one byte too early.
    const std::string list =
        Chunk("LIST", "INFOISFT" + Le(5, 4) + std::string("snap", 5));  // odd: padded
    // Seconds are data bytes / (channels × bytes per sample) / rate. For "shuffled" that is 4000 /
    // 2 / 8000 = 0.25, for "extensible" 64000 / 4 / 16000 = 1. The extension there is 2 + 4 + 2 +
    // 14 = 22 bytes, as its size field says. Its last 14 are filler, so the format has to be
    // recognised by the two bytes before them.
    const Case cases[] = {
        {"mono16", PcmWav(44100, 1, 16, 22050), 0.5f},
        {"stereo16", PcmWav(44100, 2, 16, 33075), 0.75f},
        {"mono8odd", PcmWav(8000, 1, 8, 2001), 2001.0f / 8000.0f},
        {"stereo24", PcmWav(48000, 2, 24, 12000), 0.25f},
        // Other chunks first, and the data chunk before the format.
        {"shuffled",
         Riff(list + Chunk("data", std::string(4000, '\0')) +
              Chunk("fmt ", FmtBody(1, 1, 8000, 16))),
         0.25f},
        // The extensible header with the PCM sub-format.
        {"extensible",
         Riff(Chunk("fmt ", FmtBody(0xFFFE, 2, 16000, 16) + Le(22, 2) + Le(16, 2) + Le(3, 4) +
                                Le(1, 2) + std::string(14, '\x11')) +
              Chunk("data", std::string(64000, '\0'))),
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("sounds/") + c.name + ".wav";
        Write(path, c.bytes);
        std::string error;
        auto clip = Load(path, error);
        // Asserted, because the checks below dereference the clip.
        ASSERT_TRUE(clip) << error;
        EXPECT_FLOAT_EQ(clip->length(), c.seconds);
        // The name comes from the file name without its extension, which is why each case's file
        // is called after the case.
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->assetPath(), path);
        EXPECT_EQ(clip->path(), (root / path).string()) << "the mixer opens the file itself";
    }
}

TEST_F(audio_Wav, ABrokenOrForeignFileIsAnErrorNamingIt) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    const std::string fmt = Chunk("fmt ", FmtBody(1, 1, 8000, 16));
    // Each row breaks one thing so that its own message is reached. "text" is long enough not to
    // fail on size alone, and "avi" is a proper RIFF file of another kind. Zero channels must be
    // caught before the length is worked out, as it would divide by zero. "cut" keeps 1000 bytes
    // of a file whose header promises 2000 bytes of samples.
    const Case cases[] = {
        {"empty", "", "not a WAV file"},
        {"text", "just some words, long enough to look at", "not a WAV file"},
        {"avi", "RIFF" + Le(4, 4) + "AVI " + fmt, "not a WAV file"},
        {"nofmt", Riff(Chunk("data", std::string(100, '\0'))), "no fmt chunk"},
        {"nodata", Riff(fmt), "no data chunk"},
        {"float",
         Riff(Chunk("fmt ", FmtBody(3, 1, 8000, 32)) + Chunk("data", std::string(8, '\0'))),
         "not PCM (format 3)"},
        {"shortfmt", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16).substr(0, 10)) + Chunk("data", "")),
         "fmt chunk is too short"},
        {"nochannels", Riff(Chunk("fmt ", FmtBody(1, 0, 8000, 16)) + Chunk("data", "")),
         "format makes no sense"},
        {"cut", PcmWav(8000, 1, 16, 1000).substr(0, 1000), "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("sounds/") + c.name + ".wav";
        Write(path, c.bytes);
        std::string error;
        EXPECT_FALSE(Load(path, error));
        // Searched for as a substring, so the message may carry more around the path and the
        // reason.
        EXPECT_NE(error.find(path + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    // For a missing file just the path is required, not the wording.
    EXPECT_FALSE(Load("sounds/missing.wav", error));
    EXPECT_NE(error.find("sounds/missing.wav"), std::string::npos) << error;
}

TEST_F(audio_Wav, EveryShippedClipLoadsWithTheLengthItsSizeGives) {
    // Found from this source file's own path, two folders up, so the test needs the source tree
    // where it was compiled.
    const fs::path assets = (fs::path(__FILE__).parent_path() / "../../assets").lexically_normal();
    // Replaces the scratch root from SetUp for this test; TearDown still deletes that folder.
    AssetStore::Global().SetRoot(assets.string());
    int clips = 0;
    for (const auto& entry : fs::directory_iterator(assets / "sounds")) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string error;
        // The expected length comes from the file size, independently of the header: a file of
        // 88244 bytes has 88200 bytes of samples, at 2 × 44100 bytes per second exactly 1 s.
        auto clip = Load("sounds/" + entry.path().filename().string(), error);
        ASSERT_TRUE(clip) << error;
        // 16-bit mono at 44.1 kHz behind a plain 44-byte header (scripts/make_sounds.py).
        EXPECT_NEAR(clip->length(), static_cast<double>(entry.file_size() - 44) / (2 * 44100),
                    1e-4);
        ++clips;
    }
    // Without this, a folder with no .wav files would pass, since the loop would check nothing.
    EXPECT_GT(clips, 0);
}

}  // namespace
