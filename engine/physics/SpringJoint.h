#pragma once
// SpringJoint: keeps a point of this object's body between a minimum and a maximum distance
// from a point of another body (or of the world). Inside the range it does nothing; beyond it
// a spring pulls (or, below the minimum, pushes) with damping on the speed along the line,
// and past a small slack over the maximum the stretch is cut back outright, so the rope can
// never run away however hard it is yanked. One fastened from further away is reeled in
// to that stop over a few ticks. Goes on the object with the Rigidbody.
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/NotCopied.h"

namespace engine {

class PhysicsWorld;

// What the physics world keeps on a spring while it is in the simulation, which a copy never
// takes (it joins on its own).
struct SpringJointRunState {
    PhysicsWorld* physics_ = nullptr;
    std::int32_t slot_ = -1;
    float reel_ = -1.0f;  // where the hard stop stands now; below 0 until the first tick
};

class SpringJoint final : public Component, private NotCopied<SpringJointRunState> {
public:
    static void DeclareType(ComponentType& type);
    SpringJoint() = default;
    SpringJoint(const SpringJoint&) = default;
    ~SpringJoint() override;

    // None (never set): the joint holds on to the world at connectedAnchor. Once the connected
    // body is destroyed, or while it is hidden, the joint holds nothing.
    Ref<Rigidbody> connectedBody() const { return connectedBody_; }
    void SetConnectedBody(Ref<Rigidbody> body) {
        connectedBody_ = body;
        connectedSet_ = !body.IsNone();
    }
    // Point on this body, in the object's local space.
    Vec3 anchor() const { return anchor_; }
    void SetAnchor(Vec3 anchor) { anchor_ = anchor; }
    // A world point without a connected body, else a point in the connected object's space.
    Vec3 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vec3 anchor) { connectedAnchor_ = anchor; }
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float d) { minDistance_ = d > 0.0f ? d : 0.0f; }
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d) { maxDistance_ = d > 0.0f ? d : 0.0f; }
    // Newtons per metre out of range, and newton-seconds per metre of speed along the line.
    float spring() const { return spring_; }
    void SetSpring(float k) { spring_ = k > 0.0f ? k : 0.0f; }
    float damper() const { return damper_; }
    void SetDamper(float c) { damper_ = c > 0.0f ? c : 0.0f; }
    // Makes this body act heavier (> 1) or lighter towards the joint.
    float massScale() const { return massScale_; }
    void SetMassScale(float s) { massScale_ = s > 1e-4f ? s : 1e-4f; }

    // Distance between the two anchors now (0 when the joint has nothing to act on).
    float currentDistance() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // How far past the maximum the joint may stretch before it is cut back outright.
    static float Slack(float maxDistance) { return 0.05f + 0.1f * maxDistance; }
    // A joint fastened with its anchors further apart than that is not cut back in one tick
    // (a body jumping metres in a frame): its stop starts where the anchors are and closes in
    // at this speed, metres a second, until it stands at the maximum plus the slack.
    static constexpr float REEL_SPEED = 8.0f;

private:
    friend class PhysicsWorld;
    void Leave();
    void Apply(float dt);  // before each simulation tick

    Ref<Rigidbody> connectedBody_;
    bool connectedSet_ = false;
    Vec3 anchor_{0.0f};
    Vec3 connectedAnchor_{0.0f};
    float minDistance_ = 0.0f;
    float maxDistance_ = 0.0f;
    float spring_ = 10.0f;
    float damper_ = 0.2f;
    float massScale_ = 1.0f;
};

}  // namespace engine
