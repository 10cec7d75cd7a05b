#pragma once
// A call bound in scene data: "on this object, the component of this type, this operation"
// (a button's click, a pointer surface's down and up). Resolved at call time, so a binding
// whose target is gone quietly does nothing. A hidden target still gets the call.
#include <span>
#include <string>
#include <variant>

#include "engine/scene/Handle.h"

namespace engine {

class GameObject;
class Component;
// An argument of an operation called by name (scripts, bindings): a number, text, a flag, or
// an object / component reference.
using OperationArg =
    std::variant<std::monostate, double, bool, std::string, Ref<GameObject>, Ref<Component>>;

struct OperationBinding {
    Ref<GameObject> target;
    std::string component;  // declared type name, e.g. "LevelManager"
    std::string operation;  // declared operation name, e.g. "StartLevel"

    bool IsSet() const { return !operation.empty(); }
    // Calls the operation on the first component of that type on the target, passing `args`
    // when the operation takes them (else calling its parameterless form). A type or operation
    // that does not exist is logged, naming the binding. Returns whether it ran.
    bool Invoke(std::span<const OperationArg> args = {}) const;
};

}  // namespace engine
