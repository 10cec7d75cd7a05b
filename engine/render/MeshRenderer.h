#pragma once
// MeshRenderer: draws a mesh (a built-in primitive or a mesh asset by name) at its object's
// transform with a material, while it is enabled and its object active.
//
// Materials are shared by default. sharedMaterial() is the material in use; material() gives
// this renderer a private copy the first time it is called (named "<name> (Instance)") and
// puts it in use, so changing it affects this renderer only; later calls return that same
// copy, and from then on sharedMaterial() returns it too. SetSharedMaterial puts a shared
// one back in use. An instanced copy of the renderer shares the material it had in use and
// makes its own copy on its own first material() call.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/NotCopied.h"

namespace engine {

enum class PrimitiveMesh : std::uint8_t { None, Box, Sphere, Capsule, Cylinder, Plane, Quad };
const char* ToString(PrimitiveMesh mesh);

class MeshRenderer : public Component {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("MeshRenderer");
        t.AddField(
            "mesh",
            &MeshRenderer::primitive_);  // 1 box, 2 sphere, 3 capsule, 4 cylinder, 5 plane, 6 quad
        t.AddField("meshAsset",
                   &MeshRenderer::meshAsset_);  // an OBJ under assets/, drawn when mesh is 0
        t.AddField("color", &MeshRenderer::color_);
        t.AddField("texture", &MeshRenderer::texture_);
        t.AddField("textureOffset", &MeshRenderer::textureOffset_);
        // false: no contact shadow of its own (a part another part's shadow stands for)
        t.AddField("castShadows", &MeshRenderer::castShadows_);
    }
    // What it is drawn with: its material's colour, main texture and offset, or the authored
    // ones (the scene's "color", "texture", "textureOffset") when it has no material. The
    // first material() call takes the authored ones into its new material.
    Color drawColor() const { return material_ ? material_->color() : color_; }
    const std::string& drawTexture() const {
        return material_ ? material_->mainTexture() : texture_;
    }
    Vec2 drawTextureOffset() const {
        return material_ ? material_->mainTextureOffset() : textureOffset_;
    }

    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveMesh primitive, std::shared_ptr<Material> material = nullptr)
        : primitive_(primitive), material_(std::move(material)) {}

    // A primitive, or (when the primitive is None) a mesh asset: the loaded one (the scene's
    // "meshAsset"), else the one at the path meshName() names, which the renderer loads.
    PrimitiveMesh primitive() const { return primitive_; }
    void SetPrimitive(PrimitiveMesh p) {
        primitive_ = p;
        meshName_.clear();
        meshAsset_.reset();
    }
    const std::string& meshName() const { return meshName_; }
    void SetMeshName(std::string name) {
        meshName_ = std::move(name);
        meshAsset_.reset();
        primitive_ = PrimitiveMesh::None;
    }
    const std::shared_ptr<const Mesh>& meshAsset() const { return meshAsset_; }
    void SetMeshAsset(std::shared_ptr<const Mesh> mesh) {
        meshAsset_ = std::move(mesh);
        meshName_.clear();
        primitive_ = PrimitiveMesh::None;
    }

    // Whether it leaves a contact shadow on the ground (planes and quads never do; under a
    // ContactShadow it adds to that object's one shadow).
    bool castShadows() const { return castShadows_; }
    void SetCastShadows(bool on) { castShadows_ = on; }

    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        material_ = std::move(material);
        ownsCopy_ = false;
    }
    // This renderer's own material (made from the shared one, or a default one without).
    Material& material();
    bool hasOwnMaterial() const { return ownsCopy_; }

private:
    PrimitiveMesh primitive_ = PrimitiveMesh::None;
    std::string meshName_;
    std::shared_ptr<const Mesh> meshAsset_;
    std::shared_ptr<Material> material_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture_;  // by name, for the front end to resolve; empty: untextured
    Vec2 textureOffset_{0.0f};
    bool castShadows_ = true;
    NotCopied<bool> ownsCopy_;  // a copy shares the material in use until it makes its own
};

}  // namespace engine
