/*
 * Holds the process-wide table of component types and the by-name lookup of each type's operations
 * and fields. ComponentRegistry::Get drives it on first use of a type: Add makes an entry under a
 * default name, DeclareType may rename and fill it, and Index files it. Index has to follow the
 * renaming, since Find sees only the name filed then.
 */
#include "engine/scene/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/scene/Component.h"

namespace engine {
namespace {
struct Registry {
    // Entries are held by pointer so that their addresses survive growth of the vector; byName and
    // Get keep them.
    std::vector<std::unique_ptr<ComponentType>> types;
    std::unordered_map<std::string, const ComponentType*> byName;
};
Registry& TheRegistry() {
    // Built on first use, so types can register during static initialisation in any order.
    static Registry registry;
    return registry;
}

std::string ReadableName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : info.name();
    // The demangler allocates its result with malloc; freeing null after a failure is harmless.
    std::free(demangled);
    const auto colon = name.rfind("::");
    // Keeps what follows the last "::", so engine::Slider becomes Slider.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace

void ComponentType::SetName(std::string name) {
    name_ = std::move(name);
}

void ComponentType::AddOperation(std::string name, int arity, Operation::Call call) {
    // Overloads by argument count; declaring the same name and count again replaces it.
    for (auto& [existing, op] : operations_) {
        if (existing == name && op.arity() == arity) {
            // Assigned in place, so pointers from FindOperation stay valid and reach the new call.
            op = Operation(arity, std::move(call));
            return;
        }
    }
    operations_.emplace_back(std::move(name), Operation(arity, std::move(call)));
}

void ComponentType::AddOperation(std::string name, std::function<void(Component&)> call) {
    AddOperation(std::move(name), 0,
                 [call = std::move(call)](Component& c, std::span<const OperationArg> args,
                                          std::string& error) {
                     if (!args.empty()) {
                         error = "takes no arguments";
                         return false;
                     }
                     call(c);
                     return true;
                 });
}

const Operation* ComponentType::FindOperation(std::string_view name, int arity) const {
    for (const auto& [existing, op] : operations_)
        if (existing == name && op.arity() == arity) return &op;
    return nullptr;
}

bool ComponentType::HasOperation(std::string_view name) const {
    for (const auto& entry : operations_)
        if (entry.first == name) return true;
    return false;
}

void ComponentType::AddField(Field field) {
    for (Field& f : fields_) {
        if (f.name == field.name) {
            // A redeclared field keeps its place in the list.
            f = std::move(field);
            return;
        }
    }
    fields_.push_back(std::move(field));
}

const ComponentType::Field* ComponentType::FindField(std::string_view name) const {
    for (const Field& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

void ComponentType::RemapFields(Component& c, const RefRemap& remap) const {
    // Fields without references have an empty remap, and calling that would throw.
    for (const Field& f : fields_)
        if (f.remap) f.remap(c, remap);
}

ComponentType& ComponentRegistry::Add(const std::type_info& info) {
    auto& r = TheRegistry();
    r.types.push_back(std::make_unique<ComponentType>());
    r.types.back()->SetName(ReadableName(info));
    return *r.types.back();
}

void ComponentRegistry::Index(ComponentType& type) {
    // A second type with the same name takes over the lookup, while All still lists both.
    TheRegistry().byName[type.name()] = &type;
}

std::vector<const ComponentType*> ComponentRegistry::All() {
    std::vector<const ComponentType*> out;
    for (const auto& t : TheRegistry().types) out.push_back(t.get());
    return out;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& r = TheRegistry();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

}  // namespace engine
