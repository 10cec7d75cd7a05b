#include "engine/render/gl/PrimitiveMeshes.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine::primitives {

namespace {
constexpr float PI = std::numbers::pi_v<float>;
}  // namespace

Mesh Box() {
    Mesh m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes across the face; each face shows the whole texture.
        const Vec3 a = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 b = glm::cross(n, a);
        const std::uint32_t first = m.AddVertex(0.5f * (n - a - b), n, {0, 0});
        m.AddVertex(0.5f * (n + a - b), n, {1, 0});
        m.AddVertex(0.5f * (n + a + b), n, {1, 1});
        m.AddVertex(0.5f * (n - a + b), n, {0, 1});
        m.AddQuad(first, first + 1, first + 2, first + 3);
    }
    return m;
}

// A sphere of radius 0.5; with `stretch` > 0 its two halves move apart by that much each way
// and a band joins them: a capsule. The texture wraps once round it, top at the top.
Mesh RoundBody(float stretch) {
    Mesh m;
    constexpr int slices = 28, stacks = 18;  // stacks even: the equator is a ring of its own
    for (int s = 0; s <= stacks; ++s) {
        const float phi = PI * static_cast<float>(s) / stacks;  // 0 at the top
        const float y = 0.5f * std::cos(phi), r = 0.5f * std::sin(phi);
        const int copies = (stretch > 0.0f && s == stacks / 2) ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            const float shift =
                stretch > 0.0f
                    ? ((s < stacks / 2 || (s == stacks / 2 && c == 0)) ? stretch : -stretch)
                    : 0.0f;
            const float v = 1.0f - static_cast<float>(s) / stacks;
            for (int k = 0; k <= slices; ++k) {
                const float theta = 2.0f * PI * static_cast<float>(k) / slices;
                const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi),
                             std::sin(phi) * std::sin(theta)};
                m.AddVertex({r * std::cos(theta), y + shift, r * std::sin(theta)}, n,
                            {static_cast<float>(k) / slices, v});
            }
        }
    }
    const auto rings = static_cast<std::uint32_t>(m.vertices().size() / (slices + 1));
    for (std::uint32_t ring = 0; ring + 1 < rings; ++ring)
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(slices); ++k) {
            const std::uint32_t a = ring * (slices + 1) + k, b = a + slices + 1;
            m.AddQuad(a, a + 1, b + 1, b);
        }
    return m;
}

// The side wraps the texture once round; each cap shows it whole, seen from above.
Mesh Cylinder() {
    Mesh m;
    constexpr int slices = 28;
    for (int k = 0; k <= slices; ++k) {
        const float theta = 2.0f * PI * static_cast<float>(k) / slices;
        const float u = static_cast<float>(k) / slices;
        const Vec3 n{std::cos(theta), 0.0f, std::sin(theta)};
        m.AddVertex({0.5f * n.x, 1.0f, 0.5f * n.z}, n, {u, 1});
        m.AddVertex({0.5f * n.x, -1.0f, 0.5f * n.z}, n, {u, 0});
    }
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(slices); ++k)
        m.AddQuad(2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1);
    for (float side : {1.0f, -1.0f}) {
        const Vec3 n{0.0f, side, 0.0f};
        const std::uint32_t centre = m.AddVertex({0.0f, side, 0.0f}, n, {0.5f, 0.5f});
        for (int k = 0; k <= slices; ++k) {
            const float theta = 2.0f * PI * static_cast<float>(k) / slices;
            const float x = 0.5f * std::cos(theta), z = 0.5f * std::sin(theta);
            m.AddVertex({x, side, z}, n, {x + 0.5f, z + 0.5f});
        }
        // Wound like every other face, so culling keeps the outside (see Draw).
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(slices); ++k) {
            if (side > 0.0f)
                m.AddTriangle(centre, centre + 2 + k, centre + 1 + k);
            else
                m.AddTriangle(centre, centre + 1 + k, centre + 2 + k);
        }
    }
    return m;
}

// A flat square of side `size` facing `normal` (the Plane lies on XZ, the Quad on XY), the
// texture once across it with u along `a` and v along `b`.
Mesh Flat(float size, Vec3 normal, Vec3 a, Vec3 b) {
    Mesh m;
    const float h = size * 0.5f;
    m.AddVertex(-h * a - h * b, normal, {0, 0});
    m.AddVertex(h * a - h * b, normal, {1, 0});
    m.AddVertex(h * a + h * b, normal, {1, 1});
    m.AddVertex(-h * a + h * b, normal, {0, 1});
    m.AddQuad(0, 1, 2, 3);
    return m;
}

}  // namespace engine::primitives
