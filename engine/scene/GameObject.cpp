/*
 * Gives objects and components their ids in the handle table and links them to the world, which is
 * told when an object's own active flag changes or a component is attached.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    id_ = HandleTable::Register(static_cast<GameObject*>(this));
}

GameObject::~GameObject() {
    // Normally released by the world's destruction pass; this covers abnormal teardown.
    HandleTable::Release(id_);
}

void GameObject::SetLayer(int layer) {
    ENGINE_ASSERT(layer >= 0 && layer < LAYER_COUNT,
                  "layer " + std::to_string(layer) + " of '" + name_ + "' is outside 0..31");
    if (layer >= 0 && layer < LAYER_COUNT) layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshActivity(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type,
                              std::uint8_t callbacks, Component::CloneFn clone) {
    Component& c = *component;
    c.owner_ = this;
    c.type_ = &type;
    c.callbacks_ = callbacks;
    c.clone_ = clone;
    // Registered as Component*, because Ref casts the stored void* back to exactly that base
    // before casting to the derived type.
    c.id_ = HandleTable::Register(static_cast<Component*>(&c));
    components_.push_back(std::move(component));
    // Comes after the push, so code woken by this call already finds c through GetComponent.
    if (!destroying_) world_->RefreshComponent(c);
    return c;
}

}  // namespace engine
