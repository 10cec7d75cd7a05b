/*
 * Keeps an object's pose relative to its parent and derives world values by walking up the parent
 * chain on each call, with nothing cached. World setters go the other way: they take the parent's
 * pose out of the requested value and store the local remainder, so moving a parent carries its
 * children along. Hierarchy edits work on the parent's ordered child list, and re-parenting goes
 * through the world before the pose is restored.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// A zero divisor gives 0 on that axis, so a parent flattened to zero scale yields no infinities.
Vec3 SafeDivide(Vec3 a, Vec3 b) {
    auto div = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
}  // namespace

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::Detach() {
    if (!parent_) return;
    // Searched from the back: a tree torn down leaves its children last first, so each is found
    // at once rather than after all its siblings.
    auto& siblings = parent_->children_;
    // base() of a reverse iterator points one past the found element, hence the - 1. This relies
    // on the parent's list holding this transform whenever parent_ is set.
    siblings.erase(std::find(siblings.rbegin(), siblings.rend(), this).base() - 1);
    parent_ = nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf counts the transform itself, so parenting to itself is refused too.
    if (parent && parent->IsChildOf(*this)) {
        ENGINE_ASSERT(false, "cannot parent '" + owner_->name() + "' under its own descendant '" +
                                 parent->owner_->name() + "'");
        return;
    }
    // Read before Reparent, because these getters walk the parent chain, which is about to change.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    owner_->world().Reparent(*owner_, parent);
    if (!worldPositionStays) return;
    if (parent_) {
        localRotation_ = glm::normalize(Inverse(parent_->rotation()) * rot);
        // World scale 6 under a parent of world scale 2 is stored as 3.
        localScale_ = SafeDivide(scale, parent_->lossyScale());
    } else {
        localRotation_ = rot;
        localScale_ = scale;
    }
    SetPosition(pos);
}

Transform* Transform::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Each step takes the first child with a matching name and never backtracks: with two children
// "a", "a/b" looks only in the first. An empty path gives nullptr, not this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* c : t->children_) {
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t == this ? nullptr : t);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const int last = static_cast<int>(s.size()) - 1;
    // The upper bound is at least 0, since a parented transform is itself in the list.
    const int to = std::clamp(index, 0, last);
    const int from = GetSiblingIndex();
    if (from == to) return;
    s.erase(s.begin() + from);
    // The index is the final place, counted after removal: moving A to 2 in A B C D leaves B C D,
    // then gives B C A D.
    s.insert(s.begin() + to, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
}

// Scale applies to a point first, then rotation, then translation.
Mat4 Transform::LocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorldMatrix() const {
    return parent_ ? parent_->localToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

// Only the parent's matrix matters here; the object's own rotation and scale do not move its
// origin.
Vec3 Transform::position() const {
    return parent_ ? Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1.0f))
                   : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)) : p;
}

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(Quat q) {
    q = glm::normalize(q);
    // Chosen so that parent rotation times local rotation gives q again.
    localRotation_ = parent_ ? glm::normalize(Inverse(parent_->rotation()) * q) : q;
}

Vec3 Transform::lossyScale() const {
    // Exact when every rotated ancestor scales uniformly; otherwise the closest axis scales.
    if (!parent_) return localScale_;
    const Mat4 m = localToWorldMatrix();
    const Quat r = rotation();
    // Undoing the world rotation leaves the scale on the diagonal: 2 on the parent and 3 here
    // reads as 6.
    const glm::mat3 unrotated = glm::mat3_cast(Inverse(r)) * glm::mat3(m);
    return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

// A Self delta is turned but not scaled, so its length is in world units even under a scaled
// parent.
void Transform::Translate(Vec3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    const Quat turn = FromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * turn);
    else
        SetRotation(turn * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    const Quat turn = AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * turn);
    else
        SetRotation(turn * rotation());
}

void Transform::RotateAround(Vec3 worldPoint, Vec3 axis, float degrees) {
    const Quat turn = AngleAxis(degrees, axis);
    // With the point at x = 1 and the object at x = 3, a half turn about Y puts it at x = -1.
    SetPosition(worldPoint + turn * (position() - worldPoint));
    SetRotation(turn * rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    const Vec3 dir = worldPoint - position();
    // The length is squared, so the cutoff is a distance of 1e-6.
    if (glm::dot(dir, dir) < 1e-12f) return;  // looking at itself: keep the rotation
    SetRotation(LookRotation(dir, worldUp));
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

}  // namespace engine
