#pragma once
// GameObject: a named node of the scene with a transform and components. Objects are
// created, instanced and destroyed through the World, which owns them.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

class GameObject {
public:
    using HandleBase = GameObject;
    static constexpr int LAYER_COUNT = 32;

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31

    // Shown/hidden: the object's own flag, and whether it and all its parents are shown.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Survives scene changes (root objects only; everything under it comes along).
    bool keepAlive() const { return keepAlive_; }

    bool isDestroying() const { return destroying_; }
    // Built but not yet brought to life (a template, or a tree being loaded).
    bool isDormant() const { return constructing_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    HandleTable::Id HandleId() const { return id_; }

    // Adds a component; on an active object it is created (Awake) and enabled at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Searches this object, then its children depth first. Hidden children only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeHidden = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeHidden = false) const;
    // Searches this object, then its parents upwards.
    template <class T>
    T* GetComponentInParent() const;

    std::size_t componentCount() const { return components_.size(); }
    Component& GetComponentAt(std::size_t i) const { return *components_[i]; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(World& world, std::string name);
    Component& Attach(std::unique_ptr<Component> component, const ComponentType& type,
                      std::uint8_t callbacks, Component::CloneFn clone);

    template <class T>
    static std::uint8_t CallbacksOf();

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    HandleTable::Id id_;
    std::size_t slot_ = 0;  // index in the world's object list
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool constructing_ = false;  // built but not yet brought to life (instancing, loading)
    bool keepAlive_ = false;
    bool destroying_ = false;
};

// --- templates -------------------------------------------------------------------------

template <class T>
std::uint8_t GameObject::CallbacksOf() {
    // &T::Update has type `void (Component::*)()` unless T (or a base between) overrides it.
    std::uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        bits |= CALLBACK_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        bits |= CALLBACK_FIXED_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        bits |= CALLBACK_LATE_UPDATE;
    return bits;
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    Component::CloneFn clone = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
        clone = [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    }
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component), ComponentRegistry::Get<T>(), CallbacksOf<T>(), clone);
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeHidden) const {
    if (!includeHidden && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children_) {
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeHidden)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeHidden) const {
    if (!includeHidden && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.children_)
        child->gameObject().GetComponentsInChildren<T>(out, includeHidden);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    }
    return nullptr;
}

}  // namespace engine
