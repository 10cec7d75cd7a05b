/*
 * Resolves a binding from its stored names to a live component and operation on each call, keeping
 * nothing between calls. An unset binding or a missing or dying target returns false silently,
 * while an unknown component or operation name is logged.
 */
#include "engine/scene/OperationBinding.h"

#include "engine/base/Log.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool OperationBinding::Invoke(std::span<const OperationArg> args) const {
    if (!IsSet()) return false;
    GameObject* object = target.Get();
    if (!object || object->isDestroying()) return false;
    for (std::size_t i = 0; i < object->componentCount(); ++i) {
        Component& c = object->GetComponentAt(i);
        // The first live component with this type name decides the result: all paths below return,
        // so a second one is not tried.
        if (c.isDestroying() || c.TypeName() != component) continue;
        // A value-carrying event (a toggle's state, a slider's value) reaches an operation that
        // takes it; one taking nothing is called without it.
        const int arity = static_cast<int>(args.size());
        if (const Operation* op = arity ? c.type().FindOperation(operation, arity) : nullptr) {
            std::string error;
            if (!op->Invoke(c, args, error))
                Log::Error("binding",
                           component + "." + operation + " on '" + object->name() + "': " + error);
            // An operation that reports an error counts as not run, and the parameterless form is
            // not tried in its place.
            return error.empty();
        }
        if (const Operation* op = c.type().FindOperation(operation)) {
            (*op)(c);
            return true;
        }
        Log::Error("binding",
                   component + " on '" + object->name() + "' has no operation '" + operation + "'");
        return false;
    }
    Log::Error("binding", "'" + object->name() + "' has no component " + component + " for '" +
                              operation + "'");
    return false;
}

}  // namespace engine
