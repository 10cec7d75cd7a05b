#include "app/Sim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "app/EventStream.h"
#include "app/FinalEvent.h"
#include "app/GameSetup.h"
#include "app/Replay.h"
#include "app/ReplaySetup.h"
#include "app/ScriptPlayer.h"
#include "app/SimLookup.h"
#include "app/SimMonkey.h"
#include "app/SimOptions.h"
#include "app/SimScript.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/OpenAddress.h"
#include "engine/base/Random.h"
#include "engine/input/Pointer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/time/Clock.h"
#include "engine/time/DeviceClock.h"
#include "engine/ui/RectTransform.h"

namespace snaprope {

namespace {

// The exit code of a replay whose end is not the recorded session's.
constexpr int REPLAY_DIFFERS = 4;

// Every error path that ends here exits with code 2, which keeps it apart from NOT_FINITE, 3.
int Fail(const std::string& message) {
    std::fprintf(stderr, "snaprope sim: %s\n", message.c_str());
    return 2;
}

class Sim {
public:
    // With a replay, its frames set the clock's steps and its recorded actions are the input.
    Sim(const SimOptions& options, std::vector<ScriptAction> script, EventStream& events,
        const Replay* replay = nullptr)
        : options_(options),
          events_(events),
          replay_(replay),
          player_(world_, std::move(script),
                  [this](Json record) { events_.Emit(std::move(record)); }) {}

    int Run(const std::shared_ptr<engine::FileSceneSource>& scenes) {
        events_.SetClock(&world_.time());
        engine::SceneManager& sm = world_.scenes();
        sm.SetDeterministic(true);
        InstallScenes(sm, scenes, options_.start);
        sm.onSceneActivated.Join([this](const std::string& name) {
            events_.Emit({{"type", "scene"}, {"name", name}});
            if (!options_.untilScene.empty() && name == options_.untilScene) stop_ = true;
        });
        // Script actions run first in the frame, so the pointer (whose hook comes next) applies
        // what they fed within the same frame.
        world_.AddHook(engine::FramePhase::Input, [this] {
            player_.RunDue();
            if (replay_)
                for (const ScriptAction& a : replay_->frames[replayFrame_].inputs)
                    player_.Perform(a);
        });
        if (options_.monkey) {
            monkey_.emplace(world_, options_.monkeySeed,
                            engine::Vec2(static_cast<float>(options_.screenWidth),
                                         static_cast<float>(options_.screenHeight)));
            world_.AddHook(engine::FramePhase::Input, [this] { monkey_->Act(); });
        }
        world_.Service<engine::Pointer>();
        world_.Service<engine::Screen>().SetSize(static_cast<float>(options_.screenWidth),
                                                 static_cast<float>(options_.screenHeight));
        world_.Service<engine::Screen>().SetSafeInsets(options_.safeArea);
        const std::string start = options_.start.empty() ? scenes->names().front() : options_.start;
        if (!sm.LoadScene(start)) return 2;

        if (replay_) {
            for (; replayFrame_ < replay_->frames.size() && !stop_; ++replayFrame_) {
                world_.Tick(replay_->frames[replayFrame_].dt);
                EmitOpenedAddresses();
                EmitSounds();
                if (options_.checkFinite && !AllPositionsFinite()) return NOT_FINITE;
            }
            return 0;
        }
        engine::SteppedClock clock(options_.fps);
        const double frame = 1.0 / options_.fps;
        // Whole frames up to the requested time (a hair of slack for the float sum).
        const auto frames = static_cast<long long>(std::floor(options_.seconds / frame + 1e-9));
        for (long long f = 0; f < frames && !stop_; ++f) {
            world_.Tick(clock.NextFrame(world_.time().targetFrameRate()));
            // Saves are written on the store's writer thread; waiting for it here puts their
            // outcome (status, log lines) at the end of the frame that saved, whatever the
            // disk's speed, so the same arguments still give the same events.
            engine::Prefs::Store().Flush();
            EmitOpenedAddresses();
            EmitSounds();
            if (options_.checkFinite && !AllPositionsFinite()) return NOT_FINITE;
        }
        return 0;
    }

    engine::World& world() { return world_; }

    // The exit code of a run stopped by --check-finite.
    static constexpr int NOT_FINITE = 3;

private:
    // A NaN or infinity in a pose spreads to everything near it and shows no error of its own,
    // so a soak run stops on the first frame that has one and names every object affected.
    bool AllPositionsFinite() {
        bool finite = true;
        // Top-down, each object's world matrix built once from its parent's: asking every
        // object for its position walks its whole parent chain, which dressed heroes (every
        // skin, pet and rope look in the scene) make slow enough to stall a sanitizer soak.
        const auto check = [&](const auto& self, engine::Transform& t,
                               const engine::Mat4* parent) -> void {
            const engine::Vec3 local = t.localPosition();
            const engine::Vec3 p =
                parent ? engine::Vec3(*parent * engine::Vec4(local, 1.0f)) : local;
            engine::GameObject& o = t.gameObject();
            if (!o.isDormant() &&
                !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) {
                finite = false;
                char text[96];
                std::snprintf(text, sizeof text, "(%g, %g, %g)", p.x, p.y, p.z);
                events_.Emit({{"type", "not_finite"}, {"object", o.name()}, {"position", text}});
                std::fprintf(stderr,
                             "snaprope sim: frame %lld: object '%s' has a non-finite world "
                             "position %s\n",
                             static_cast<long long>(world_.time().frameCount()), o.name().c_str(),
                             text);
            }
            if (t.childCount() == 0) return;
            engine::Mat4 m = glm::translate(engine::Mat4(1.0f), local);
            m *= glm::mat4_cast(t.localRotation());
            m = glm::scale(m, t.localScale());
            if (parent) m = *parent * m;
            for (std::size_t i = 0; i < t.childCount(); ++i) self(self, *t.GetChild(i), &m);
        };
        world_.ForEachObject([&](engine::GameObject& o) {
            if (!o.transform().parent()) check(check, o.transform(), nullptr);
        });
        return finite;
    }

    void EmitOpenedAddresses() {
        const auto& opened = engine::OpenedAddresses();
        // The list keeps growing over the run and openedSeen_ marks how far it has been reported,
        // so each address gives one event.
        for (; openedSeen_ < opened.size(); ++openedSeen_)
            events_.Emit({{"type", "open_url"}, {"url", opened[openedSeen_]}});
    }

    // Every clip the silent backend was asked to play since the last frame.
    void EmitSounds() {
        engine::SilentAudioBackend* silent = world_.Service<engine::Audio>().silentBackend();
        // There is nothing to report when the audio service runs on another backend.
        if (!silent) return;
        const auto& played = silent->played();
        for (; soundsSeen_ < played.size(); ++soundsSeen_)
            events_.Emit({{"type", "sound"}, {"clip", played[soundsSeen_].clip}});
    }

    const SimOptions& options_;
    EventStream& events_;
    const Replay* replay_;
    std::size_t replayFrame_ = 0;
    engine::World world_;
    ScriptPlayer player_;
    std::optional<Monkey> monkey_;
    std::size_t openedSeen_ = 0;
    std::size_t soundsSeen_ = 0;
    bool stop_ = false;
};

}  // namespace

int RunSim(int argc, char** argv) {
    SimOptions options;
    if (std::string e = ParseOptions(argc, argv, options); !e.empty()) return Fail(e);
    if (options.help) {
        std::fputs(SimHelp().c_str(), stdout);
        return 0;
    }

    // Every input file is read before anything starts, so a bad one changes nothing.
    std::string error;
    const std::string assets = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
    Replay replay;
    const bool replaying = !options.replayFile.empty();
    if (replaying) {
        // The replay sets what the session started from; options that would change it refuse.
        static const std::vector<std::string> SET_BY_REPLAY = {
            "--script", "--prefs", "--start",  "--seed",    "--date",     "--clock",
            "--screen", "--fps",   "--monkey", "--seconds", "--safe-area"};
        for (const std::string& opt : options.given)
            if (std::find(SET_BY_REPLAY.begin(), SET_BY_REPLAY.end(), opt) != SET_BY_REPLAY.end())
                return Fail(opt + " cannot go with --replay: the replay sets it");
        if (!LoadReplay(options.replayFile, assets, replay, error)) return Fail(error);
        const ReplayHeader& h = replay.header;
        if (h.game != SNAPROPE_VERSION)
            std::fprintf(stderr,
                         "snaprope sim: note: the replay was recorded by version %s, this is %s\n",
                         h.game.c_str(), SNAPROPE_VERSION);
        options.seed = h.seed;
        options.seeded = true;
        options.startTime = h.start;
        options.dateGiven = options.clockGiven = true;
        options.screenWidth = h.screenWidth;
        options.screenHeight = h.screenHeight;
        options.start = h.startScene;
    }
    Json seedPrefs = replaying ? replay.header.store : Json::object();
    if (!options.prefsFile.empty()) {
        if (!ReadJsonFile(options.prefsFile, "--prefs file", seedPrefs, error)) return Fail(error);
        if (!seedPrefs.is_object())
            return Fail("--prefs file '" + options.prefsFile + "' must hold a JSON object");
        for (const auto& [key, value] : seedPrefs.items())
            if (!value.is_number_integer() && !value.is_string())
                return Fail("--prefs key '" + key + "' must be a whole number or a string");
    }
    std::vector<ScriptAction> script;
    if (!options.scriptFile.empty() && !ReadScript(options.scriptFile, script, error))
        return Fail(error);
    Json adSettings = Json::object(), remoteSettings = Json::object();
    if (!options.adsFile.empty() && !ReadJsonFile(options.adsFile, "--ads file", adSettings, error))
        return Fail(error);
    if (!options.remoteConfigFile.empty() &&
        !ReadJsonFile(options.remoteConfigFile, "--remote-config file", remoteSettings, error))
        return Fail(error);
    engine::AdNetwork::Global().Reset();
    engine::RemoteConfig::Global().Reset();
    if (!engine::AdNetwork::Global().Configure(nlohmann::json::parse(adSettings.dump()), error))
        return Fail("--ads file '" + options.adsFile + "': " + error);
    if (!engine::RemoteConfig::Global().Configure(nlohmann::json::parse(remoteSettings.dump()),
                                                  error))
        return Fail("--remote-config file '" + options.remoteConfigFile + "': " + error);

    RunDataDir runDataDir;
    if (!runDataDir.Open(options.dataDir, replaying, error)) return Fail(error);
    const std::string& dataDir = runDataDir.path();

    std::FILE* eventsOut = stdout;
    if (!options.eventsFile.empty()) {
        eventsOut = std::fopen(options.eventsFile.c_str(), "w");
        if (!eventsOut) return Fail("cannot write --events file '" + options.eventsFile + "'");
    }
    EventStream events(eventsOut);

    engine::Log::SetFile(dataDir + "/snaprope.log");
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([&events](std::string_view line) {
        events.Emit({{"type", "log"}, {"text", line}});
    });
    engine::AnalyticsSink& analytics = engine::AnalyticsSink::Global();
    analytics.SetFile(dataDir + "/analytics.jsonl");
    analytics.SetListener(
        [&events](const std::string& event, const engine::AnalyticsSink::Params& params) {
            events.Emit({{"type", "analytics"},
                         {"event", event},
                         {"params", engine::AnalyticsSink::ParamsJson(params)}});
        });
    analytics.SetPropertyListener([&events](const std::string& name, const std::string& value) {
        events.Emit({{"type", "user_property"}, {"name", name}, {"value", value}});
    });
    engine::AdNetwork::Global().SetEventListener(
        [&events](const nlohmann::ordered_json& e) { events.Emit(e); });
    engine::RemoteConfig::Global().SetEventListener([&events](const std::string& status) {
        if (status == "activated") return;  // the contract reports fetch outcomes only
        events.Emit({{"type", "remote_config"}, {"status", status}});
    });
    engine::AttributionSink::Global().SetFile(dataDir + "/attribution.jsonl");
    engine::AttributionSink::Global().SetListener(
        [&events](const nlohmann::ordered_json& e) { events.Emit(e); });
    engine::SetOpenAddressHeadless(true);
    engine::ClearOpenedAddresses();
    engine::Random::Global().Seed(options.seeded ? options.seed : engine::Random::DEFAULT_SEED);
    engine::LocalDateTime start = options.startTime;
    if (!options.dateGiven) {
        engine::DeviceClock::StartAtSystemTime();
        const engine::LocalDateTime today = engine::DeviceClock::Now(0);
        start.year = today.year;
        start.month = today.month;
        start.day = today.day;
    }
    if (!options.clockGiven) {
        start.hour = DEFAULT_START_HOUR;
        start.minute = DEFAULT_START_MINUTE;
        start.second = 0;
    }
    engine::DeviceClock::StartAt(start);

    // The Bullet world is built on a worker while the start-up screens run, and the heap is
    // warmed: the first level's activation frame finds both ready.
    PrepareForTheFirstLevel();
    engine::PrefsStore store =
        engine::PrefsStore::Open(dataDir + "/" + std::string(engine::PREFS_FILE_NAME),
                                 engine::SaveSync::Full, engine::SaveThread::Writer);
    for (const auto& [key, value] : seedPrefs.items()) {
        if (value.is_string())
            store.SetString(key, value.get<std::string>());
        else
            store.SetInt(key, value.get<int>());
    }
    store.Save();
    engine::Prefs::Install(&store);

    std::shared_ptr<engine::FileSceneSource> scenes;
    if (!SetUpContent(assets, scenes, error)) {
        engine::Prefs::Install(nullptr);
        return Fail(error);
    }
    if (!options.start.empty() && !CanStartIn(*scenes, options.start, error)) {
        engine::Prefs::Install(nullptr);
        return Fail(error);
    }

    int code = 0;
    std::string finalLine;
    {
        Sim sim(options, std::move(script), events, replaying ? &replay : nullptr);
        code = sim.Run(scenes);
        // A normal quit, as a player closing the game: the store is flushed, then the summary.
        store.Save();
        store.Flush();
        events.Emit(FinalEvent(sim.world(), store));
        finalLine = events.last();
    }
    engine::Log::SetSink(nullptr);
    engine::AdNetwork::Global().SetEventListener(nullptr);
    engine::AttributionSink::Global().SetListener(nullptr);
    engine::RemoteConfig::Global().SetEventListener(nullptr);
    analytics.SetListener(nullptr);
    analytics.SetPropertyListener(nullptr);
    engine::Prefs::Install(nullptr);
    if (eventsOut != stdout) std::fclose(eventsOut);
    if (!options.finalFile.empty()) {
        std::FILE* f = std::fopen(options.finalFile.c_str(), "w");
        if (!f) return Fail("cannot write --final file '" + options.finalFile + "'");
        std::fputs((finalLine + "\n").c_str(), f);
        std::fclose(f);
    }
    if (replaying) {
        std::fprintf(stderr, "snaprope sim: %s\n", PlayedNote(options.replayFile, replay).c_str());
        // A session that quit normally recorded its final line: a replay that ends elsewhere
        // has found a place where the game does not replay exactly.
        if (!replay.endLine.empty() && code == 0 && !replay.cutShort) {
            if (finalLine == replay.endLine) {
                std::fputs("snaprope sim: the replay ended as the session did\n", stderr);
            } else {
                std::fprintf(stderr,
                             "snaprope sim: the replay ended differently from the session\n"
                             "  recorded: %s\n  replayed: %s\n",
                             replay.endLine.c_str(), finalLine.c_str());
                code = REPLAY_DIFFERS;
            }
        }
    }
    return code;
}

}  // namespace snaprope
