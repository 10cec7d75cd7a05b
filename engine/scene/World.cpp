/*
 * Owns the game objects and takes them and their components through creation, activity, start,
 * per-frame callbacks and destruction. Objects can be held dormant until BringToLife;
 * RefreshActivity then walks the tree and RefreshComponent awakens, enables or disables
 * components, linking them first to the start queue and, once started, to the callback lists.
 * Destroy only marks and queues; the destroy hooks run and memory is freed in FlushDestroyed.
 * Objects and components store their slot numbers, so removal blanks an entry and later compaction
 * renumbers the rest. Tick fixes the order of these steps within a frame.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <utility>

#include "engine/base/Assert.h"

namespace engine {

World::World() : scenes_(std::make_unique<SceneManager>(*this)) {
    ENGINE_ASSERT(current_ == nullptr, "only one World may exist at a time");
    current_ = this;
}

// Queues the roots only, since Destroy marks the whole tree below; keep-alive and dormant roots go
// too. The flush runs while scenes_ and current_ are still set, so destroy hooks can still reach
// World::Current().
World::~World() {
    for (const auto& o : objects_) {
        if (o && !o->transform_.parent_ && !o->destroying_) Destroy(*o);
    }
    FlushDestroyed();
    scenes_.reset();
    current_ = nullptr;
}

World& World::Current() {
    ENGINE_ASSERT(current_ != nullptr, "no World exists: create one before using game objects");
    return *current_;
}

// --- objects -----------------------------------------------------------------------------

GameObject& World::NewObject(std::string name, Transform* parent, bool dormant) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& o = *object;
    // Dormancy is inherited, so an object added under a dormant parent does not awaken before the
    // tree it belongs to.
    o.constructing_ = dormant || buildingDormant_ || (parent && parent->gameObject().constructing_);
    o.slot_ = objects_.size();
    objects_.push_back(std::move(object));
    ++liveObjects_;
    if (parent) {
        ENGINE_ASSERT(&parent->gameObject().world() == this, "parent belongs to another world");
        parent->children_.push_back(&o.transform_);
        o.transform_.parent_ = parent;
    }
    o.activeInHierarchy_ = o.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    return o;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject& World::CreateDormantObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, true);
}

void World::BringToLife(GameObject& root) {
    // Clear the flag on the whole tree first, so every object exists and is reachable
    // before the first Awake runs.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->constructing_ = false;
        for (Transform* c : o->transform_.children_) stack.push_back(&c->gameObject());
    }
    RefreshActivity(root);
}

// Copies the tree depth first, leaving out children and components already being destroyed. Copies
// are created dormant so that no Awake runs while references still point into the original; map
// collects pairs of original and copy ids for Instantiate to fix them.
GameObject& World::CloneTree(const GameObject& original, Transform* parent,
                             std::vector<std::pair<HandleTable::Id, HandleTable::Id>>& map) {
    GameObject& copy = NewObject(original.name_, parent, true);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    map.emplace_back(original.id_, copy.id_);
    for (const auto& c : original.components_) {
        if (c->destroying_) continue;
        ENGINE_ASSERT(c->clone_ != nullptr,
                      "component " + c->TypeName() + " on '" + original.name_ +
                          "' cannot be copied: give it a copy constructor to instance it");
        if (!c->clone_) continue;
        Component& cc = copy.Attach(c->clone_(*c), *c->type_, c->callbacks_, c->clone_);
        map.emplace_back(c->id_, cc.id_);
    }
    for (const Transform* child : original.transform_.children_) {
        if (!child->gameObject().destroying_) CloneTree(child->gameObject(), &copy.transform_, map);
    }
    return copy;
}

namespace {
// Turns ids from the original tree into ids of the copies and returns other ids unchanged, so
// references to objects outside the tree stay shared.
class TableRemap final : public RefRemap {
public:
    explicit TableRemap(std::vector<std::pair<HandleTable::Id, HandleTable::Id>>& map) : map_(map) {
        std::sort(map_.begin(), map_.end(),
                  [](const auto& a, const auto& b) { return a.first.index < b.first.index; });
    }
    HandleTable::Id Map(HandleTable::Id id) const override {
        auto it =
            std::lower_bound(map_.begin(), map_.end(), id.index,
                             [](const auto& e, std::uint32_t i) { return e.first.index < i; });
        // The search goes by index alone, so the whole id is compared before use. With pairs 3 to
        // 10 and 7 to 11, index 7 gives 11, while 5 lands on the 7 entry, fails the comparison and
        // comes back as 5.
        if (it != map_.end() && it->first == id) return it->second;
        return id;
    }

private:
    std::vector<std::pair<HandleTable::Id, HandleTable::Id>>& map_;
};
}  // namespace

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    std::vector<std::pair<HandleTable::Id, HandleTable::Id>> map;
    GameObject& copy = CloneTree(original, parent, map);
    // Every copied component sees the finished tree when it re-points its references.
    TableRemap remap(map);
    std::vector<GameObject*> stack{&copy};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->components_) {
            c->type_->RemapFields(*c, remap);
            c->RemapRefs(remap);
        }
        for (Transform* t : o->transform_.children_) stack.push_back(&t->gameObject());
    }
    // Under a dormant parent the copy stays dormant and comes to life when BringToLife walks that
    // parent's tree.
    const bool parentDormant = parent && parent->gameObject().constructing_;
    if (!parentDormant) BringToLife(copy);
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                               Transform* parent) {
    GameObject& copy = Instantiate(original, parent);
    copy.transform_.SetPosition(position);
    copy.transform_.SetRotation(rotation);
    return copy;
}

// Runs build with new objects forced dormant. On success the new roots are appended to roots; on
// failure they are queued for destruction, children included, and roots gets nothing.
bool World::BuildDormant(const std::function<bool()>& build, std::vector<Ref<GameObject>>& roots) {
    const std::size_t first = objects_.size();
    const bool wasBuilding = std::exchange(buildingDormant_, true);
    const bool ok = build();
    buildingDormant_ = wasBuilding;
    // The new objects sit at the end of the list, in creation order (nothing is compacted
    // while building).
    for (std::size_t i = first; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o || o->transform_.parent_ || o->destroying_) continue;
        if (ok)
            roots.emplace_back(o);
        else
            Destroy(*o);
    }
    return ok;
}

void World::MarkKeepAlive(GameObject& root) {
    ENGINE_ASSERT(root.transform_.parent_ == nullptr,
                  "keep-alive applies to root objects: detach '" + root.name_ + "' first");
    if (!root.transform_.parent_) root.keepAlive_ = true;
}

// Only queues the roots, which takes their children along; FlushDestroyed frees them. Dormant
// roots are passed over, which keeps templates.
void World::DestroySceneObjects() {
    for (const auto& o : objects_) {
        if (!o || o->transform_.parent_ || o->keepAlive_ || o->constructing_) continue;
        Destroy(*o);
    }
}

namespace {
// Searches see live, shown objects only.
bool Searchable(const GameObject* o) {
    return o && !o->isDormant() && !o->isDestroying() && o->activeInHierarchy();
}
}  // namespace

GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (Searchable(o.get()) && o->name() == name) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (Searchable(o.get()) && o->CompareTag(tag)) return o.get();
    return nullptr;
}

// --- activity and lifecycle ---------------------------------------------------------------

void World::Reparent(GameObject& object, Transform* newParent) {
    object.transform_.Detach();
    if (newParent) {
        newParent->children_.push_back(&object.transform_);
        object.transform_.parent_ = newParent;
        object.keepAlive_ = false;  // it now lives and dies with its new root
    }
    RefreshActivity(object);
}

// Recomputes a subtree from the top down: the object's own flag is settled before its children
// read it, so hiding a parent hides a child whose activeSelf_ is still true.
void World::RefreshActivity(GameObject& object) {
    const Transform* parent = object.transform_.parent_;
    const bool parentActive = !parent || parent->gameObject().activeInHierarchy_;
    const bool wasActive = object.activeInHierarchy_;
    object.activeInHierarchy_ = object.activeSelf_ && parentActive;
    if (wasActive && !object.activeInHierarchy_) {
        // Hiding ends the routines of every component for good (enabled or not).
        for (const auto& c : object.components_) routines_.StopAll(*c);
    }
    // Hooks below may add or remove components and children: walk by index.
    for (std::size_t i = 0; i < object.components_.size(); ++i)
        RefreshComponent(*object.components_[i]);
    for (std::size_t i = 0; i < object.transform_.children_.size(); ++i)
        RefreshActivity(object.transform_.children_[i]->gameObject());
}

// Brings one component in line with its object. Awake runs once, when the object is first active
// and not dormant, even if the component is disabled; OnEnable and OnDisable run only when live_
// changes, so a refresh with nothing changed calls no hook.
void World::RefreshComponent(Component& c) {
    if (c.destroying_) return;
    const GameObject& o = *c.owner_;
    const bool objectAlive = o.activeInHierarchy_ && !o.constructing_;
    if (objectAlive && !c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        if (c.destroying_) return;
    }
    const bool shouldLive = o.activeInHierarchy_ && !o.constructing_ && c.awoken_ && c.enabledSelf_;
    if (shouldLive == c.live_) return;
    // live_ and the links change before the hook, so a refresh made from inside the hook sees the
    // new state and does not repeat it.
    c.live_ = shouldLive;
    if (shouldLive) {
        Link(c);
        c.OnEnable();
    } else {
        Unlink(c);
        c.OnDisable();
    }
}

// A component that has not started waits in pendingStart_ and is in no callback list; RunStarts
// calls Link again once it has started. Bit k of callbacks_ selects list k, so bits 0 and 2 put it
// in lists 0 and 2.
void World::Link(Component& c) {
    if (!c.started_) {
        if (c.startSlot_ < 0) {
            c.startSlot_ = static_cast<std::int32_t>(pendingStart_.size());
            pendingStart_.push_back({&c, time_.frameCount()});
        }
        return;
    }
    for (int k = 0; k < LIST_COUNT; ++k) {
        if (!(c.callbacks_ & (1u << k)) || c.listSlot_[k] >= 0) continue;
        c.listSlot_[k] = static_cast<std::int32_t>(lists_[k].size());
        lists_[k].push_back(&c);
    }
}

// Entries are blanked rather than erased, because erasing would shift the entries behind and make
// the slots stored by other components wrong.
void World::Unlink(Component& c) {
    if (c.startSlot_ >= 0) {
        pendingStart_[static_cast<std::size_t>(c.startSlot_)].component = nullptr;
        c.startSlot_ = -1;
    }
    for (int k = 0; k < LIST_COUNT; ++k) {
        if (c.listSlot_[k] < 0) continue;
        lists_[k][static_cast<std::size_t>(c.listSlot_[k])] = nullptr;
        c.listSlot_[k] = -1;
        listsDirty_ = true;
    }
}

void World::RunStarts() {
    // Entries are appended in frame order, so the ones due (became enabled on an earlier
    // frame) form a prefix. Starts that enable new components append behind it.
    const std::int64_t frame = time_.frameCount();
    std::size_t done = 0;
    // The comparison is strict: a component enabled on frame 5 starts on frame 6 at the earliest.
    while (done < pendingStart_.size() && pendingStart_[done].frame < frame) {
        Component* c = pendingStart_[done].component;
        ++done;
        if (!c) continue;
        c->startSlot_ = -1;
        // Set before Start, so a component that disables and re-enables itself inside Start is
        // linked to the lists, not queued for a second start.
        c->started_ = true;
        c->Start();
        if (c->live_) Link(*c);
    }
    if (done == 0) return;
    pendingStart_.erase(pendingStart_.begin(),
                        pendingStart_.begin() + static_cast<std::ptrdiff_t>(done));
    // Removing the prefix shifts the rest: with three done, the entry at index 5 moves to 2 and
    // its startSlot_ must follow, or Unlink would blank another entry.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        if (pendingStart_[i].component)
            pendingStart_[i].component->startSlot_ = static_cast<std::int32_t>(i);
    }
}

void World::CompactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    for (int k = 0; k < LIST_COUNT; ++k) {
        auto& list = lists_[k];
        // Closes the gaps and keeps the order: A, blank, B becomes A, B, with B's slot going from
        // 2 to 1.
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[r]->listSlot_[k] = static_cast<std::int32_t>(w);
            list[w++] = list[r];
        }
        list.resize(w);
    }
}

// --- destruction ---------------------------------------------------------------------------

void World::BeginDestroy(Component& c) {
    if (c.destroying_) return;
    // live_ is cleared below, so this remembers that an OnDisable is still owed; FinishComponent
    // then calls it once.
    c.disableOnDestroy_ = c.live_;
    c.destroying_ = true;
    c.live_ = false;
    Unlink(c);
    routines_.StopAll(c);
}

void World::MarkDestroying(GameObject& object) {
    object.destroying_ = true;
    for (const auto& c : object.components_) BeginDestroy(*c);
    for (Transform* child : object.transform_.children_) MarkDestroying(child->gameObject());
}

void World::Destroy(GameObject& object) {
    if (object.destroying_) return;
    MarkDestroying(object);
    destroyQueue_.push_back(object.id_);
}

void World::Destroy(Component& component) {
    if (component.destroying_) return;
    BeginDestroy(component);
    componentDestroyQueue_.push_back(&component);
}

// Runs the last hooks and then releases the handle, so the id is not yet released inside OnDisable
// and OnDestroy. A component that never awoke gets no OnDestroy.
void World::FinishComponent(Component& c) {
    if (c.disableOnDestroy_) {
        c.disableOnDestroy_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    routines_.StopAll(c);  // in case a destroy hook started one
    delayedCalls_.CancelAll(c);
    HandleTable::Release(c.id_);
}

void World::FinishObject(GameObject& object) {
    // Children go first, so a parent's OnDestroy can still rely on nothing below it running.
    while (!object.transform_.children_.empty()) {
        FinishObject(object.transform_.children_.back()->gameObject());
    }
    for (const auto& c : object.components_) FinishComponent(*c);
    HandleTable::Release(object.id_);
    // Must come before the reset, because the transform is part of the object being freed and the
    // parent would keep a dangling pointer.
    object.transform_.Detach();
    // Freed at once: no handle reaches it any more.
    objects_[object.slot_].reset();
    --liveObjects_;
    objectsDirty_ = true;
}

void World::FlushDestroyed() {
    // Destroy hooks may destroy more: loop until both queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> components;
        components.swap(componentDestroyQueue_);
        for (Component* c : components) {
            GameObject& owner = *c->owner_;
            if (owner.destroying_) continue;  // goes with its object below
            FinishComponent(*c);
            auto& list = owner.components_;
            list.erase(std::find_if(list.begin(), list.end(),
                                    [c](const auto& p) { return p.get() == c; }));
        }
        std::vector<HandleTable::Id> objects;
        objects.swap(destroyQueue_);
        for (HandleTable::Id id : objects) {
            // A child queued before its parent may already be gone with an earlier entry.
            if (auto* o = static_cast<GameObject*>(HandleTable::Lookup(id))) FinishObject(*o);
        }
    }
    // Compaction waits until both queues are empty, as FinishObject finds its entry by slot_;
    // renumbering then makes the slots match again.
    if (objectsDirty_) {
        objectsDirty_ = false;
        std::erase_if(objects_, [](const auto& p) { return p == nullptr; });
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
    }
}

// --- frame -----------------------------------------------------------------------------------

World::HookId World::AddHook(FramePhase phase, Hook hook) {
    const HookId id = nextHookId_++;
    hooks_[static_cast<std::size_t>(phase)].push_back({id, std::move(hook)});
    return id;
}

void World::RemoveHook(HookId id) {
    for (auto& list : hooks_) {
        for (HookEntry& e : list)
            if (e.id == id) {
                e.id = 0;  // blanked now, erased when no hook list is running
                hooksDirty_ = true;
            }
    }
}

void World::RunHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<std::size_t>(phase)];
    // Counts depth, so when a hook causes another RunHooks, the inner call does not erase entries
    // the outer loop is still indexing.
    ++runningHooks_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id) list[i].hook();
    --runningHooks_;
    if (runningHooks_ == 0 && hooksDirty_) {
        hooksDirty_ = false;
        for (auto& l : hooks_) std::erase_if(l, [](const HookEntry& e) { return e.id == 0; });
    }
}

void World::Tick(double unscaledDelta) {
    time_.BeginFrame(unscaledDelta);
    RunHooks(FramePhase::Input);

    const int steps = time_.FixedStepsDue();
    // A frame may have no fixed step or several. RunStarts comes first in each, so Start precedes
    // a component's first FixedUpdate; the call after the loop also serves frames without a step.
    for (int s = 0; s < steps; ++s) {
        time_.BeginFixedStep();
        RunStarts();
        Dispatch(FIXED_LIST, [](Component& c) { c.FixedUpdate(); });
        RunHooks(FramePhase::FixedStep);
        time_.EndFixedStep();
    }

    RunStarts();
    Dispatch(UPDATE_LIST, [](Component& c) { c.Update(); });
    routines_.Resume(time_.timeExact(), time_.frameCount());
    RunHooks(FramePhase::Routines);
    delayedCalls_.RunDue(time_.timeExact());
    RunHooks(FramePhase::DelayedCalls);
    RunHooks(FramePhase::Tweens);
    Dispatch(LATE_LIST, [](Component& c) { c.LateUpdate(); });

    // The first flush clears this frame's destructions before a scene change; the second frees
    // what the change and its hooks destroyed. Components enabled by the change are queued with
    // this frame's number, so they start on the next.
    FlushDestroyed();
    scenes_->ProcessPending();
    RunHooks(FramePhase::SceneChange);
    FlushDestroyed();
    CompactLists();
    RunHooks(FramePhase::Render);
}

}  // namespace engine
