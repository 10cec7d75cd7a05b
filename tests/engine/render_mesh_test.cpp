// Mesh assets read from OBJ text: faces of any size become triangle fans, indices may count
// back from the end, corners without normals get smooth ones, right-handed data lands in our
// left-handed space the right way round, and bad lines are named with their file and line.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

std::shared_ptr<Mesh> Parse(const std::string& text) {
    std::string error;
    auto mesh = Mesh::ParseObj(text, "meshes/test.obj", error);
    EXPECT_TRUE(mesh) << error;
    return mesh;
}

Vec3 FaceNormal(const Mesh& m, std::size_t triangle) {
    const auto& v = m.vertices();
    const auto& i = m.indices();
    const Vec3 a = v[i[3 * triangle]].position, b = v[i[3 * triangle + 1]].position,
               c = v[i[3 * triangle + 2]].position;
    return SafeNormalize(glm::cross(b - a, c - a));
}

const char* const SQUARE = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

TEST(render_Mesh, FacesBecomeFansOverSharedVertices) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t triangles, vertices;
    };
    const Case cases[] = {
        {"triangle", std::string(SQUARE) + "f 1 2 3\n", 1, 3},
        {"quad", std::string(SQUARE) + "f 1 2 3 4\n", 2, 4},
        {"pentagon", "v 0 0 0\nv 2 0 0\nv 3 1 0\nv 1 2 0\nv -1 1 0\nf 1 2 3 4 5\n", 3, 5},
        {"two faces share corners", std::string(SQUARE) + "f 1 2 3\nf 1 3 4\n", 2, 4},
        {"same position, other uv: two vertices",
         std::string(SQUARE) + "vt 0 0\nvt 1 1\nf 1/1 2/1 3/1\nf 1/2 3/1 4/1\n", 2, 5},
        {"negative indices count back", std::string(SQUARE) + "f -4 -3 -2 -1\n", 2, 4},
        {"ignored statements, comments, CRLF and tabs",
         "# a rock\r\nmtllib rock.mtl\r\no Rock\r\ng part\r\nusemtl stone\r\ns 1\r\n" +
             std::string(SQUARE) + "f\t1 2 3   # the first\r\n",
         1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = Parse(c.text);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->triangleCount(), c.triangles);
        EXPECT_EQ(mesh->vertices().size(), c.vertices);
    }
}

TEST(render_Mesh, NegativeIndicesAndAllCornerFormsPickTheRightData) {
    // Negative indices are relative to what is defined so far, not to the whole file.
    auto mesh = Parse(
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.75\nvn 0 0 1\nf -3/-1/-1 -2//-1 -1/1/1\n"
        "v 5 5 5\nv 6 5 5\nv 5 6 5\nf -3 -2 -1\n");
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->triangleCount(), 2u);
    const auto& v = mesh->vertices();
    const auto& i = mesh->indices();
    EXPECT_EQ(v[i[0]].position, Vec3(0, 0, 0));
    EXPECT_EQ(v[i[0]].uv, Vec2(0.25f, 0.75f));
    EXPECT_EQ(v[i[0]].normal, Vec3(0, 0, -1));  // given, with Z turned round
    EXPECT_EQ(v[i[3]].position, Vec3(5, 5, -5));
    EXPECT_EQ(mesh->boundsMin(), Vec3(0, 0, -5));
    EXPECT_EQ(mesh->boundsMax(), Vec3(6, 6, 0));
}

TEST(render_Mesh, RightHandedTrianglesTurnIntoOursFacingTheSameWay) {
    // Counter-clockwise seen from +Z in OBJ's right-handed space, so it faces +Z there, at z = 2.
    auto mesh = Parse("v 0 0 2\nv 1 0 2\nv 0 1 2\nf 1 2 3\n");
    ASSERT_TRUE(mesh);
    const auto& v = mesh->vertices();
    const auto& i = mesh->indices();
    for (const auto& vertex : v) EXPECT_EQ(vertex.position.z, -2.0f);
    // Winding turned round: the corners in the order 1, 3, 2.
    EXPECT_EQ(v[i[0]].position, Vec3(0, 0, -2));
    EXPECT_EQ(v[i[1]].position, Vec3(0, 1, -2));
    EXPECT_EQ(v[i[2]].position, Vec3(1, 0, -2));
    // Our front faces have (b - a) x (c - a) out of them: it faces our -Z, the mirror of +Z,
    // and the computed normal agrees.
    EXPECT_EQ(FaceNormal(*mesh, 0), Vec3(0, 0, -1));
    for (const auto& vertex : v) EXPECT_EQ(vertex.normal, Vec3(0, 0, -1));
}

TEST(render_Mesh, MissingNormalsAreSmoothOverEveryFaceAtAPosition) {
    // Two faces of a roof ridge meet at the edge 1-2: their corners there get the mean, up.
    auto mesh = Parse("v 0 1 0\nv 0 1 1\nv 1 0 0\nv -1 0 0\nf 1 2 3\nf 2 1 4\n");
    ASSERT_TRUE(mesh);
    const auto& v = mesh->vertices();
    int ridge = 0;
    for (const auto& vertex : v) {
        EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-5f);
        if (vertex.position.y == 1.0f) {
            EXPECT_NEAR(vertex.normal.x, 0.0f, 1e-5f);
            EXPECT_NEAR(vertex.normal.y, 1.0f, 1e-5f);
            ++ridge;
        } else {
            EXPECT_GT(vertex.normal.y, 0.5f);  // each eave keeps its own face's slant
            EXPECT_NEAR(std::abs(vertex.normal.x), std::sqrt(0.5f), 1e-5f);
        }
    }
    EXPECT_EQ(ridge, 2);
    for (std::size_t t = 0; t < mesh->triangleCount(); ++t) EXPECT_GT(FaceNormal(*mesh, t).y, 0.0f);
}

TEST(render_Mesh, BadInputNamesTheFileAndLine) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"v 0 0\n", "meshes/test.obj:1: 'v' takes 3 to 4 numbers"},
        {"v 0 0 zero\n", "meshes/test.obj:1: bad number 'zero'"},
        {"vn 0 0 1 1\n", "meshes/test.obj:1: 'vn' takes 3 to 3 numbers"},
        {"v 0 nan 0\n", "meshes/test.obj:1: 'v' takes finite numbers, got 'nan'"},
        {"v 0 0 0\nv -inf 0 0\nv 0 1 0\nf 1 2 3\n",
         "meshes/test.obj:2: 'v' takes finite numbers, got '-inf'"},
        {"v 0 0 0 NaN\n", "meshes/test.obj:1: 'v' takes finite numbers, got 'NaN'"},
        {"vt 0.5 +infinity\n", "meshes/test.obj:1: 'vt' takes finite numbers, got '+infinity'"},
        {"vn 0 0 INF\n", "meshes/test.obj:1: 'vn' takes finite numbers, got 'INF'"},
        {std::string(SQUARE) + "f 1 2\n", "meshes/test.obj:5: a face needs at least 3 corners"},
        {std::string(SQUARE) + "\nf 1 2 5\n",
         "meshes/test.obj:6: position index 5 is out of range (4 defined so far)"},
        {std::string(SQUARE) + "f 1 2 0\n", "meshes/test.obj:5: position bad index '0'"},
        {std::string(SQUARE) + "f -5 1 2\n",
         "meshes/test.obj:5: position index -5 is out of range"},
        {std::string(SQUARE) + "f 1/1 2 3\n",
         "meshes/test.obj:5: texture coordinate index 1 is out of range (0"},
        {std::string(SQUARE) + "f 1//x 2 3\n", "meshes/test.obj:5: normal bad index 'x'"},
        {std::string(SQUARE) + "l 1 2\n", "meshes/test.obj:5: unknown statement 'l'"},
        {std::string(SQUARE), "meshes/test.obj: has no faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(Mesh::ParseObj(c.text, "meshes/test.obj", error), nullptr);
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

}  // namespace
