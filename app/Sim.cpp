#include "app/Sim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "engine/base/Log.h"
#include "engine/base/OpenAddress.h"
#include "engine/audio/Audio.h"
#include "engine/base/Random.h"
#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/content/Assets.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldCodec.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "engine/time/DeviceClock.h"

namespace snaprope {

namespace {

using Json = nlohmann::ordered_json;

struct SimOptions {
    std::string dataDir;
    std::string prefsFile;
    std::string start;
    double seconds = 10.0;
    std::string untilScene;
    int fps = 60;
    std::uint64_t seed = 0;
    bool seeded = false;
    int screenWidth = 1080, screenHeight = 1920;
    engine::LocalDateTime startTime;
    bool dateGiven = false, clockGiven = false;
    std::string scriptFile, remoteConfigFile, adsFile, eventsFile, finalFile;
    std::string assetsDir;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "snaprope sim: %s\n", message.c_str());
    return 2;
}

bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out);
}

bool ParseInt(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

// Parses the command line after "sim"; an empty string means fine, else the message.
std::string ParseOptions(int argc, char** argv, SimOptions& o) {
    std::map<std::string, std::string*> files = {
        {"--data-dir", &o.dataDir},   {"--prefs", &o.prefsFile},          {"--start", &o.start},
        {"--until-scene", &o.untilScene}, {"--script", &o.scriptFile},    {"--remote-config", &o.remoteConfigFile},
        {"--ads", &o.adsFile},        {"--events", &o.eventsFile},        {"--final", &o.finalFile},
        {"--assets", &o.assetsDir},
    };
    for (int i = 0; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return "option " + opt + " needs a value (or is unknown)";
        const char* value = argv[++i];
        if (auto it = files.find(opt); it != files.end()) {
            if (!*value) return "option " + opt + " needs a non-empty value";
            *it->second = value;
        } else if (opt == "--seconds") {
            if (!ParseNumber(value, o.seconds) || o.seconds < 0) return "--seconds takes a number of seconds >= 0";
        } else if (opt == "--fps") {
            long long fps = 0;
            if (!ParseInt(value, fps) || fps < 1 || fps > 1000) return "--fps takes a whole number from 1 to 1000";
            o.fps = static_cast<int>(fps);
        } else if (opt == "--seed") {
            long long seed = 0;
            if (!ParseInt(value, seed)) return "--seed takes a whole number";
            o.seed = static_cast<std::uint64_t>(seed);
            o.seeded = true;
        } else if (opt == "--screen") {
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(value, "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384)
                return "--screen takes WIDTHxHEIGHT in pixels, e.g. 1080x1920";
            o.screenWidth = w;
            o.screenHeight = h;
        } else if (opt == "--date") {
            if (!engine::DeviceClock::ParseDate(value, o.startTime)) return "--date takes a real date as YYYY-MM-DD";
            o.dateGiven = true;
        } else if (opt == "--clock") {
            if (!engine::DeviceClock::ParseClock(value, o.startTime)) return "--clock takes a time as HH:MM";
            o.clockGiven = true;
        } else {
            return "unknown option " + opt;
        }
    }
    return {};
}

bool ReadJsonFile(const std::string& path, const char* what, Json& out, std::string& error) {
    std::string text;
    if (!engine::AssetStore::ReadFile(path, text, error)) return false;
    out = Json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = std::string(what) + " '" + path + "' is not valid JSON";
        return false;
    }
    return true;
}

// One script line: {"t": T, "do": A, ...}.
struct ScriptAction {
    double t = 0;
    std::string action;
    Json data;
    int line = 0;
};

bool ReadScript(const std::string& path, std::vector<ScriptAction>& out, std::string& error) {
    std::string text;
    if (!engine::AssetStore::ReadFile(path, text, error)) return false;
    static const std::vector<std::string> KNOWN = {"pointer_down", "pointer_move", "pointer_up", "click", "call",
                                                    "set", "inspect", "object", "ad", "time_scale"};
    std::size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string row = text.substr(start, end - start);
        start = end + 1;
        ++line;
        if (row.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string at = path + ":" + std::to_string(line) + ": ";
        Json j = Json::parse(row, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = at + "not a JSON object";
            return false;
        }
        if (!j.contains("t") || !j["t"].is_number() || j["t"].get<double>() < 0) {
            error = at + "needs \"t\", a time in seconds >= 0";
            return false;
        }
        if (!j.contains("do") || !j["do"].is_string() ||
            std::find(KNOWN.begin(), KNOWN.end(), j["do"].get<std::string>()) == KNOWN.end()) {
            error = at + "\"do\" must be one of pointer_down, pointer_move, pointer_up, click, call, set, "
                         "inspect, object, ad, time_scale";
            return false;
        }
        out.push_back({j["t"].get<double>(), j["do"].get<std::string>(), j, line});
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptAction& a, const ScriptAction& b) { return a.t < b.t; });
    return true;
}

// Writes event lines: {"t": 1.250, "frame": 75, "type": ..., ...}.
class EventStream {
public:
    explicit EventStream(std::FILE* out) : out_(out) {}
    void SetClock(const engine::Time* time) { time_ = time; }
    std::string Format(const Json& event) const {
        char head[64];
        const double t = time_ ? time_->unscaledTime() : 0.0;
        const long long frame = time_ ? static_cast<long long>(time_->frameCount()) : 0;
        std::snprintf(head, sizeof head, "{\"t\":%.3f,\"frame\":%lld", t, frame);
        std::string body = event.dump(-1, ' ', false, Json::error_handler_t::replace);
        return std::string(head) + (body.size() > 2 ? "," + body.substr(1) : "}");
    }
    void Emit(const Json& event) {
        last_ = Format(event);
        std::fputs(last_.c_str(), out_);
        std::fputc('\n', out_);
    }
    const std::string& last() const { return last_; }

private:
    std::FILE* out_;
    const engine::Time* time_ = nullptr;
    std::string last_;
};

// Finds objects by name (hidden ones too) and components by type name, for script actions.
class SimLookup final : public engine::FieldResolver {
public:
    explicit SimLookup(engine::World& world) : world_(world) {}
    engine::GameObject* FindObject(std::string_view name) const override {
        engine::GameObject* found = nullptr;
        world_.ForEachObject([&](engine::GameObject& o) {
            if (!found && !o.isDormant() && !o.isDestroying() && o.name() == name) found = &o;
        });
        return found;
    }
    engine::Component* FindComponent(std::string_view) const override { return nullptr; }
    std::shared_ptr<const void> FindAsset(std::string_view path, std::type_index type,
                                          std::string& error) const override {
        return engine::AssetStore::Global().Load(path, type, error);
    }
    // The first live component of that type (on the named object, when a name is given).
    engine::Component* FindTyped(const std::string& type, const std::string& objectName) const {
        engine::Component* found = nullptr;
        world_.ForEachObject([&](engine::GameObject& o) {
            if (found || o.isDormant() || o.isDestroying()) return;
            if (!objectName.empty() && o.name() != objectName) return;
            for (std::size_t i = 0; i < o.componentCount() && !found; ++i) {
                engine::Component& c = o.GetComponentAt(i);
                if (!c.isDestroying() && c.TypeName() == type) found = &c;
            }
        });
        return found;
    }

private:
    engine::World& world_;
};

class Sim {
public:
    Sim(const SimOptions& options, std::vector<ScriptAction> script, EventStream& events)
        : options_(options), script_(std::move(script)), events_(events), lookup_(world_) {}

    int Run(const std::shared_ptr<engine::FileSceneSource>& scenes) {
        events_.SetClock(&world_.time());
        engine::SceneManager& sm = world_.scenes();
        sm.SetDeterministic(true);
        sm.SetSceneList(scenes->names());
        sm.AddSource(scenes);
        sm.onSceneActivated.Join([this](const std::string& name) {
            events_.Emit({{"type", "scene"}, {"name", name}});
            if (!options_.untilScene.empty() && name == options_.untilScene) stop_ = true;
        });
        // Script actions run first in the frame, so the pointer (whose hook comes next) applies
        // what they fed within the same frame.
        world_.AddHook(engine::FramePhase::Input, [this] { RunDueActions(); });
        world_.Service<engine::Pointer>().SetScreenSize(static_cast<float>(options_.screenWidth),
                                                        static_cast<float>(options_.screenHeight));
        const std::string start = options_.start.empty() ? scenes->names().front() : options_.start;
        if (!sm.LoadScene(start)) return 2;

        engine::SteppedClock clock(options_.fps);
        const double frame = 1.0 / options_.fps;
        // Whole frames up to the requested time (a hair of slack for the float sum).
        const auto frames = static_cast<long long>(std::floor(options_.seconds / frame + 1e-9));
        for (long long f = 0; f < frames && !stop_; ++f) {
            world_.Tick(clock.NextFrame(world_.time().targetFrameRate()));
            EmitOpenedAddresses();
            EmitSounds();
        }
        return 0;
    }

    engine::World& world() { return world_; }

    // The game manager's declared fields, when one is alive (null otherwise).
    Json GameFields() const {
        engine::Component* manager = lookup_.FindTyped("GameManager", "");
        if (!manager) return nullptr;
        Json fields = Json::object();
        for (const auto& f : manager->type().fields()) fields[f.name] = f.write(*manager);
        return fields;
    }
    const std::string& activeScene() { return world_.scenes().activeSceneName(); }

private:
    void EmitOpenedAddresses() {
        const auto& opened = engine::OpenedAddresses();
        for (; openedSeen_ < opened.size(); ++openedSeen_)
            events_.Emit({{"type", "open_url"}, {"url", opened[openedSeen_]}});
    }

    // Every clip the silent backend was asked to play since the last frame.
    void EmitSounds() {
        engine::SilentAudioBackend* silent = world_.Service<engine::Audio>().silentBackend();
        if (!silent) return;
        const auto& played = silent->played();
        for (; soundsSeen_ < played.size(); ++soundsSeen_)
            events_.Emit({{"type", "sound"}, {"clip", played[soundsSeen_].clip}});
    }

    void RunDueActions() {
        const double now = world_.time().unscaledTime() + 1e-9;
        while (next_ < script_.size() && script_[next_].t <= now) Perform(script_[next_++]);
    }

    void Problem(const ScriptAction& a, const std::string& what) {
        engine::Log::Error("script", "line " + std::to_string(a.line) + " (" + a.action + "): " + what);
    }

    static std::string Text(const Json& j, const char* key) {
        return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
    }

    void Perform(const ScriptAction& a) {
        const Json& j = a.data;
        if (a.action == "time_scale") {
            if (!j.contains("value") || !j["value"].is_number()) return Problem(a, "needs a numeric \"value\"");
            world_.time().SetTimeScale(j["value"].get<float>());
        } else if (a.action == "pointer_down" || a.action == "pointer_move") {
            if (!a.data.contains("x") || !a.data.contains("y") || !a.data["x"].is_number() || !a.data["y"].is_number())
                return Problem(a, "needs numeric \"x\" and \"y\" (screen pixels, origin bottom-left)");
            const engine::Vec2 p{a.data["x"].get<float>(), a.data["y"].get<float>()};
            pointerAt_ = p;
            if (a.action == "pointer_down")
                world_.Service<engine::Pointer>().Down(p);
            else
                world_.Service<engine::Pointer>().Move(p);
        } else if (a.action == "pointer_up") {
            world_.Service<engine::Pointer>().Up(pointerAt_);
        } else if (a.action == "click") {
            Click(a);
        } else if (a.action == "object") {
            engine::GameObject* o = lookup_.FindObject(Text(j, "name"));
            if (!o) return Problem(a, "no object named '" + Text(j, "name") + "'");
            const engine::Vec3 p = o->transform().position();
            const engine::Vec3 e = o->transform().eulerAngles();
            events_.Emit({{"type", "object"}, {"name", o->name()}, {"position", {p.x, p.y, p.z}},
                          {"euler", {e.x, e.y, e.z}}, {"shown", o->activeInHierarchy()}});
        } else if (a.action == "inspect" || a.action == "set" || a.action == "call") {
            const std::string type = Text(j, "component"), objectName = Text(j, "object");
            engine::Component* c = lookup_.FindTyped(type, objectName);
            if (!c)
                return Problem(a, "no live component " + type + (objectName.empty() ? "" : " on '" + objectName + "'"));
            if (a.action == "inspect") return Inspect(*c);
            if (a.action == "set") return Set(a, *c);
            Call(a, *c);
        } else if (a.action == "ad") {
            const std::string outcome = Text(j, "outcome");
            if (outcome != "reward" && outcome != "close") return Problem(a, "\"outcome\" must be reward or close");
            if (!engine::AdNetwork::Global().CloseShowing(outcome == "reward"))
                Problem(a, "no full-screen ad is showing");
        }
    }

    // A finger's tap in the middle of the named widget (a button, a toggle...): down and up in
    // the same frame, so whatever lies on top there gets it, as on a phone.
    void Click(const ScriptAction& a) {
        const std::string name = Text(a.data, "object");
        engine::GameObject* o = lookup_.FindObject(name);
        auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) return Problem(a, "no widget named '" + name + "'");
        if (!o->activeInHierarchy()) return Problem(a, "widget '" + name + "' is hidden");
        const engine::Vec2 centre = (rect->screenRect().min + rect->screenRect().max) * 0.5f;
        engine::Pointer& pointer = world_.Service<engine::Pointer>();
        pointer.Down(centre);
        pointer.Up(centre);
        pointerAt_ = centre;
    }

    void Inspect(engine::Component& c) {
        Json fields = Json::object();
        for (const auto& f : c.type().fields()) fields[f.name] = f.write(c);
        events_.Emit({{"type", "inspect"}, {"component", c.TypeName()}, {"object", c.gameObject().name()},
                      {"fields", fields}});
    }

    void Set(const ScriptAction& a, engine::Component& c) {
        const std::string name = Text(a.data, "field");
        const auto* field = c.type().FindField(name);
        if (!field) return Problem(a, c.TypeName() + " has no field '" + name + "'");
        if (!a.data.contains("value")) return Problem(a, "needs a \"value\"");
        if (std::string e = field->read(c, a.data["value"], lookup_); !e.empty())
            Problem(a, c.TypeName() + "." + name + ": " + e);
    }

    void Call(const ScriptAction& a, engine::Component& c) {
        const std::string op = Text(a.data, "op");
        std::vector<engine::OperationArg> args;
        if (a.data.contains("args")) {
            if (!a.data["args"].is_array()) return Problem(a, "\"args\" must be a list");
            for (const Json& v : a.data["args"]) {
                if (v.is_number()) {
                    args.emplace_back(v.get<double>());
                } else if (v.is_boolean()) {
                    args.emplace_back(v.get<bool>());
                } else if (v.is_string()) {
                    args.emplace_back(v.get<std::string>());
                } else if (v.is_null()) {
                    args.emplace_back(std::monostate{});
                } else if (v.is_object() && v.contains("object")) {
                    engine::GameObject* o = lookup_.FindObject(Text(v, "object"));
                    const std::string type = Text(v, "component");
                    if (type.empty()) {
                        args.emplace_back(engine::Ref<engine::GameObject>(o));
                    } else {
                        args.emplace_back(engine::Ref<engine::Component>(o ? lookup_.FindTyped(type, o->name()) : nullptr));
                    }
                } else {
                    return Problem(a, "an argument must be a number, text, true/false or {\"object\": NAME}");
                }
            }
        }
        const auto* operation = c.type().FindOperation(op, static_cast<int>(args.size()));
        if (!operation)
            return Problem(a, c.TypeName() + " has no operation '" + op + "' taking " + std::to_string(args.size()) +
                                  " argument(s)");
        std::string error;
        if (!operation->Invoke(c, args, error)) Problem(a, c.TypeName() + "." + op + ": " + error);
    }

    const SimOptions& options_;
    std::vector<ScriptAction> script_;
    std::size_t next_ = 0;
    EventStream& events_;
    engine::World world_;
    SimLookup lookup_;
    std::size_t openedSeen_ = 0;
    std::size_t soundsSeen_ = 0;
    engine::Vec2 pointerAt_{0.0f};
    bool stop_ = false;
};

}  // namespace

int RunSim(int argc, char** argv) {
    SimOptions options;
    if (std::string e = ParseOptions(argc, argv, options); !e.empty()) return Fail(e);

    // Every input file is read before anything starts, so a bad one changes nothing.
    std::string error;
    Json seedPrefs = Json::object();
    if (!options.prefsFile.empty()) {
        if (!ReadJsonFile(options.prefsFile, "--prefs file", seedPrefs, error)) return Fail(error);
        if (!seedPrefs.is_object()) return Fail("--prefs file '" + options.prefsFile + "' must hold a JSON object");
        for (const auto& [key, value] : seedPrefs.items())
            if (!value.is_number_integer() && !value.is_string())
                return Fail("--prefs key '" + key + "' must be a whole number or a string");
    }
    std::vector<ScriptAction> script;
    if (!options.scriptFile.empty() && !ReadScript(options.scriptFile, script, error)) return Fail(error);
    Json adSettings = Json::object(), remoteSettings = Json::object();
    if (!options.adsFile.empty() && !ReadJsonFile(options.adsFile, "--ads file", adSettings, error)) return Fail(error);
    if (!options.remoteConfigFile.empty() &&
        !ReadJsonFile(options.remoteConfigFile, "--remote-config file", remoteSettings, error))
        return Fail(error);
    engine::AdNetwork::Global().Reset();
    engine::RemoteConfig::Global().Reset();
    if (!engine::AdNetwork::Global().Configure(nlohmann::json::parse(adSettings.dump()), error))
        return Fail("--ads file '" + options.adsFile + "': " + error);
    if (!engine::RemoteConfig::Global().Configure(nlohmann::json::parse(remoteSettings.dump()), error))
        return Fail("--remote-config file '" + options.remoteConfigFile + "': " + error);

    std::string dataDir;
    try {
        dataDir = engine::ResolveDataDir(options.dataDir);
    } catch (const std::exception& ex) {
        return Fail(ex.what());
    }

    std::FILE* eventsOut = stdout;
    if (!options.eventsFile.empty()) {
        eventsOut = std::fopen(options.eventsFile.c_str(), "w");
        if (!eventsOut) return Fail("cannot write --events file '" + options.eventsFile + "'");
    }
    EventStream events(eventsOut);

    engine::Log::SetFile(dataDir + "/snaprope.log");
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([&events](std::string_view line) { events.Emit({{"type", "log"}, {"text", line}}); });
    engine::AnalyticsSink& analytics = engine::AnalyticsSink::Global();
    analytics.SetFile(dataDir + "/analytics.jsonl");
    analytics.SetListener([&events](const std::string& event, const engine::AnalyticsSink::Params& params) {
        Json p = Json::object();
        for (const auto& [k, v] : params) p[k] = v;
        events.Emit({{"type", "analytics"}, {"event", event}, {"params", p}});
    });
    analytics.SetPropertyListener([&events](const std::string& name, const std::string& value) {
        events.Emit({{"type", "user_property"}, {"name", name}, {"value", value}});
    });
    engine::AdNetwork::Global().SetEventListener([&events](const nlohmann::ordered_json& e) { events.Emit(e); });
    engine::RemoteConfig::Global().SetEventListener([&events](const std::string& status) {
        if (status == "activated") return;  // the contract reports fetch outcomes only
        events.Emit({{"type", "remote_config"}, {"status", status}});
    });
    engine::AttributionSink::Global().SetFile(dataDir + "/attribution.jsonl");
    engine::AttributionSink::Global().SetListener([&events](const nlohmann::ordered_json& e) { events.Emit(e); });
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
        start.hour = 12;
        start.minute = 0;
        start.second = 0;
    }
    engine::DeviceClock::StartAt(start);

    engine::PrefsStore store = engine::PrefsStore::Open(dataDir + "/" + std::string(engine::PREFS_FILE_NAME));
    for (const auto& [key, value] : seedPrefs.items()) {
        if (value.is_string())
            store.SetString(key, value.get<std::string>());
        else
            store.SetInt(key, value.get<int>());
    }
    store.Save();
    engine::Prefs::Install(&store);

    std::shared_ptr<engine::FileSceneSource> scenes;
    const std::string assets = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
    if (!SetUpContent(assets, scenes, error)) {
        engine::Prefs::Install(nullptr);
        return Fail(error);
    }
    if (!options.start.empty() && !scenes->Has(options.start)) {
        engine::Prefs::Install(nullptr);
        return Fail("--start scene '" + options.start + "' is not in the scene list");
    }

    int code = 0;
    std::string finalLine;
    {
        Sim sim(options, std::move(script), events);
        code = sim.Run(scenes);
        // A normal quit, as a player closing the game: the store is flushed, then the summary.
        store.Save();
        Json prefs = Json::object();
        for (const auto& entry : store.Entries())
            prefs[entry.key] = entry.isInt ? Json(entry.intValue) : Json(entry.text);
        Json final = {{"type", "final"}, {"scene", sim.activeScene()}, {"prefs", prefs},
                      {"time", std::round(sim.world().time().unscaledTime() * 1000.0) / 1000.0}};
        if (Json game = sim.GameFields(); !game.is_null()) final["game"] = std::move(game);
        events.Emit(final);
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
    return code;
}

}  // namespace snaprope
