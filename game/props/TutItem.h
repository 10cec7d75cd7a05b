#pragma once
// A tutorial hint on an object: once the player has touched the screen and then left it alone
// for BLINK_WAIT seconds, the object blinks three times (BLINK_STEP in colorBlink, BLINK_STEP
// in its own colour) to point at itself, and again after every further wait for as long as
// nothing is touched. A touch during the wait starts it again.
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Routine.h"

namespace game {

class TutItem : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float BLINK_WAIT = 5.0f;
    static constexpr float BLINK_STEP = 0.2f;
    static constexpr int BLINKS = 3;

    engine::Ref<engine::MeshRenderer> meshRender;
    engine::Color colorBlink{1.0f, 1.0f, 1.0f, 1.0f};

    void Start() override;
    void Update() override;

    // Run-time: seconds left before the next blink; 0 while idle or blinking.
    float timeBlink() const { return timeBlink_; }

private:
    engine::Material* mat_ = nullptr;  // meshRender's own copy, so other users keep theirs
    // The colour between blinks: the object's own (our models are coloured by their
    // material, so a white "off" would bleach them).
    engine::Color ownColor_{1.0f, 1.0f, 1.0f, 1.0f};
    // Starts at 0, so no hint blinks before the first touch.
    float timeBlink_ = 0.0f;

    engine::Routine Blink();
};

}  // namespace game
