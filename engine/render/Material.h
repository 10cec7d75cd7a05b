#pragma once
// Material: how a surface is drawn (a colour, a main texture and its offset). Materials are
// shared assets: every renderer given the same one draws with it, and changing it changes
// them all (see MeshRenderer::material for a private copy).
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Material {
public:
    explicit Material(std::string name = "Default") : name_(std::move(name)) {}
    static std::shared_ptr<Material> Make(std::string name = "Default") {
        return std::make_shared<Material>(std::move(name));
    }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Texture by name, for the front end to resolve; empty: untextured.
    const std::string& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::string name) { mainTexture_ = std::move(name); }
    // In texture units (1 = one whole texture); scrolling textures animate this.
    Vec2 mainTextureOffset() const { return mainTextureOffset_; }
    void SetMainTextureOffset(Vec2 offset) { mainTextureOffset_ = offset; }

private:
    std::string name_;
    Color color_;
    std::string mainTexture_;
    Vec2 mainTextureOffset_{0.0f};
};

}  // namespace engine
