#pragma once
// What the engine knows about a component type: its declared name and the operations that
// can be called on it by name (delayed calls, button and animation-event bindings). A type
// declares itself once with a static member:
//
//     static void DeclareType(engine::ComponentType& type) {
//         type.SetName("LevelManager");
//         type.AddOperation("Win", &LevelManager::Win);
//     }
//
// Types without DeclareType still get an entry, named after the C++ type.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

class ComponentType {
public:
    using Operation = std::function<void(Component&)>;

    const std::string& name() const { return name_; }
    void SetName(std::string name);

    template <class T>
    void AddOperation(std::string name, void (T::*method)()) {
        AddOperation(std::move(name), [method](Component& c) { (static_cast<T&>(c).*method)(); });
    }
    void AddOperation(std::string name, Operation operation);
    // The operation of that name, or nullptr.
    const Operation* FindOperation(std::string_view name) const;
    const std::vector<std::pair<std::string, Operation>>& operations() const { return operations_; }

private:
    std::string name_;
    std::vector<std::pair<std::string, Operation>> operations_;
};

class ComponentRegistry {
public:
    // The entry of T, made (and declared through T::DeclareType, when it has one) on first use.
    template <class T>
    static ComponentType& Get() {
        static ComponentType& type = Make<T>();
        return type;
    }
    // Registered types by declared name (for loaders); nullptr when unknown.
    static const ComponentType* Find(std::string_view name);

private:
    template <class T>
    static ComponentType& Make() {
        ComponentType& type = Add(typeid(T));
        if constexpr (requires(ComponentType& t) { T::DeclareType(t); }) T::DeclareType(type);
        Index(type);
        return type;
    }
    static ComponentType& Add(const std::type_info& info);
    static void Index(ComponentType& type);
};

}  // namespace engine
