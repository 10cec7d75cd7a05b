#pragma once
// Component: a piece of behaviour or data on a game object. The world calls the lifecycle
// hooks below at fixed moments of the frame (see docs/engine.md for the order and rules).
#include <cstdint>
#include <memory>

#include <string>
#include <string_view>

#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class RefRemap;
class ComponentType;
struct Collision;
class Collider;

// Which frame hooks a component type overrides, found at compile time, so the world only
// dispatches to components that actually have work to do.
enum CallbackBits : std::uint8_t {
    CALLBACK_UPDATE = 1 << 0,
    CALLBACK_FIXED_UPDATE = 1 << 1,
    CALLBACK_LATE_UPDATE = 1 << 2,
};

class Component {
public:
    using HandleBase = Component;

    virtual ~Component();

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    // The component's own flag; the hooks run only while it is set and the object is active.
    bool enabled() const { return enabledSelf_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }
    bool isDestroying() const { return destroying_; }

    HandleTable::Id HandleId() const { return id_; }

    // The registry entry of the component's type: its declared name and operations.
    const ComponentType& type() const { return *type_; }
    const std::string& TypeName() const;

    // Timed routines owned by this component (see Routine.h). Starting one on a hidden
    // object is refused with a log line, as its routines could never run.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Delayed calls of this component's own operations by name (see DelayedCalls.h).
    void Invoke(std::string_view operation, float delaySeconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;
    bool IsInvoking() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics messages, after the fixed step that made them: a new touching pair with at
    // least one dynamic body, or a new overlap with a trigger. They reach every component of
    // both objects, enabled or not, but never those of a hidden object.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}

    // Instancing: re-points references that pointed into the template at the copy. A
    // component holding Refs to other objects overrides this and passes each one through.
    virtual void RemapRefs(const RefRemap& /*remap*/) {}

protected:
    Component() = default;
    // A copy carries the configuration (the enabled flag and whatever the derived class
    // copies), never the runtime state of the original.
    Component(const Component& other) : enabledSelf_(other.enabledSelf_) {}
    Component& operator=(const Component&) = delete;

private:
    friend class World;
    friend class GameObject;
    using CloneFn = std::unique_ptr<Component> (*)(const Component&);

    GameObject* owner_ = nullptr;  // the owner outlives its components
    const ComponentType* type_ = nullptr;
    CloneFn clone_ = nullptr;
    HandleTable::Id id_;
    std::int32_t listSlot_[3] = {-1, -1, -1};  // positions in the world's dispatch lists
    std::int32_t startSlot_ = -1;
    std::uint8_t callbacks_ = 0;
    bool enabledSelf_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;        // enabled callbacks delivered and not yet undone
    bool destroying_ = false;  // destruction requested: no more hooks this frame
    bool disableOnDestroy_ = false;
};

// Maps handles of a template's objects and components to those of its copy.
class RefRemap {
public:
    virtual ~RefRemap() = default;
    virtual HandleTable::Id Map(HandleTable::Id id) const = 0;

    template <class T>
    void operator()(Ref<T>& ref) const {
        T* target = ref.Get();
        if (!target) return;
        const HandleTable::Id mapped = Map(ref.Id());
        if (mapped == ref.Id()) return;
        using Base = typename T::HandleBase;
        ref = Ref<T>(static_cast<T*>(static_cast<Base*>(HandleTable::Lookup(mapped))));
    }
};

}  // namespace engine

// Every component type declares itself through ComponentType; it needs Component complete,
// so it comes after the class.
#include "engine/scene/ComponentType.h"
