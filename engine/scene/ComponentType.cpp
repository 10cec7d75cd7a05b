#include "engine/scene/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {
namespace {
struct Registry {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::unordered_map<std::string, const ComponentType*> byName;
};
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::string ReadableName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : info.name();
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace

void ComponentType::SetName(std::string name) { name_ = std::move(name); }

void ComponentType::AddOperation(std::string name, Operation operation) {
    for (auto& [existing, op] : operations_) {
        if (existing == name) {
            op = std::move(operation);
            return;
        }
    }
    operations_.emplace_back(std::move(name), std::move(operation));
}

const ComponentType::Operation* ComponentType::FindOperation(std::string_view name) const {
    for (const auto& [existing, op] : operations_)
        if (existing == name) return &op;
    return nullptr;
}

ComponentType& ComponentRegistry::Add(const std::type_info& info) {
    auto& r = TheRegistry();
    r.types.push_back(std::make_unique<ComponentType>());
    r.types.back()->SetName(ReadableName(info));
    return *r.types.back();
}

void ComponentRegistry::Index(ComponentType& type) { TheRegistry().byName[type.name()] = &type; }

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& r = TheRegistry();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

}  // namespace engine
