#pragma once
// One segment of a jointed physics rope. The scene's events call Break (telling whoever
// listens) and SetSwingOnBreak (letting the segment swing wide once the rope has broken).
#include <functional>

#include "engine/physics/Joint.h"
#include "engine/scene/Component.h"

namespace game {

class RopeSegment : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float BROKEN_SWING_LIMIT = 140.0f;  // degrees, both swing axes

    RopeSegment() = default;
    // A copy has no listener: the callback belongs to whoever joined the original.
    RopeSegment(const RopeSegment& other) : Component(other) {}

    std::function<void()> OnBreak;

    void Awake() override;
    void Break();
    void SetSwingOnBreak();

private:
    engine::Ref<engine::CharacterJoint> joint;  // the segment's own, taken when created
};

}  // namespace game
