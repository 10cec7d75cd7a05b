#pragma once
// Transform: where an object is, and its place in the hierarchy. Every game object owns
// exactly one. Getters read like fields; setters are Set*.
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // Re-parents (nullptr: to the root). With worldPositionStays the world position,
    // rotation and scale are kept; otherwise the local values are. Refuses cycles.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    // Room for `count` children, for a loader that knows how many will come.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    Transform* GetChild(std::size_t index) const;
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Local pose (relative to the parent).
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 euler) { SetLocalRotation(FromEuler(euler)); }

    // World pose.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(Vec3 euler) { SetRotation(FromEuler(euler)); }
    // World scale, exact unless a rotated parent scales unevenly (then no single vector is).
    Vec3 lossyScale() const;

    // World axes of the object.
    Vec3 forward() const { return rotation() * vec3::Forward; }
    Vec3 right() const { return rotation() * vec3::Right; }
    Vec3 up() const { return rotation() * vec3::Up; }
    // Turns the object so forward points along dir (up kept as close to world up as it can).
    void SetForward(Vec3 dir) { SetRotation(LookRotation(dir, vec3::Up)); }

    // Movement.
    void Translate(Vec3 delta, Space space = Space::Self);
    // Turns by Euler angles (Z, then X, then Y) about the object's own axes or the world's.
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    // Turns the object by `degrees` about a world axis through a world point: its position
    // swings round the point and its rotation turns with it.
    void RotateAround(Vec3 worldPoint, Vec3 axis, float degrees);
    void LookAt(Vec3 worldPoint, Vec3 worldUp = vec3::Up);
    void LookAt(const Transform& target, Vec3 worldUp = vec3::Up) {
        LookAt(target.position(), worldUp);
    }

    // Conversions.
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return Inverse(rotation()) * d; }

private:
    friend class GameObject;
    friend class World;
    Mat4 LocalMatrix() const;
    void Detach();  // leaves the parent's child list, no pose change, no activity refresh

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
};

}  // namespace engine
