#pragma once
// Script actions find objects by name (hidden ones too) and components by declared type name.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/assets/Assets.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"

namespace snaprope {

// Finds objects by name (hidden ones too) and components by type name, for script actions.
// A name no object has may be a path of names, "Cell Ranger/UseGroup/EquipButton": the object
// named by its last part whose parents are named by the parts before, nearest first. It picks
// one of many objects of the same name (the parts of every shop cell).
class SimLookup final : public engine::FieldResolver {
public:
    explicit SimLookup(engine::World& world) : world_(world) {}
    engine::GameObject* FindObject(std::string_view name) const override {
        engine::GameObject* found = First(name, false);
        return found || name.find('/') == std::string_view::npos ? found : First(name, true);
    }
    engine::Component* FindComponent(std::string_view) const override { return nullptr; }
    std::shared_ptr<const void> FindAsset(std::string_view path, std::type_index type,
                                          std::string& error) const override {
        return engine::AssetStore::Global().Load(path, type, error);
    }
    // The first live component of that type (on the named object, when a name is given).
    engine::Component* FindTyped(const std::string& type, const std::string& objectName) const {
        const bool byPath = !objectName.empty() && objectName.find('/') != std::string::npos &&
                            !First(objectName, false);
        engine::Component* found = nullptr;
        world_.ForEachObject([&](engine::GameObject& o) {
            if (found || o.isDormant() || o.isDestroying()) return;
            if (!objectName.empty() && !Named(o, objectName, byPath)) return;
            for (std::size_t i = 0; i < o.componentCount() && !found; ++i) {
                engine::Component& c = o.GetComponentAt(i);
                if (!c.isDestroying() && c.TypeName() == type) found = &c;
            }
        });
        return found;
    }

private:
    static bool Named(const engine::GameObject& o, std::string_view name, bool byPath) {
        if (!byPath) return o.name() == name;
        const engine::Transform* t = &o.transform();
        while (true) {
            const std::size_t slash = name.rfind('/');
            const std::string_view last =
                slash == std::string_view::npos ? name : name.substr(slash + 1);
            if (!t || t->gameObject().name() != last) return false;
            if (slash == std::string_view::npos) return true;
            name = name.substr(0, slash);
            t = t->parent();
        }
    }
    engine::GameObject* First(std::string_view name, bool byPath) const {
        engine::GameObject* found = nullptr;
        world_.ForEachObject([&](engine::GameObject& o) {
            if (!found && !o.isDormant() && !o.isDestroying() && Named(o, name, byPath)) found = &o;
        });
        return found;
    }

    engine::World& world_;
};

}  // namespace snaprope
