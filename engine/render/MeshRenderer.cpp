/*
 * Names the primitives and gives a renderer its own material on demand.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

const char* ToString(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::None:
            return "None";
        case PrimitiveMesh::Box:
            return "Box";
        case PrimitiveMesh::Sphere:
            return "Sphere";
        case PrimitiveMesh::Capsule:
            return "Capsule";
        case PrimitiveMesh::Cylinder:
            return "Cylinder";
        case PrimitiveMesh::Plane:
            return "Plane";
        case PrimitiveMesh::Quad:
            return "Quad";
    }
    // Reached when the value is none of the enumerators.
    return "?";
}

Material& MeshRenderer::material() {
    if (!ownsCopy_) {
        auto copy = material_ ? std::make_shared<Material>(*material_) : Material::Make();
        // Without a material the authored values were being drawn; taking them over keeps the look
        // unchanged.
        if (!material_) {
            copy->SetColor(color_);
            copy->SetMainTexture(texture_);
            copy->SetMainTextureOffset(textureOffset_);
        }
        copy->SetName(copy->name() + " (Instance)");
        material_ = std::move(copy);
        // Later calls skip the copy until SetSharedMaterial clears this flag.
        ownsCopy_ = true;
    }
    return *material_;
}

}  // namespace engine
