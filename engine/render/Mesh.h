#pragma once
// Mesh: triangles to draw, as plain data (positions, normals, texture coordinates, indices),
// in our left-handed space. Mesh assets come from Wavefront OBJ files under the assets folder
// ("meshes/rock.obj"); the window's renderer also builds its primitives as Meshes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/math/Vector.h"

namespace engine {

class Mesh final : public Asset {
public:
    static constexpr const char* ASSET_KIND = "mesh";

    struct Vertex {
        Vec3 position;
        Vec3 normal;
        Vec2 uv;  // (0, 0) is the texture's lower left, as in OBJ
    };

    const std::vector<Vertex>& vertices() const { return vertices_; }
    // Three a triangle; (b - a) x (c - a) points out of the front face.
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    // The box around every vertex (zero when empty).
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }

    std::uint32_t AddVertex(Vec3 position, Vec3 normal, Vec2 uv);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices_.insert(indices_.end(), {a, b, c});
    }
    // Two triangles a-b-c and a-c-d.
    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }

    // Reads OBJ text: v, vn, vt and f (polygons become fans); o, g, s, usemtl and mtllib are
    // ignored. OBJ is right-handed, so Z is negated and every face's winding turned round;
    // face corners without a normal get a smooth one (the area-weighted mean of the faces
    // round their position). nullptr with `error` as "<where>:<line>: <what>" on bad input.
    static std::shared_ptr<Mesh> ParseObj(std::string_view text, const std::string& where,
                                          std::string& error);

private:
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    Vec3 min_{0.0f}, max_{0.0f};
};

}  // namespace engine
