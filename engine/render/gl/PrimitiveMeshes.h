#pragma once
// The primitive meshes SceneRenderer draws (PrimitiveMesh), built in code: indexed triangles
// with normals and texture coordinates. Every closed mesh winds its triangles so that
// (b - a) x (c - a) points out of the body.
#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"

namespace engine::primitives {

// A cube of side 1 about the pivot.
Mesh Box();
// A sphere of radius 0.5, or with `stretch` > 0 a capsule (see the definition).
Mesh RoundBody(float stretch);
// Radius 0.5, from y = -1 to 1.
Mesh Cylinder();
// A square of side `size` facing `normal`, u along `a` and v along `b`.
Mesh Flat(float size, Vec3 normal, Vec3 a, Vec3 b);

}  // namespace engine::primitives
