/*
 * Switches a world from one named scene to another. A request names a scene in the scene list; the
 * first source that has the name prepares its data, on a worker or on the main thread, and then
 * builds its objects. LoadScene and LoadSceneAsync only record or start the work, and the switch
 * itself happens in ProcessPending, which has to be called again in later frames for background
 * loads to finish. Both paths end in Activate, which replaces the old objects only after the new
 * ones are built.
 */
#include "engine/scene/SceneManager.h"
#include <sys/resource.h>
#include <time.h>
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace engine {

// A null result is normal here, so callers must judge failure by whether error is non-empty, not
// by the returned pointer.
SceneSource::Prepared CodeSceneSource::Prepare(const std::string& name, std::string& error) const {
    if (!Has(name)) error = "no scene builder named '" + name + "'";
    return nullptr;  // code scenes have nothing to read ahead
}

bool CodeSceneSource::Build(World& world, const std::string& name, const Prepared&,
                            std::string& error) const {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        error = "no scene builder named '" + name + "'";
        return false;
    }
    it->second(world);
    return true;
}

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager::~SceneManager() {
    for (Background& b : background_)
        if (b.prepared.valid()) b.prepared.wait();  // never leave a worker touching freed state
}

void SceneManager::SetSceneList(std::vector<std::string> names) {
    list_ = std::move(names);
}

bool SceneManager::InList(std::string_view name) const {
    return std::find(list_.begin(), list_.end(), name) != list_.end();
}

void SceneManager::AddSource(std::shared_ptr<SceneSource> source) {
    sources_.push_back(std::move(source));
}

void SceneManager::RegisterCodeScene(std::string name, CodeSceneSource::Builder builder) {
    // The shared source for code scenes joins sources_ on the first registration, and that moment
    // fixes its place in the lookup order.
    if (!codeScenes_) {
        codeScenes_ = std::make_shared<CodeSceneSource>();
        sources_.push_back(codeScenes_);
    }
    // Must come before the registration below, which moves name away.
    if (!InList(name)) list_.push_back(name);
    codeScenes_->Register(std::move(name), std::move(builder));
}

// When several sources have the name, the one added first wins.
const SceneSource* SceneManager::SourceFor(std::string_view name) const {
    for (const auto& s : sources_)
        if (s->Has(name)) return s.get();
    return nullptr;
}

bool SceneManager::LoadScene(std::string_view name) {
    if (!InList(name)) {
        Log::Error("scene", "cannot load '" + std::string(name) +
                                "': it is not in the scene list; staying in '" + active_ + "'");
        return false;
    }
    // Holds a single request: a second call before ProcessPending replaces the first.
    pending_ = std::string(name);
    return true;
}

// The result is never null: a refused request returns a state already marked failed and done.
std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    auto state = std::make_shared<AsyncSceneLoad>();
    state->name_ = std::string(name);
    const SceneSource* source = InList(name) ? SourceFor(name) : nullptr;
    if (!source) {
        Log::Error("scene",
                   "cannot load '" + std::string(name) + "' in the background: " +
                       (InList(name) ? "no source can make it" : "it is not in the scene list") +
                       "; staying in '" + active_ + "'");
        state->failed_ = true;
        state->done_ = true;
        return state;
    }
    auto error = std::make_shared<std::string>();
    // The worker needs its own string, since the caller's view may end before the thread reads it.
    std::string sceneName(name);
    // A scene prepared ahead is taken from its worker (the entry copied here, on the main
    // thread, which alone changes ahead_).
    std::optional<Ahead> ahead;
    if (auto it = ahead_.find(name); it != ahead_.end() && it->second.source == source)
        ahead = it->second;
    // The async policy matters: a deferred task would never report ready to the zero-second poll
    // in ProcessPending. Waiting for a scene prepared ahead also happens on this worker, so the
    // main thread does not block here.
    auto future = std::async(std::launch::async, [source, sceneName, error, state, ahead] {
        SceneSource::Prepared p;
        if (ahead) {
            p = ahead->prepared.get();
            *error = *ahead->error;
        } else {
            p = source->Prepare(sceneName, *error);
        }
        // Preparation ends at 0.9 even when it failed; the step to 1.0 comes only after activation
        // succeeds.
        state->progress_ = 0.9f;
        return p;
    });
    background_.push_back({state, std::move(future), error, source, world_.time().frameCount()});
    return state;
}

void SceneManager::PrepareAhead(std::string_view name) {
    const SceneSource* source = SourceFor(name);
    if (!source || ahead_.find(name) != ahead_.end()) return;
    auto error = std::make_shared<std::string>();
    std::string sceneName(name);
    std::shared_future<SceneSource::Prepared> prepared =
        std::async(std::launch::async, [source, sceneName, error] {
            return source->Prepare(sceneName, *error);
        }).share();
    // The future is shared because loading leaves the entry in place, so later loads of the same
    // name read the same result, or the same error.
    ahead_.emplace(std::move(sceneName), Ahead{source, std::move(prepared), std::move(error)});
}

SceneSource::Prepared SceneManager::PrepareNow(const SceneSource& source, const std::string& name,
                                               std::string& error) const {
    if (auto it = ahead_.find(name); it != ahead_.end() && it->second.source == &source) {
        // Blocks until the worker is done. The error text may be read only after this, because the
        // worker writes it.
        SceneSource::Prepared prepared = it->second.prepared.get();
        error = *it->second.error;
        return prepared;
    }
    return source.Prepare(name, error);
}

bool SceneManager::Activate(const SceneSource& source, const std::string& name,
                            const SceneSource::Prepared& prepared) {
    // Build the new scene dormant first: if its data is broken, the current scene runs on.
    std::string error;
    std::vector<Ref<GameObject>> roots;
    // CPU time of this thread in microseconds, so time spent blocked is not counted: 1 s and
    // 500000 ns give 1000500.
    auto T = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e6 + t.tv_nsec * 1e-3;
    };
    double t0 = T();
    rusage r0{};
    getrusage(RUSAGE_THREAD, &r0);
    const bool built =
        world_.BuildDormant([&] { return source.Build(world_, name, prepared, error); }, roots);
    if (!built) {
        Log::Error("scene",
                   "cannot load '" + name + "': " + error + "; staying in '" + active_ + "'");
        return false;
    }
    double t1 = T();
    rusage r1{};
    getrusage(RUSAGE_THREAD, &r1);
    // The old objects are destroyed and flushed before the new roots come to life.
    world_.DestroySceneObjects();
    double t2 = T();
    world_.FlushDestroyed();
    double t3 = T();
    active_ = name;
    // Bringing one root to life may destroy another, so each is looked up through its handle and
    // skipped if gone.
    for (const Ref<GameObject>& r : roots)
        if (GameObject* o = r.Get()) world_.BringToLife(*o);
    double t4 = T();
    onSceneActivated.Raise(active_);
    double t5 = T();
    if (getenv("PROF_ACT"))
        fprintf(
            stderr, "ACT minflt %ld %s build %.0f destroy %.0f flush %.0f life %.0f raised %.0f\n",
            r1.ru_minflt - r0.ru_minflt, name.c_str(), t1 - t0, t2 - t1, t3 - t2, t4 - t3, t5 - t4);
    return true;
}

void SceneManager::ProcessPending() {
    // Immediate loads: prepared here, on the main thread, before the old scene is touched, so
    // bad data leaves the current scene running.
    if (!pending_.empty()) {
        // Emptied before activation, so a LoadScene call made while the new scene comes to life is
        // kept for the next ProcessPending.
        const std::string name = std::exchange(pending_, {});
        const SceneSource* source = SourceFor(name);
        std::string error;
        SceneSource::Prepared prepared;
        if (source) prepared = PrepareNow(*source, name, error);
        if (!source || !error.empty()) {
            Log::Error("scene", "cannot load '" + name + "': " +
                                    (source ? error : std::string("no source can make it")) +
                                    "; staying in '" + active_ + "'");
        } else {
            Activate(*source, name, prepared);
        }
    }

    for (std::size_t i = 0; i < background_.size();) {
        Background& b = background_[i];
        // A load requested in frame 10 is passed over while the count is 10 and considered from
        // frame 11.
        if (b.requestedFrame >= world_.time().frameCount()) {  // not before the next frame
            ++i;
            continue;
        }
        // Waiting here makes the frame of the switch independent of how fast the worker runs.
        if (deterministic_) b.prepared.wait();
        if (b.prepared.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        SceneSource::Prepared prepared = b.prepared.get();
        const std::string& name = b.state->name_;
        bool ok = false;
        if (!b.error->empty()) {
            Log::Error("scene", "cannot load '" + name + "': " + *b.error + "; staying in '" +
                                    active_ + "'");
        } else {
            ok = Activate(*b.source, name, prepared);
        }
        // The outcome and progress are stored before done_, so whoever sees done_ finds them
        // final. A failed load keeps its 0.9.
        b.state->failed_ = !ok;
        b.state->progress_ = ok ? 1.0f : b.state->progress_.load();
        b.state->done_ = true;
        // The next entry slides into position i, so the index is not advanced.
        background_.erase(background_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace engine
