// SceneRenderer's drawing, frame by frame, and the meshes and textures it finds by name. Its GL
// objects are made in SceneResources.cpp, from SceneShaders and PrimitiveMeshes.
#include "engine/render/gl/SceneRenderer.h"

#include "engine/render/gl/SceneShaders.h"
#include "engine/render/gl/SpriteTextures.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

using scene_shaders::FLAT_FLOATS;

namespace {

void SetVec3(GLint location, Vec3 v) {
    glUniform3f(location, v.x, v.y, v.z);
}
Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

constexpr Color DEFAULT_SKY{0.19f, 0.30f, 0.47f, 1.0f};

// The rows of the rotation part are the eye's axes, written as v[column][row] because GLM stores
// columns. The last column moves the eye to the origin. View z grows forwards: with forward (0, 0,
// 1) and the eye at (0, 1, -10), the world's origin gets z = 10.
Mat4 ViewMatrix(Vec3 eye, Vec3 right, Vec3 up, Vec3 forward) {
    Mat4 v(1.0f);
    v[0][0] = right.x, v[1][0] = right.y, v[2][0] = right.z;
    v[0][1] = up.x, v[1][1] = up.y, v[2][1] = up.z;
    v[0][2] = forward.x, v[1][2] = forward.y, v[2][2] = forward.z;
    v[3][0] = -glm::dot(right, eye);
    v[3][1] = -glm::dot(up, eye);
    v[3][2] = -glm::dot(forward, eye);
    return v;
}

// Left-handed perspective: view-space z in [near, far] (in front of the eye) maps to depth
// -1..1.
Mat4 Projection(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(glm::radians(fovYDegrees) * 0.5f);
    Mat4 p(0.0f);
    p[0][0] = f / aspect;
    p[1][1] = f;
    p[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
    // Clip w becomes view-space z, the distance in front of the eye, which AddPoint relies on.
    // With near 1 and far 3 the depth row is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 /
    // 3 = 1.
    p[2][3] = 1.0f;
    p[3][2] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return p;
}

// The nearest object at or above `object` that casts one shadow for all its parts; nullptr
// when none does.
const GameObject* ShadowOwner(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const ContactShadow* owner = t->gameObject().GetComponent<ContactShadow>();
        // A disabled ContactShadow does not end the walk; a parent further up may still be the
        // owner.
        if (owner && owner->enabled()) return &t->gameObject();
    }
    return nullptr;
}

// Moves each channel the given share of its way to 1: 0.47 with 0.55 becomes 0.47 + 0.53 * 0.55 =
// 0.76.
Vec3 Brighter(Vec3 c, float towardsWhite) {
    return c + (Vec3(1.0f) - c) * towardsWhite;
}

}  // namespace

// Looks a mesh up by path and loads it on first use. Null is a valid answer, which MeshOf turns
// into the box.
const SceneRenderer::GpuMesh* SceneRenderer::NamedMesh(const std::string& path) {
    if (auto hit = namedMeshes_.find(path); hit != namedMeshes_.end()) return hit->second;
    std::string error;
    const std::shared_ptr<const Mesh> mesh = AssetStore::Global().Load<Mesh>(path, error);
    if (!mesh) Log::Error("render", "mesh '" + path + "': " + error + " (drawn as a box)");
    const GpuMesh* gpu = mesh ? AssetMesh(mesh) : nullptr;
    // Failures are kept too, as null, so a bad path is loaded and logged once and not each frame.
    namedMeshes_.emplace(path, gpu);
    return gpu;
}

// Gives a texture that can be bound for whatever path comes in: the white one stands in for an
// empty path and for a file that cannot be read. A first use uploads to GL, and Collect calls
// this, so Prepare needs the context current as well as Submit.
std::uint32_t SceneRenderer::TextureNamed(const std::string& path) {
    if (path.empty()) return whiteTexture_;
    if (auto hit = textures_.find(path); hit != textures_.end())
        return hit->second ? hit->second : whiteTexture_;
    std::string error;
    GLuint texture = 0;
    const std::string file = AssetStore::Global().FullPath(path, error);
    RgbaImage image;
    if (!file.empty() && ReadRgba(file, image, error)) {
        // Image rows come top first; texture coordinates start at the bottom.
        const std::size_t row = static_cast<std::size_t>(image.width) * 4;
        unsigned char* pixels = image.pixels.data();
        // Swaps rows from both ends towards the middle. With 5 rows, 0 goes with 4 and 1 with 3,
        // and row 2 stays where it is.
        for (int y = 0; y < image.height / 2; ++y)
            std::swap_ranges(pixels + y * row, pixels + (y + 1) * row,
                             pixels + (image.height - 1 - y) * row);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels);
        // Back to GL's default, so that other uploads do not inherit the change.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Repeating lets a texture offset push coordinates past 0..1 and still find texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        Log::Error("render", "texture '" + path + "': " + error + " (drawn untextured)");
    }
    // A 0 is stored for a failed load. The lookup at the top turns it into the white texture, so
    // the file is not tried again.
    textures_.emplace(path, texture);
    return texture ? texture : whiteTexture_;
}

// Turns a line of points into a triangle strip that faces the eye, two vertices to each distinct
// point. `out` ends up empty when fewer than two distinct points remain, and BuildUnlit then skips
// the line.
void SceneRenderer::BuildRibbon(std::span<const Vec3> points, Vec3 eye, float startWidth,
                                float endWidth, std::vector<Vec3>& out) {
    // Repeated points carry no direction: the distinct ones go to the front of `out` first,
    // the ribbon after them, and then the front part is dropped (no second buffer).
    out.clear();
    // Each point is compared with the last one kept, so a run of tiny steps is dropped only until
    // it has moved far enough.
    for (const Vec3& q : points)
        if (out.empty() || glm::length(q - out.back()) > 1e-5f) out.push_back(q);
    const std::size_t n = out.size();
    if (n < 2) {
        out.clear();
        return;
    }
    float total = 0.0f;
    for (std::size_t k = 1; k < n; ++k) total += glm::length(out[k] - out[k - 1]);
    float along = 0.0f;
    Vec3 lastSide{0.0f};
    for (std::size_t k = 0; k < n; ++k) {
        // A copy, because the push_back calls below may move the storage. The neighbours are also
        // read before those calls; they sit in the first n places, which stay unchanged until the
        // erase.
        const Vec3 p = out[k];
        if (k > 0) along += glm::length(p - out[k - 1]);
        // From the previous point to the next, so a bend gets a side between those of its two
        // segments. The ends use their one segment.
        const Vec3 tangent = SafeNormalize(out[std::min(k + 1, n - 1)] - out[k > 0 ? k - 1 : 0]);
        Vec3 side = SafeNormalize(glm::cross(tangent, eye - p));
        // The cross product vanishes when the eye lies along the tangent. The last side fills in;
        // at the first point that is still zero, so both its vertices fall on the point itself.
        if (glm::length(side) < 0.5f) side = lastSide;  // looking straight down the line
        if (glm::length(lastSide) > 0.5f && glm::dot(side, lastSide) < 0.0f)
            side = -side;  // no twists
        lastSide = side;
        // Width follows the length travelled, not the point's index, so uneven spacing still
        // tapers evenly. From 0.2 to 0.1 over a length of 4, a point at 1 gets 0.2 - 0.1 * 0.25 =
        // 0.175.
        const float width =
            startWidth + (endWidth - startWidth) * (total > 0.0f ? along / total : 0.0f);
        out.push_back(p + side * (width * 0.5f));
        out.push_back(p - side * (width * 0.5f));
    }
    // With 3 distinct points, `out` holds 3 + 6 entries here and keeps the last 6.
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
}

// Paints the background with a single triangle that takes no vertex data from a buffer. The view's
// axes and half-angle tangents go in as uniforms. Depth testing is left off, and DrawPass turns it
// on again before the meshes.
void SceneRenderer::DrawSky() {
    glUseProgram(skyProgram_);
    SetVec3(sky_.right, view_.right);
    SetVec3(sky_.up, view_.up);
    SetVec3(sky_.forward, view_.forward);
    // Tangents of the horizontal and vertical half angles. They come from the same field of view
    // and aspect as the projection, so the sky turns in step with the meshes.
    glUniform2f(sky_.tanHalf, view_.tanHalf * view_.aspect, view_.tanHalf);
    SetVec3(sky_.zenith, view_.sky);
    SetVec3(sky_.horizon, Brighter(view_.sky, 0.55f));
    SetVec3(sky_.below, Brighter(view_.sky, 0.3f) * 0.85f);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++lastDrawCalls_;
    glDepthMask(GL_TRUE);
}

// The primitive, else the mesh asset; a mesh named by a path that does not load is drawn
// as a box in its colour.
const SceneRenderer::GpuMesh* SceneRenderer::MeshOf(const MeshRenderer& r) {
    if (r.primitive() != PrimitiveMesh::None) {
        const auto index = static_cast<std::size_t>(r.primitive());
        // The enum's value is the index, so meshes_ must be filled in the order of PrimitiveMesh.
        // A value past its end draws nothing.
        return index < meshes_.size() ? &meshes_[index] : nullptr;
    }
    if (r.meshAsset()) return AssetMesh(r.meshAsset());
    if (r.meshName().empty()) return nullptr;
    const GpuMesh* named = NamedMesh(r.meshName());
    return named ? named : &meshes_[static_cast<std::size_t>(PrimitiveMesh::Box)];
}

// What there is to draw this frame: the active mesh renderers, the lines, the first light and
// the ground's height.
void SceneRenderer::Collect(const World& world) {
    // The lists keep their storage from frame to frame. Lines, emitters and the light are held as
    // bare pointers into the world; the rest of Prepare reads them, while the drawing methods use
    // only the vertices and values built from them.
    items_.clear();
    lines_.clear();
    emitters_.clear();
    footprints_.clear();
    light_ = nullptr;
    groundY_ = 0.0f;
    // Below any real area, so even a plane scaled to nothing sets the ground. Without a plane the
    // ground stays at 0.
    float groundArea = -1.0f;
    world.ForEachObject([&](const GameObject& object) {
        if (!object.activeInHierarchy()) return;
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            const Component& c = object.GetComponentAt(i);
            if (!c.isActiveAndEnabled()) continue;
            if (const auto* r = dynamic_cast<const MeshRenderer*>(&c)) {
                const GpuMesh* mesh = MeshOf(*r);
                if (!mesh || mesh->indexCount == 0) continue;
                const Transform& t = object.transform();
                const Vec3 scale = t.lossyScale();
                // Planes and quads cast no contact shadow.
                const bool flat =
                    r->primitive() == PrimitiveMesh::Plane || r->primitive() == PrimitiveMesh::Quad;
                const Vec3 position = t.position();
                const Mat4 model = t.localToWorldMatrix();
                const Color color = r->drawColor();
                // The last field is the place in the order found. std::sort is not stable, so
                // Prepare needs it to break ties the same way each frame.
                items_.push_back({mesh, model, color, TextureNamed(r->drawTexture()),
                                  r->drawTextureOffset(), position,
                                  static_cast<std::uint32_t>(items_.size())});
                if (r->castShadows() && !flat && color.a >= 0.05f)
                    contact_shadow::Add(
                        {ShadowOwner(object), model, mesh->boundsCenter, mesh->boundsHalf},
                        footprints_);
                // The ground is the largest plane in the scene.
                if (r->primitive() == PrimitiveMesh::Plane) {
                    // Only the scale is compared: 10 x 4 gives 40 and loses to 8 x 6 with 48. The
                    // absolute value keeps a mirrored plane in the running, and on a tie the first
                    // one found stays.
                    const float area = std::abs(scale.x * scale.z);
                    if (area > groundArea) {
                        groundArea = area;
                        groundY_ = position.y;
                    }
                }
            } else if (const auto* l = dynamic_cast<const LineRenderer*>(&c)) {
                if (l->positionCount() >= 2) lines_.push_back(l);
            } else if (const auto* e = dynamic_cast<const ParticleEmitter*>(&c)) {
                if (e->system().liveCount() > 0) emitters_.push_back(e);
            } else if (const auto* d = dynamic_cast<const DirectionalLight*>(&c)) {
                if (!light_) light_ = d;
            }
        }
    });
}

// Builds all that a frame draws without drawing it, then adds it to record_, whose answer is
// returned. The order matters: Collect fills the lists, the sort fixes the order of items,
// BuildUnlit makes vertices from the lists, and only then can the results be recorded.
bool SceneRenderer::Prepare(const World& world, int width, int height) {
    record_.Begin();
    record_.Add(width);
    record_.Add(height);
    // An empty drawable is not prepared, which also keeps the aspect below from dividing by zero.
    // Submit checks this flag before it touches GL.
    prepared_ = ready_ && width > 0 && height > 0;
    if (!prepared_) return record_.Changed();
    View& v = view_;
    v.width = width;
    v.height = height;
    v.aspect = static_cast<float>(width) / static_cast<float>(height);

    const Camera* camera = Camera::Main();
    // The view used when there is no main camera.
    v.eye = {0.0f, 1.0f, -10.0f};
    v.right = vec3::Right, v.up = vec3::Up, v.forward = vec3::Forward;
    if (camera) {
        const Transform& t = camera->transform();
        // The offset shifts the eye alone; the axes stay the transform's own.
        v.eye = t.position() + camera->renderOffset();
        v.right = t.right();
        v.up = t.up();
        v.forward = t.forward();
    }
    const float nearPlane = camera ? camera->nearClipPlane() : Camera::DEFAULT_NEAR;
    const float farPlane = camera ? camera->farClipPlane() : Camera::DEFAULT_FAR;
    const float fov = camera ? camera->fieldOfView() : Camera::DEFAULT_FIELD_OF_VIEW;
    v.tanHalf = std::tan(glm::radians(fov) * 0.5f);
    v.sky = Rgb(camera ? camera->clearColor() : DEFAULT_SKY);
    v.viewProj = Projection(fov, v.aspect, nearPlane, farPlane) *
                 ViewMatrix(v.eye, v.right, v.up, v.forward);
    lastViewProj_ = v.viewProj;

    Collect(world);
    // Opaque first, transparent after (back to front); opaque grouped by mesh, texture and
    // colour so the state changes stay few. Ties keep the order found.
    const auto colorKey = [](const Color& c) { return std::make_tuple(c.r, c.g, c.b, c.a); };
    std::sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
        // The 0.999 limit must match the one in DrawPass, which turns blending on at the first
        // transparent item and leaves it on for the rest of the list.
        const bool at = a.color.a < 0.999f, bt = b.color.a < 0.999f;
        if (at != bt) return !at;
        if (at) {
            // Distance along the view direction, measured at the object's position and not at its
            // nearest face. The farther item comes first, so nearer ones blend over it.
            const float da = glm::dot(a.position - v.eye, v.forward),
                        db = glm::dot(b.position - v.eye, v.forward);
            if (da != db) return da > db;
        } else {
            // Comparing addresses has no meaning beyond putting items with the same mesh side by
            // side.
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.texture != b.texture) return a.texture < b.texture;
            if (colorKey(a.color) != colorKey(b.color))
                return colorKey(a.color) < colorKey(b.color);
        }
        return a.order < b.order;
    });
    // The shader wants the direction towards the light, so the light's own direction is negated.
    // Without a light, a fixed one from above is used, with a strength of 0.8.
    v.toLight =
        light_ ? -SafeNormalize(light_->direction()) : SafeNormalize(Vec3(0.3f, 1.0f, -0.5f));
    v.lightColor = light_ ? Rgb(light_->color()) * light_->intensity() * 0.85f : Vec3(0.8f);
    // Must come after Collect, which fills the footprints, ground height, lines and emitters it
    // reads, and before the recording, which takes in the buffer it fills.
    BuildUnlit(v.eye, v.right, v.up);

    // Everything Submit reads, in the order it reads it.
    record_.Add(v.right);
    record_.Add(v.up);
    record_.Add(v.forward);
    record_.Add(v.eye);
    record_.Add(v.tanHalf);
    record_.Add(v.sky);
    record_.Add(v.viewProj);
    record_.Add(v.toLight);
    record_.Add(v.lightColor);
    for (const Item& item : items_) {
        // The mesh goes in by address, as its identity; its contents are not looked at.
        record_.Add(reinterpret_cast<std::uintptr_t>(item.mesh));
        record_.Add(item.model);
        record_.Add(item.color);
        record_.Add(item.texture);
        record_.Add(item.uvOffset);
    }
    record_.Add(shadowVertices_);
    record_.AddAll(std::span<const float>(buffer_));
    for (const Ribbon& r : ribbons_) {
        record_.Add(r.first);
        record_.Add(r.count);
        record_.Add(r.color);
    }
    for (const Sprites& sp : sprites_) {
        record_.Add(sp.first);
        record_.Add(sp.count);
        record_.Add(sp.start);
        record_.Add(sp.end);
    }
    return record_.Changed();
}

// Projects a world point to framebuffer pixels and grows the box by it. False means that the point
// has no usable place on screen, and the box is left as it was.
bool SceneRenderer::AddPoint(Vec3 p, PixelBox& box) const {
    const Vec4 clip = view_.viewProj * Vec4(p, 1.0f);
    // Written as a negated comparison so that a w that is not a number fails too. A point at or
    // behind the eye would otherwise be mirrored by the division.
    if (!(clip.w > 1e-4f) || !std::isfinite(clip.x) || !std::isfinite(clip.y)) return false;
    // Maps -1..1 to 0..size: x / w = 0.5 at a width of 540 gives (0.25 + 0.5) * 540 = 405. Points
    // off screen land outside that range and are kept, since PixelBox::Pixels cuts them later.
    box.Add((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(view_.width),
            (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(view_.height));
    return true;
}

// The corners of the mesh's local bounds, where the model puts them.
bool SceneRenderer::AddItem(const Item& item, PixelBox& box) const {
    const Vec3 c = item.mesh->boundsCenter, h = item.mesh->boundsHalf;
    for (int k = 0; k < 8; ++k) {
        // The three bits of k pick the signs: k = 5 is +x, -y, +z.
        const Vec3 corner =
            c + Vec3((k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z);
        // While all eight corners are in front of the eye, the box round their projections holds
        // the whole mesh. One corner behind it breaks that, so the partly grown box must not be
        // used.
        if (!AddPoint(Vec3(item.model * Vec4(corner, 1.0f)), box)) return false;
    }
    return true;
}

// `first` and `count` are in vertices, not floats. The first three floats of each vertex are its
// world position, as BuildUnlit writes them.
bool SceneRenderer::AddVertices(const std::vector<float>& buffer, int first, int count,
                                PixelBox& box) const {
    for (int v = first; v < first + count; ++v) {
        const float* p = &buffer[static_cast<std::size_t>(v) * FLAT_FLOATS];
        if (!AddPoint({p[0], p[1], p[2]}, box)) return false;
    }
    return true;
}

// Compares the prepared frame with the copies Submit kept and adds the places that differ. False
// means that no set of boxes can be trusted to hold the change, so the whole frame must be drawn;
// `boxes` may be partly filled by then. It has to run before Submit, which overwrites the copies.
bool SceneRenderer::ChangedBox(PixelBoxes& boxes) const {
    if (!hasDrawn_ || !prepared_) return false;
    // Compares bytes, so 0 and -0 count as different, which costs only a redraw. It fits only
    // types without padding.
    const auto same = [](const auto& a, const auto& b) {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    };
    static_assert(sizeof(View) == 2 * sizeof(int) + 2 * sizeof(float) + 5 * sizeof(Vec3) +
                                      sizeof(Mat4) + 2 * sizeof(Vec3),
                  "View has padding: compare it field by field");
    // A changed view, light or sky touches every pixel. Changed counts mean that things no longer
    // pair up by index. The equal buffer sizes checked here also keep the later comparisons inside
    // drawnBuffer_.
    if (!same(view_, drawnView_) || items_.size() != drawnItems_.size() ||
        shadowVertices_ != drawnShadowVertices_ || buffer_.size() != drawnBuffer_.size() ||
        ribbons_.size() != drawnRibbons_.size() || sprites_.size() != drawnSprites_.size())
        return false;
    // Where a thing was and where it is go in apart: a jump draws two places, not the road
    // between them.
    PixelBox is, was;
    // The caller's argument is evaluated first and fills `is` and `was`. Here they are handed on
    // and emptied for the next pair.
    const auto both = [&](bool seen) {
        if (!seen) return false;
        boxes.Add(is);
        boxes.Add(was);
        is = was = PixelBox{};
        return true;
    };
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Paired by place in the sorted list. When two transparent items swap places, both pairs
        // differ, so the pixels where their blending changes are drawn again.
        const Item& a = items_[i];
        const Item& b = drawnItems_[i];
        if (a.mesh == b.mesh && same(a.model, b.model) && same(a.color, b.color) &&
            a.texture == b.texture && same(a.uvOffset, b.uvOffset))
            continue;
        // Both boxes are projected with the current view, which is right for the old item too
        // because the views were found equal above.
        if (!both(AddItem(a, is) && AddItem(b, was))) return false;
    }
    // A run of unlit vertices that differs adds where it was and where it is.
    const auto run = [&](int first, int count) {
        const auto from = buffer_.begin() + first * FLAT_FLOATS;
        if (std::equal(from, from + count * FLAT_FLOATS,
                       drawnBuffer_.begin() + first * FLAT_FLOATS))
            return true;
        return both(AddVertices(buffer_, first, count, is) &&
                    AddVertices(drawnBuffer_, first, count, was));
    };
    // Each disc is six vertices. Its strength is among their floats, so a disc that only fades is
    // found as well.
    for (int disc = 0; disc + 6 <= shadowVertices_; disc += 6)
        if (!run(disc, 6)) return false;
    // Ribbons and particle runs: a new colour redraws the whole run, else the run's vertices.
    const auto runs = [&](const auto& now, const auto& drawn, auto sameLook) {
        for (std::size_t i = 0; i < now.size(); ++i) {
            const auto& a = now[i];
            const auto& b = drawn[i];
            // With shifted runs, the same offset would hold vertices of different things in the
            // two buffers.
            if (a.first != b.first || a.count != b.count) return false;
            // Colours are uniforms and not part of the vertices, so comparing vertices alone would
            // miss a change of colour.
            if (!sameLook(a, b)) {
                if (!both(AddVertices(buffer_, a.first, a.count, is) &&
                          AddVertices(drawnBuffer_, b.first, b.count, was)))
                    return false;
            } else if (!run(a.first, a.count)) {
                return false;
            }
        }
        return true;
    };
    return runs(ribbons_, drawnRibbons_,
                [&](const Ribbon& a, const Ribbon& b) { return same(a.color, b.color); }) &&
           runs(sprites_, drawnSprites_, [&](const Sprites& a, const Sprites& b) {
               return same(a.start, b.start) && same(a.end, b.end);
           });
}

void SceneRenderer::Draw(const World& world, int width, int height) {
    Prepare(world, width, height);
    // No areas stands for the whole frame, whatever Prepare answered.
    Submit({});
}

// Draws what Prepare built, in full when `areas` is empty. One box of no size is something else:
// it runs a pass whose scissor lets nothing through, so the picture stays as it was.
void SceneRenderer::Submit(std::span<const PixelRect> areas) {
    record_.Keep();
    // Copies into kept storage: a steady frame allocates nothing.
    drawnView_ = view_;
    // These are the copies that the next ChangedBox compares against, index by index.
    CopyKept(drawnItems_, items_);
    CopyKept(drawnBuffer_, buffer_);
    CopyKept(drawnRibbons_, ribbons_);
    CopyKept(drawnSprites_, sprites_);
    drawnShadowVertices_ = shadowVertices_;
    // After a frame that was not prepared this is false, so ChangedBox asks for a whole frame next
    // time.
    hasDrawn_ = prepared_;
    lastMeshDraws_ = 0;
    lastLineDraws_ = 0;
    lastParticleDraws_ = 0;
    lastDrawCalls_ = 0;
    if (!prepared_) return;
    glViewport(0, 0, view_.width, view_.height);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    // An empty buffer needs no upload: there are then no discs, ribbons or sprites to read what
    // the GL buffer still holds. One upload serves the passes for all areas.
    if (!buffer_.empty())
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer_.size() * sizeof(float)),
                     buffer_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (areas.empty()) {
        DrawPass(nullptr);
        return;
    }
    FindReaches();
    // The scissor cuts glClear as well as the draws, so pixels outside the area keep the last
    // frame.
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& area : areas) {
        glScissor(area.x, area.y, area.w, area.h);
        DrawPass(&area);
    }
    // It must be off again before GlFrameTarget::CopyToWindow, whose blit it would cut.
    glDisable(GL_SCISSOR_TEST);
}

// Where each thing of the frame lands on screen, for a pass in a box to leave out what lies
// outside it: its vertices would only be shaded to be cut by the scissor.
void SceneRenderer::FindReaches() {
    // One entry is pushed for each item, known or not, so that itemReach_[i] belongs to items_[i].
    // The disc, ribbon and sprite lists below follow the same rule, and the draw methods index
    // them that way.
    itemReach_.clear();
    for (const Item& item : items_) {
        Reach r;
        // A thing that cannot be placed is marked unknown, and Meets then lets it into each pass.
        r.known = AddItem(item, r.box);
        itemReach_.push_back(r);
    }
    const auto vertices = [&](int first, int count) {
        Reach r;
        r.known = AddVertices(buffer_, first, count, r.box);
        return r;
    };
    discReach_.clear();
    for (int disc = 0; disc + 6 <= shadowVertices_; disc += 6)
        discReach_.push_back(vertices(disc, 6));
    ribbonReach_.clear();
    for (const Ribbon& r : ribbons_) ribbonReach_.push_back(vertices(r.first, r.count));
    spriteReach_.clear();
    for (const Sprites& sp : sprites_) spriteReach_.push_back(vertices(sp.first, sp.count));
}

bool SceneRenderer::Reach::Meets(const PixelRect* area) const {
    // A pixel beside the box may still hold a covered pixel centre: the margin is one.
    return !area || !known || box.Meets(*area, 1.0f);
}

// Draws the frame once, or the part inside `area` when the scissor is set to it. The order carries
// the picture: sky, solids, transparent meshes back to front, then shadows, ribbons and particles,
// which are tested against the depth the solids left.
void SceneRenderer::DrawPass(const PixelRect* area) {
    const View& v = view_;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Depth is cleared only while depth writes are on, so each step that turns them off has to
    // turn them on again before the next pass.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSky();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Closed meshes lose their back faces before they are rasterised: half the triangles.
    // Outward faces are clockwise on screen in our left-handed view; a mirrored object
    // (negative scale) turns them round. Planes and quads show from both sides.
    bool culling = false, clockwise = true;
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glUseProgram(litProgram_);
    glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
    SetVec3(lit_.toLight, v.toLight);
    SetVec3(lit_.lightColor, v.lightColor);
    SetVec3(lit_.skyAmbient, Brighter(v.sky, 0.6f) * 0.45f);
    SetVec3(lit_.groundAmbient, Vec3(0.22f, 0.2f, 0.18f));
    SetVec3(lit_.eye, v.eye);
    // From here on, these variables mirror the GL state so that only changes are sent. They must
    // start out true to it, or hold a value that forces the first item to set it, as the negative
    // colour does.
    const GpuMesh* boundMesh = nullptr;
    Color boundColor{-1.0f, -1.0f, -1.0f, -1.0f};
    std::uint32_t boundTexture = 0;
    Vec2 boundUvOffset{0.0f};
    // A uniform keeps its value in the program from the last pass, so it is set to match
    // boundUvOffset.
    glUniform2f(lit_.uvOffset, 0.0f, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    bool blending = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (area && !itemReach_[i].Meets(area)) continue;
        if (item.color.a < 0.999f && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent items are still hidden by solids in front of them, but do not hide what
            // is drawn after them.
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (item.mesh != boundMesh) {
            glBindVertexArray(item.mesh->vao);
            boundMesh = item.mesh;
            // Closedness belongs to the mesh, so culling can change only when the mesh does.
            if (item.mesh->closed != culling) {
                culling = item.mesh->closed;
                if (culling)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
            }
        }
        // A scale of (-1, 1, 1) has determinant -1 and reverses the winding on screen. It matters
        // only while culling, so an open mesh leaves the setting alone and `clockwise` still tells
        // what GL was last given.
        if (const bool cw = glm::determinant(glm::mat3(item.model)) >= 0.0f;
            culling && cw != clockwise) {
            clockwise = cw;
            glFrontFace(cw ? GL_CW : GL_CCW);
        }
        if (item.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, item.texture);
            boundTexture = item.texture;
        }
        if (item.uvOffset != boundUvOffset) {
            glUniform2f(lit_.uvOffset, item.uvOffset.x, item.uvOffset.y);
            boundUvOffset = item.uvOffset;
        }
        if (!(item.color == boundColor)) {
            glUniform4f(lit_.color, item.color.r, item.color.g, item.color.b, item.color.a);
            boundColor = item.color;
        }
        // Normals need the inverse transpose to stay perpendicular under uneven scale: stretching
        // x by 2 halves the normal's x before it is normalised.
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(lit_.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(lit_.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++lastMeshDraws_;
        ++lastDrawCalls_;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    // GL's default, for whoever draws next.
    glFrontFace(GL_CCW);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Unlit passes: contact shadows, then the lines.
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(flat_.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glBindVertexArray(dynamicVao_);
    // Each of these sets its own blending, and the disable after them ends the pass with it off.
    DrawShadows(area);
    DrawLines(area);
    DrawParticles(area);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

// The unlit vertices of the frame, in one buffer: the shadow discs first, then each line's
// ribbon.
void SceneRenderer::BuildUnlit(Vec3 eye, Vec3 right, Vec3 up) {
    buffer_.clear();
    ribbons_.clear();
    sprites_.clear();
    // A soft dark disc on the ground under each caster (ContactShadow.h). Each disc carries
    // its strength in its vertices, so they all go in one draw.
    for (const contact_shadow::Footprint& f : footprints_) {
        contact_shadow::Disc disc{};
        if (!contact_shadow::DiscOf(f, groundY_, disc)) continue;
        // Lifted a little off the ground so that the two surfaces do not fight over depth.
        const Vec3 c = disc.center + Vec3(0.0f, 0.012f, 0.0f);
        constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        constexpr int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
            buffer_.insert(buffer_.end(), {c.x + corners[k][0] * disc.radius, c.y,
                                           c.z + corners[k][1] * disc.radius, corners[k][0],
                                           corners[k][1], disc.strength});
        }
    }
    // Taken before anything else is added, so it counts disc vertices only: 3 discs give 108
    // floats and 18 vertices.
    shadowVertices_ = static_cast<int>(buffer_.size() / FLAT_FLOATS);

    for (const LineRenderer* line : lines_) {
        std::span<const Vec3> points = line->positions();
        if (!line->useWorldSpace()) {
            const Transform& t = line->transform();
            points_.clear();
            for (const Vec3& p : line->positions()) points_.push_back(t.TransformPoint(p));
            // The span now points into points_, which the next local-space line clears, so the
            // ribbon is built at once.
            points = points_;
        }
        BuildRibbon(points, eye, line->startWidth(), line->endWidth(), ribbon_);
        if (ribbon_.empty()) continue;
        // The start is noted before the vertices are appended.
        ribbons_.push_back({static_cast<int>(buffer_.size() / FLAT_FLOATS),
                            static_cast<int>(ribbon_.size()), line->color()});
        // BuildRibbon puts out the plus side and then the minus side of each point, so even and
        // odd tell which edge a vertex is on.
        for (std::size_t k = 0; k < ribbon_.size(); ++k)
            buffer_.insert(buffer_.end(), {ribbon_[k].x, ribbon_[k].y, ribbon_[k].z, 0.0f,
                                           (k % 2 == 0) ? 1.0f : -1.0f, 1.0f});
    }

    // Each live particle as a quad facing the camera (two triangles), its corner and its age
    // over its life in the vertex, so the shader shades every particle of an emitter at once.
    for (const ParticleEmitter* e : emitters_) {
        const ParticleSystem& s = e->system();
        const float life = s.settings().lifetime;
        const int first = static_cast<int>(buffer_.size() / FLAT_FLOATS);
        for (int i = 0; i < s.liveCount(); ++i) {
            const Particle& p = s.particle(i);
            const float half = 0.5f * s.SizeAt(p.age);
            // Particles of no size add no vertices, so the count below is taken from the buffer
            // and not from liveCount.
            if (half <= 0.0f) continue;
            // An age of 0.5 in a life of 2 gives 0.25. A lifetime of zero counts as fully aged
            // instead of dividing by it.
            const float t = life > 0.0f ? std::clamp(p.age / life, 0.0f, 1.0f) : 1.0f;
            const Vec3 r = right * half, u = up * half;
            constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            constexpr int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k : order) {
                const Vec3 v = p.position + r * corners[k][0] + u * corners[k][1];
                buffer_.insert(buffer_.end(), {v.x, v.y, v.z, corners[k][0], corners[k][1], t});
            }
        }
        const int count = static_cast<int>(buffer_.size() / FLAT_FLOATS) - first;
        if (count > 0)
            sprites_.push_back({first, count, s.settings().startColor, s.settings().endColor});
    }
}

void SceneRenderer::DrawShadows(const PixelRect* area) {
    if (shadowVertices_ == 0) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the discs slightly towards the eye in depth, besides their small lift, so that the
    // ground does not swallow them at a distance.
    glPolygonOffset(-1.0f, -1.0f);
    glUniform1i(flat_.mode, 1);
    glUniform4f(flat_.color, 0.05f, 0.06f, 0.1f, 1.0f);
    // In a box, each unbroken run of discs that reach it goes in one draw.
    const int discs = shadowVertices_ / 6;
    // If discs 0, 1 and 3 of 4 reach the area, this draws 12 vertices from 0 and then 6 from 18.
    // Without an area the first run takes them all in one draw.
    for (int first = 0; first < discs;) {
        if (area && !discReach_[static_cast<std::size_t>(first)].Meets(area)) {
            ++first;
            continue;
        }
        int end = first + 1;
        while (end < discs && (!area || discReach_[static_cast<std::size_t>(end)].Meets(area)))
            ++end;
        glDrawArrays(GL_TRIANGLES, first * 6, (end - first) * 6);
        ++lastDrawCalls_;
        first = end;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

// Lines: ribbons facing the camera, drawn after the solids so depth hides what is behind
// them; the rope stays visible against the sky and the ground alike.
void SceneRenderer::DrawLines(const PixelRect* area) {
    glUniform1i(flat_.mode, 0);
    for (std::size_t i = 0; i < ribbons_.size(); ++i) {
        const Ribbon& r = ribbons_[i];
        if (area && !ribbonReach_[i].Meets(area)) continue;
        // Set for each ribbon, because the shadows leave blending on and the ribbon before may
        // have been of the other kind.
        if (r.color.a < 0.999f) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glUniform4f(flat_.color, r.color.r, r.color.g, r.color.b, r.color.a);
        // One draw to a ribbon: in a joined strip, the end of one would be linked to the start of
        // the next by stray triangles.
        glDrawArrays(GL_TRIANGLE_STRIP, r.first, r.count);
        ++lastLineDraws_;
        ++lastDrawCalls_;
    }
}

// Particles: soft round sprites, one draw per emitter, blended over what is drawn and kept out
// of the depth buffer so they never cut holes in each other.
void SceneRenderer::DrawParticles(const PixelRect* area) {
    if (sprites_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUniform1i(flat_.mode, 2);
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const Sprites& sp = sprites_[i];
        if (area && !spriteReach_[i].Meets(area)) continue;
        // Both colours go in once for the run; each vertex carries its particle's age for the
        // shader to work with.
        glUniform4f(flat_.color, sp.start.r, sp.start.g, sp.start.b, sp.start.a);
        glUniform4f(flat_.colorEnd, sp.end.r, sp.end.g, sp.end.b, sp.end.a);
        glDrawArrays(GL_TRIANGLES, sp.first, sp.count);
        ++lastParticleDraws_;
        ++lastDrawCalls_;
    }
    // On again, or the next pass could not clear its depth.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
