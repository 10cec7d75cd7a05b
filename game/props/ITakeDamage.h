#pragma once
// The damage contract: what bullets and traps call on the object they hurt. A component takes
// it on by also deriving from ITakeDamage; the hurting side finds it on the struck object.
#include "engine/scene/GameObject.h"

namespace game {

class ITakeDamage {
public:
    // The object that carries it has been damaged.
    virtual void TakeDamage() = 0;

protected:
    ITakeDamage() = default;
    ITakeDamage(const ITakeDamage&) = default;
    ITakeDamage& operator=(const ITakeDamage&) = default;
    ~ITakeDamage() = default;
};

// The first component on the object itself (not its children) that takes damage, or nullptr.
inline ITakeDamage* FindDamageReceiver(const engine::GameObject& object) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        engine::Component& c = object.GetComponentAt(i);
        if (c.isDestroying()) continue;
        if (auto* receiver = dynamic_cast<ITakeDamage*>(&c)) return receiver;
    }
    return nullptr;
}

}  // namespace game
