#pragma once
// Scenes by name. A scene list fixes which names exist (the first is the boot scene); a scene
// source knows how to make each one: scene files (the content loader), or code registered
// under a name (tests, and scenes not yet authored as data).
//
// Loading "at once" takes effect at the end of the frame: the old scene's objects are
// destroyed (keep-alive roots and templates stay), the new scene's objects are built, brought
// to life together, and start before their first update on the next frame. A background load
// prepares the scene on a worker thread and activates it on the main thread when done.
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Event.h"

namespace engine {

class World;

// Makes scenes. Prepare does the heavy, thread-safe part (reading and parsing); Build makes
// the objects on the main thread. Either may fail with a message; the current scene then runs on.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    using Prepared = std::shared_ptr<const void>;
    virtual bool Has(std::string_view name) const = 0;
    virtual Prepared Prepare(const std::string& name, std::string& error) const = 0;
    virtual bool Build(World& world, const std::string& name, const Prepared& prepared,
                       std::string& error) const = 0;
};

// Scenes built by code, one function per name.
class CodeSceneSource final : public SceneSource {
public:
    using Builder = std::function<void(World&)>;
    void Register(std::string name, Builder builder) {
        builders_[std::move(name)] = std::move(builder);
    }
    bool Has(std::string_view name) const override { return builders_.contains(std::string(name)); }
    Prepared Prepare(const std::string& name, std::string& error) const override;
    bool Build(World& world, const std::string& name, const Prepared& prepared,
               std::string& error) const override;

private:
    std::map<std::string, Builder, std::less<>> builders_;
};

// Progress of a background load, shared between the caller and the scene manager.
class AsyncSceneLoad {
public:
    // 0 when requested, 0.9 once prepared, 1 once the scene is active.
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    // True when the load ended without a new scene (bad data, or a later load replaced it).
    bool failed() const { return failed_.load(); }
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void SetSceneList(std::vector<std::string> names);
    const std::vector<std::string>& sceneList() const { return list_; }
    bool InList(std::string_view name) const;
    // Sources are asked in the order they were added.
    void AddSource(std::shared_ptr<SceneSource> source);
    // Convenience: registers a code-built scene and adds it to the list if missing.
    void RegisterCodeScene(std::string name, CodeSceneSource::Builder builder);

    // Requests a change at the end of this frame. A name not in the list is logged and the
    // current scene keeps running; returns false then. The latest request of a frame wins.
    bool LoadScene(std::string_view name);
    // Starts a background load; the returned state reports progress and completion. A name
    // not in the list gives a state that is already done and failed (and a log line).
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);

    const std::string& activeSceneName() const { return active_; }
    // Raised with the scene's name each time a scene becomes active (reloads included).
    Event<const std::string&> onSceneActivated;

    // Prepares the scene (reads and parses its file, loads what it names) on a worker thread
    // now and keeps the result for every later load of it, at once or in the background, which
    // then only builds it: a level change no longer parses in its frame. For scene files that
    // do not change while the game runs; the game prepares its whole list at start. A load that
    // comes before the worker is done waits for it. Errors are reported by the load, as ever.
    void PrepareAhead(std::string_view name);

    // When set, a background load finishes on the first frame after it was requested
    // (the main thread waits for the worker), so stepped runs replay frame for frame.
    void SetDeterministic(bool deterministic) { deterministic_ = deterministic; }

    // The frame's scene-change phase (called by the world).
    void ProcessPending();

private:
    struct Background {
        std::shared_ptr<AsyncSceneLoad> state;
        std::future<SceneSource::Prepared> prepared;
        std::shared_ptr<std::string> error;
        const SceneSource* source;
        long long requestedFrame;
    };
    const SceneSource* SourceFor(std::string_view name) const;
    // The scene as `source` prepares it: taken from PrepareAhead when it was, else made here
    // (main thread).
    SceneSource::Prepared PrepareNow(const SceneSource& source, const std::string& name,
                                     std::string& error) const;
    bool Activate(const SceneSource& source, const std::string& name,
                  const SceneSource::Prepared& prepared);

    World& world_;
    std::vector<std::string> list_;
    std::vector<std::shared_ptr<SceneSource>> sources_;
    std::shared_ptr<CodeSceneSource> codeScenes_;
    std::string active_;
    std::string pending_;  // immediate load requested this frame
    std::vector<Background> background_;
    bool deterministic_ = false;
    struct Ahead {
        const SceneSource* source;
        std::shared_future<SceneSource::Prepared> prepared;
        std::shared_ptr<const std::string> error;  // written before `prepared` is ready
    };
    // Last, so its workers are done before the sources they use go.
    std::map<std::string, Ahead, std::less<>> ahead_;
};

}  // namespace engine
