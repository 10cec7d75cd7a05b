#pragma once
// One segment of a jointed physics rope. The scene's events call Break (telling whoever
// listens) and SetSwingOnBreak (letting the segment swing wide once the rope has broken).
#include <functional>

#include "engine/physics/Joint.h"
#include "engine/scene/Component.h"
#include "engine/scene/NotCopied.h"

namespace game {

class RopeSegment : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float BROKEN_SWING_LIMIT = 140.0f;  // degrees, both swing axes

    // A copy has no listener: the callback belongs to whoever joined the original.
    engine::NotCopied<std::function<void()>> OnBreak;

    void Awake() override;
    void Break();
    void SetSwingOnBreak();

private:
    engine::NotCopied<engine::Ref<engine::CharacterJoint>> joint;  // its own, taken when created
};

}  // namespace game
