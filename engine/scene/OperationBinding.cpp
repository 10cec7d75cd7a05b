#include "engine/scene/OperationBinding.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool OperationBinding::Invoke() const {
    if (!IsSet()) return false;
    GameObject* object = target.Get();
    if (!object || object->isDestroying()) return false;
    for (std::size_t i = 0; i < object->componentCount(); ++i) {
        Component& c = object->GetComponentAt(i);
        if (c.isDestroying() || c.TypeName() != component) continue;
        if (const ComponentType::Operation* op = c.type().FindOperation(operation)) {
            (*op)(c);
            return true;
        }
        Log::Error("binding", component + " on '" + object->name() + "' has no operation '" + operation + "'");
        return false;
    }
    Log::Error("binding", "'" + object->name() + "' has no component " + component + " for '" + operation + "'");
    return false;
}

}  // namespace engine
