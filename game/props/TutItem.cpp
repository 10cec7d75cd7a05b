/*
 * Update counts timeBlink_ down and starts Blink at zero; Blink sets the countdown again when it
 * finishes, so the two take turns through that one field.
 */
#include "game/props/TutItem.h"

#include "engine/base/Log.h"
#include "engine/input/Pointer.h"
#include "engine/scene/World.h"

namespace game {

void TutItem::DeclareType(engine::ComponentType& t) {
    t.SetName("TutItem");
    t.AddField("meshRender", &TutItem::meshRender);
    t.AddField("colorBlink", &TutItem::colorBlink);
}

void TutItem::Start() {
    if (engine::MeshRenderer* render = meshRender.Get()) {
        mat_ = &render->material();
        ownColor_ = mat_->color();
    } else {
        engine::Log::Error("props", "TutItem on '" + gameObject().name() +
                                        "': meshRender is not set, so the hint never blinks");
    }
}

void TutItem::Update() {
    if (world().Service<engine::Pointer>().isHeld()) {
        timeBlink_ = BLINK_WAIT;
        return;
    }
    // Zero covers both idle and blinking, so no second routine starts in either state.
    if (timeBlink_ <= 0.0f) return;
    timeBlink_ -= world().time().deltaTime();
    if (timeBlink_ > 0.0f) return;
    timeBlink_ = 0.0f;
    StartRoutine(Blink());
}

engine::Routine TutItem::Blink() {
    for (int i = 0; i < BLINKS; ++i) {
        if (mat_) mat_->SetColor(colorBlink);
        co_await engine::WaitForSeconds{BLINK_STEP};
        if (mat_) mat_->SetColor(ownColor_);
        co_await engine::WaitForSeconds{BLINK_STEP};
    }
    // A run lasts 3 * 2 * 0.2 = 1.2 s, shorter than the 5 s wait, so a touch during it cannot
    // start an overlapping run.
    timeBlink_ = BLINK_WAIT;
}

}  // namespace game
