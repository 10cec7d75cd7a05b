#pragma once
// What the engine knows about a component type, declared once by the type itself: its name,
// its fields (name, kind, default = the value a new instance has) and the operations that
// can be called on it by name. That one declaration drives scene loading and validation,
// delayed calls, button and animation-event bindings, the inspector and the sim harness.
//
//     static void DeclareType(engine::ComponentType& type) {
//         type.SetName("LevelManager");
//         type.AddField("winDelay", &LevelManager::winDelay);
//         type.AddProperty("mass", &Rigidbody::mass, &Rigidbody::SetMass);  // getter + setter
//         type.AddOperation("Win", &LevelManager::Win);
//         type.AddOperation("MissionDone", &LevelManager::MissionDone);  // with arguments
//     }
//
// Types without DeclareType still get an entry, named after the C++ type.
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/OperationBinding.h"

namespace engine {

class GameObject;
class FieldResolver;
class RefRemap;
using Json = nlohmann::ordered_json;
// Field codecs live in FieldCodec.h; include it where a type declares its fields.
template <class T>
struct FieldCodec;

// An enumeration whose values run 0..N-1 may say so next to its declaration, and the field
// codec then refuses numbers outside:
//     template <> inline constexpr int ENUM_VALUE_COUNT<TweenAnimation::Kind> = 5;
template <class E>
inline constexpr int ENUM_VALUE_COUNT = 0;  // not said: any number is taken

// OperationArg (an argument of an operation called by name) lives in OperationBinding.h.

class Operation {
public:
    using Call = std::function<bool(Component&, std::span<const OperationArg>, std::string& error)>;
    Operation(int arity, Call call) : arity_(arity), call_(std::move(call)) {}
    int arity() const { return arity_; }
    // Calls with no arguments (delayed calls, animation events, bindings).
    void operator()(Component& c) const {
        std::string error;
        call_(c, {}, error);
    }
    // Calls with arguments; false (and `error`) when an argument does not fit.
    bool Invoke(Component& c, std::span<const OperationArg> args, std::string& error) const {
        return call_(c, args, error);
    }

private:
    int arity_;
    Call call_;
};

class ComponentType {
public:
    ComponentType() = default;
    ComponentType(const ComponentType&) = delete;
    ComponentType& operator=(const ComponentType&) = delete;

    using Operation = engine::Operation;

    const std::string& name() const { return name_; }
    void SetName(std::string name);

    // --- operations ---------------------------------------------------------------------
    template <class T, class... Args>
    void AddOperation(std::string name, void (T::*method)(Args...));
    void AddOperation(std::string name, std::function<void(Component&)> call);
    // The parameterless operation of that name, or nullptr.
    const Operation* FindOperation(std::string_view name) const { return FindOperation(name, 0); }
    // The overload of that name taking `arity` arguments, or nullptr.
    const Operation* FindOperation(std::string_view name, int arity) const;
    bool HasOperation(std::string_view name) const;
    // A deque: callers keep pointers to operations, which must not move when more are added.
    const std::deque<std::pair<std::string, Operation>>& operations() const { return operations_; }

    // --- fields ---------------------------------------------------------------------------
    struct Field {
        std::string name;
        const char* kind;  // "int", "float", "object", "list", ... (for tools and messages)
        // Reads scene data into the field of `c`; returns an error message, empty when fine.
        std::function<std::string(Component& c, const Json& value, const FieldResolver& r)> read;
        // The field's current value as scene data (references as the target object's name).
        std::function<Json(const Component& c)> write;
        // Re-points references (instancing); empty for fields that hold none.
        std::function<void(Component& c, const RefRemap& remap)> remap;
    };
    // Refuses a value read from data that its codec accepts but the component cannot take
    // ("must be above 0"); empty when the value is fine.
    template <class V>
    using ValueCheck = std::string (*)(const V& value);

    // A field that is a data member (a value that fails to read leaves it as it was).
    template <class T, class M>
    void AddField(std::string name, M T::*member);
    // A field read through the component's getter and written through its setter, for state
    // the component keeps private and must react to when it changes. Scene data is read over
    // the current value (so a partial form keeps the rest), checked, then handed to the
    // setter; references in it are re-pointed through the setter at instancing. A copy gets
    // the value from the component's copy constructor, as for any field.
    template <class T, class G, class S>
    void AddProperty(std::string name, G (T::*getter)() const, void (T::*setter)(S),
                     ValueCheck<std::remove_cvref_t<G>> check = nullptr);
    const Field* FindField(std::string_view name) const;
    const std::vector<Field>& fields() const { return fields_; }
    // Re-points every declared reference field of `c` (instancing).
    void RemapFields(Component& c, const RefRemap& remap) const;

    // --- construction -----------------------------------------------------------------------
    // Adds a new instance to an object (loaders); nullptr when the type cannot be made from
    // data (no default constructor).
    Component* Create(GameObject& object) const { return create_ ? create_(object) : nullptr; }
    template <class T>
    void SetFactory();

private:
    void AddOperation(std::string name, int arity, Operation::Call call);
    void AddField(Field field);
    // The one way fields are built: `get(const Component&)` gives the value, `put(Component&,
    // V&&)` stores a new one.
    template <class V, class Get, class Put>
    void AddAccessorField(std::string name, Get get, Put put, ValueCheck<V> check);

    std::string name_;
    std::deque<std::pair<std::string, Operation>> operations_;
    std::vector<Field> fields_;
    Component* (*create_)(GameObject&) = nullptr;
};

// --- templates ---------------------------------------------------------------------------

namespace operation_detail {
// Converts one argument of a by-name call to the parameter type of the operation.
template <class P>
bool Convert(const OperationArg& arg, P& out) {
    if constexpr (std::is_same_v<P, bool>) {
        if (const bool* b = std::get_if<bool>(&arg)) return out = *b, true;
    } else if constexpr (std::is_same_v<P, int> || std::is_same_v<P, float> ||
                         std::is_same_v<P, double>) {
        if (const double* d = std::get_if<double>(&arg)) return out = static_cast<P>(*d), true;
    } else if constexpr (std::is_enum_v<P>) {
        if (const double* d = std::get_if<double>(&arg))
            return out = static_cast<P>(static_cast<int>(*d)), true;
    } else if constexpr (std::is_same_v<P, std::string>) {
        if (const std::string* s = std::get_if<std::string>(&arg)) return out = *s, true;
    } else if constexpr (std::is_same_v<P, GameObject*>) {
        if (const auto* r = std::get_if<Ref<GameObject>>(&arg)) return out = r->Get(), true;
        if (const auto* c = std::get_if<Ref<Component>>(&arg))
            return out = c->Get() ? &c->Get()->gameObject() : nullptr, true;
        if (std::holds_alternative<std::monostate>(arg)) return out = nullptr, true;
    } else if constexpr (std::is_pointer_v<P> &&
                         std::is_base_of_v<Component, std::remove_pointer_t<P>>) {
        using C = std::remove_pointer_t<P>;
        if (const auto* c = std::get_if<Ref<Component>>(&arg))
            return out = dynamic_cast<C*>(c->Get()), out != nullptr;
        if (std::holds_alternative<std::monostate>(arg)) return out = nullptr, true;
    } else {
        static_assert(
            sizeof(P) == 0,
            "operations called by name take bool, int, float, text, objects or components");
    }
    return false;
}
}  // namespace operation_detail

template <class T, class... Args>
void ComponentType::AddOperation(std::string name, void (T::*method)(Args...)) {
    constexpr int ARITY = static_cast<int>(sizeof...(Args));
    Operation::Call call = [method](Component& c, std::span<const OperationArg> args,
                                    std::string& error) {
        if (args.size() != ARITY) {
            error = "takes " + std::to_string(ARITY) + " argument(s), got " +
                    std::to_string(args.size());
            return false;
        }
        std::tuple<std::decay_t<Args>...> values;
        bool ok = true;
        std::size_t i = 0;
        std::apply([&](auto&... v) { ((ok = ok && operation_detail::Convert(args[i++], v)), ...); },
                   values);
        if (!ok) {
            error = "argument " + std::to_string(i) + " has the wrong kind";
            return false;
        }
        std::apply([&](auto&... v) { (static_cast<T&>(c).*method)(v...); }, values);
        return true;
    };
    AddOperation(std::move(name), ARITY, std::move(call));
}

namespace field_detail {
// Passes a remap on and notes whether it moved any reference.
class NotingRemap final : public RefRemap {
public:
    explicit NotingRemap(const RefRemap& inner) : inner_(inner) {}
    HandleTable::Id Map(HandleTable::Id id) const override {
        const HandleTable::Id mapped = inner_.Map(id);
        moved_ = moved_ || mapped != id;
        return mapped;
    }
    bool moved() const { return moved_; }

private:
    const RefRemap& inner_;
    mutable bool moved_ = false;
};
}  // namespace field_detail

template <class V, class Get, class Put>
void ComponentType::AddAccessorField(std::string name, Get get, Put put, ValueCheck<V> check) {
    static_assert(
        requires { sizeof(FieldCodec<V>); },
        "no field codec for this value type here: include engine/scene/FieldCodec.h where the "
        "type declares its fields (and check the type is one scene data can hold)");
    using Codec = FieldCodec<V>;
    Field f;
    f.name = std::move(name);
    f.kind = Codec::KIND;
    f.read = [get, put, check](Component& c, const Json& value, const FieldResolver& r) {
        V v = get(std::as_const(c));
        if (std::string e = Codec::Read(value, v, r); !e.empty()) return e;
        if (check)
            if (std::string e = check(v); !e.empty()) return e;
        put(c, std::move(v));
        return std::string();
    };
    f.write = [get](const Component& c) { return Codec::Write(get(c)); };
    if constexpr (requires(V & v, const RefRemap& remap) { Codec::Remap(v, remap); }) {
        f.remap = [get, put](Component& c, const RefRemap& remap) {
            V v = get(std::as_const(c));
            field_detail::NotingRemap noting(remap);
            Codec::Remap(v, noting);
            // Only values that pointed into the template are put back: a setter may do more
            // than store (a joint re-joins).
            if (noting.moved()) put(c, std::move(v));
        };
    }
    AddField(std::move(f));
}

template <class T, class M>
void ComponentType::AddField(std::string name, M T::*member) {
    AddAccessorField<M>(
        std::move(name),
        [member](const Component& c) -> const M& { return static_cast<const T&>(c).*member; },
        [member](Component& c, M&& v) { static_cast<T&>(c).*member = std::move(v); }, nullptr);
}

template <class T, class G, class S>
void ComponentType::AddProperty(std::string name, G (T::*getter)() const, void (T::*setter)(S),
                                ValueCheck<std::remove_cvref_t<G>> check) {
    using V = std::remove_cvref_t<G>;
    static_assert(std::is_convertible_v<V&&, S>, "the setter must take what the getter gives");
    AddAccessorField<V>(
        std::move(name),
        [getter](const Component& c) -> G { return (static_cast<const T&>(c).*getter)(); },
        [setter](Component& c, V&& v) { (static_cast<T&>(c).*setter)(std::move(v)); }, check);
}

namespace operation_detail {
// Obj is a template parameter so the call is looked up when GameObject is complete.
template <class T, class Obj = GameObject>
Component* CreateIn(Obj& o) {
    return &o.template AddComponent<T>();
}
}  // namespace operation_detail

template <class T>
void ComponentType::SetFactory() {
    if constexpr (std::is_default_constructible_v<T>) {
        create_ = [](GameObject& o) -> Component* { return operation_detail::CreateIn<T>(o); };
    }
}

class ComponentRegistry {
public:
    // The entry of T, made (and declared through T::DeclareType, when it has one) on first use.
    template <class T>
    static ComponentType& Get() {
        static ComponentType& type = Make<T>();
        return type;
    }
    // Types by declared name (for loaders); nullptr when unknown. A type is known once Get<T>
    // has run for it: modules register theirs at start-up.
    static const ComponentType* Find(std::string_view name);
    static std::vector<const ComponentType*> All();

private:
    template <class T>
    static ComponentType& Make() {
        ComponentType& type = Add(typeid(T));
        if constexpr (requires(ComponentType & t) { T::DeclareType(t); }) T::DeclareType(type);
        type.SetFactory<T>();
        Index(type);
        return type;
    }
    static ComponentType& Add(const std::type_info& info);
    static void Index(ComponentType& type);
};

}  // namespace engine
