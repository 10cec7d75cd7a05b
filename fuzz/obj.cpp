// OBJ meshes, read as the mesh asset loader reads them. A mesh that loads is drawn and its
// bounds culled against, so every number in it must be finite.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/render/Mesh.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool Finite(engine::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("obj");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto mesh = engine::Mesh::ParseObj(fuzz::Text(data, size), "meshes/fuzz.obj", error);
    if (!mesh) return 0;
    bool finite = Finite(mesh->boundsMin()) && Finite(mesh->boundsMax());
    for (const auto& v : mesh->vertices())
        finite = finite && Finite(v.position) && Finite(v.normal) && std::isfinite(v.uv.x) &&
                 std::isfinite(v.uv.y);
    if (!finite) {
        std::fprintf(stderr, "fuzz: the mesh loaded with a number that is not finite\n");
        std::abort();
    }
    return 0;
}
