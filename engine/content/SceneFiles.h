#pragma once
// Scenes from files: assets/scenes/list.json names them in order (the first is the boot
// scene), and scene N lives in assets/scenes/N.json.
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"

namespace engine {

class FileSceneSource final : public SceneSource {
public:
    // Reads the scene list from the asset store's root; false with `error` when it is missing
    // or malformed.
    bool LoadList(std::string& error);
    const std::vector<std::string>& names() const { return names_; }

    bool Has(std::string_view name) const override;
    Prepared Prepare(const std::string& name, std::string& error) const override;
    bool Build(World& world, const std::string& name, const Prepared& prepared,
               std::string& error) const override;

    static std::string PathOf(const std::string& name) { return "scenes/" + name + ".json"; }

private:
    std::vector<std::string> names_;
};

}  // namespace engine
