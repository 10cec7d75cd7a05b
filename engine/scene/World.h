#pragma once
// World: owns every game object, runs the frame, and keeps the lifecycle rules. One world is
// current at a time (game code reaches it through World::Current()).
//
// Frame order: input hooks -> fixed steps (starts due, fixed update, physics hooks) -> starts
// due -> update -> timed routines -> delayed calls -> tweens -> late update -> deferred
// destruction -> scene change -> render hooks. docs/engine.md has the full rules.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/DelayedCalls.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace engine {

enum class FramePhase : std::uint8_t {
    Input,         // before anything else in the frame
    FixedStep,     // inside each fixed step, after every fixed update (physics lives here)
    Routines,      // after update
    DelayedCalls,  // after timed routines
    Tweens,        // after delayed calls
    SceneChange,   // after deferred destruction
    Render,        // last
    Count
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code runs in. Asserts when there is none.
    static World& Current();
    static World* CurrentOrNull() { return current_; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    SceneManager& scenes() { return *scenes_; }

    // One instance of T per world, made on first use and destroyed with the world after
    // every object (physics, tweens, audio and other modules keep their state here).
    template <class T>
    T& Service();

    // --- objects ---------------------------------------------------------------------
    // A new, shown object (a root when parent is nullptr).
    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    // An object that stays dormant (no hooks at all, invisible to searches) until
    // BringToLife is called on its root: loaders and instancing build whole trees this way
    // so every object exists before the first Awake. Never brought to life, it is a template.
    GameObject& CreateDormantObject(std::string name, Transform* parent = nullptr);
    void BringToLife(GameObject& root);

    // A deep copy of `original` and its children with all their components, under `parent`
    // with the original's local pose. References that pointed inside the original point
    // inside the copy. Created and enabled at once (unless the parent is dormant).
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);

    // Deferred to the end of the frame; from this call on the object (and its children)
    // gets no further hooks. Handles read as none once the frame's destruction has run.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // Runs `build` with every object it creates made dormant and appends the new roots to
    // `roots` (bring them to life together later, so every object of the batch exists before
    // the first Awake). When `build` returns false, whatever it made is destroyed.
    bool BuildDormant(const std::function<bool()>& build, std::vector<Ref<GameObject>>& roots);

    // Keeps a root object and everything under it alive across scene changes.
    void MarkKeepAlive(GameObject& root);
    // Destroys every root that is not kept alive and is not a template (a scene change).
    void DestroySceneObjects();
    // Runs the deferred destruction now (the frame does this itself; scene loads too).
    void FlushDestroyed();

    // First active object with this name, in creation order.
    GameObject* Find(std::string_view name) const;
    // First active object with this tag, in creation order.
    GameObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeHidden = false) const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeHidden = false) const;

    // Every live object (dormant ones and ones being destroyed included), creation order.
    template <class F>
    void ForEachObject(F&& f) const {
        for (const auto& o : objects_)
            if (o) f(*o);
    }
    std::size_t objectCount() const { return liveObjects_; }

    // --- frame -----------------------------------------------------------------------
    void Tick(double unscaledDelta);

    using Hook = std::function<void()>;
    using HookId = std::uint32_t;
    HookId AddHook(FramePhase phase, Hook hook);
    void RemoveHook(HookId id);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    enum ListKind { UPDATE_LIST, FIXED_LIST, LATE_LIST, LIST_COUNT };

    struct PendingStart {
        Component* component;
        std::int64_t frame;  // frame it became due; starts on a later frame
    };
    struct HookEntry {
        HookId id;
        Hook hook;
    };

    GameObject& NewObject(std::string name, Transform* parent, bool dormant);
    void Reparent(GameObject& object, Transform* newParent);  // no pose change
    void RefreshActivity(GameObject& object);
    void RefreshComponent(Component& c);
    void Link(Component& c);
    void Unlink(Component& c);
    void RunStarts();
    template <class Fn>
    void Dispatch(ListKind kind, Fn call);
    void RunHooks(FramePhase phase);
    void BeginDestroy(Component& c);
    void MarkDestroying(GameObject& object);
    void FinishObject(GameObject& object);
    void FinishComponent(Component& c);
    void CompactLists();
    GameObject& CloneTree(const GameObject& original, Transform* parent,
                          std::vector<std::pair<HandleTable::Id, HandleTable::Id>>& map);

    static inline World* current_ = nullptr;

    struct ServiceSlot {
        const void* key;
        std::shared_ptr<void> instance;
    };
    Time time_;
    // A deque per phase: a hook may add hooks (a service made on first use) while its list
    // runs, and deque growth never moves the running entry. Declared before the services so
    // a service can still remove its hooks when it is destroyed.
    std::array<std::deque<HookEntry>, static_cast<std::size_t>(FramePhase::Count)> hooks_;
    int runningHooks_ = 0;
    bool hooksDirty_ = false;
    std::vector<ServiceSlot> services_;  // declared before the objects: outlives them
    RoutineScheduler routines_;
    DelayedCalls delayedCalls_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::size_t liveObjects_ = 0;
    std::array<std::vector<Component*>, LIST_COUNT> lists_;
    std::vector<PendingStart> pendingStart_;
    std::vector<HandleTable::Id> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    HookId nextHookId_ = 1;
    bool buildingDormant_ = false;
    bool listsDirty_ = false;
    bool objectsDirty_ = false;
};

template <class T>
T& World::Service() {
    static const char key = 0;  // one address per T
    for (const ServiceSlot& s : services_)
        if (s.key == &key) return *static_cast<T*>(s.instance.get());
    auto instance = std::make_shared<T>(*this);
    T& ref = *instance;
    services_.push_back({&key, std::move(instance)});
    return ref;
}

template <class Fn>
void World::Dispatch(ListKind kind, Fn call) {
    // Components enabled during the walk are appended and wait for the next frame; ones
    // disabled or destroyed are nulled in place, so the walk never skips or repeats.
    std::vector<Component*>& list = lists_[kind];
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (Component* c = list[i]) call(*c);
    }
}

template <class T>
T* World::FindObjectOfType(bool includeHidden) const {
    for (const auto& o : objects_) {
        if (!o || o->constructing_ || o->destroying_) continue;
        if (!includeHidden && !o->activeInHierarchy()) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out, bool includeHidden) const {
    for (const auto& o : objects_) {
        if (!o || o->constructing_ || o->destroying_) continue;
        if (!includeHidden && !o->activeInHierarchy()) continue;
        o->GetComponents<T>(out);
    }
}

}  // namespace engine
