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
class SimLookup final : public engine::FieldResolver {
public:
    explicit SimLookup(engine::World& world) : world_(world) {}
    engine::GameObject* FindObject(std::string_view name) const override {
        engine::GameObject* found = nullptr;
        world_.ForEachObject([&](engine::GameObject& o) {
            if (!found && !o.isDormant() && !o.isDestroying() && o.name() == name) found = &o;
        });
        return found;
    }
    engine::Component* FindComponent(std::string_view) const override { return nullptr; }
    std::shared_ptr<const void> FindAsset(std::string_view path, std::type_index type,
                                          std::string& error) const override {
        return engine::AssetStore::Global().Load(path, type, error);
    }
    // The first live component of that type (on the named object, when a name is given).
    engine::Component* FindTyped(const std::string& type, const std::string& objectName) const {
        engine::Component* found = nullptr;
        world_.ForEachObject([&](engine::GameObject& o) {
            if (found || o.isDormant() || o.isDestroying()) return;
            if (!objectName.empty() && o.name() != objectName) return;
            for (std::size_t i = 0; i < o.componentCount() && !found; ++i) {
                engine::Component& c = o.GetComponentAt(i);
                if (!c.isDestroying() && c.TypeName() == type) found = &c;
            }
        });
        return found;
    }

private:
    engine::World& world_;
};

}  // namespace snaprope
