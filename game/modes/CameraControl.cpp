/*
 * Places the camera relative to a target in two ways: tweens carry it to a new mode's place and
 * pitch, and LateUpdate follows the target between them. The transition flag keeps the two apart,
 * since both write the position; a tween's completion clears it. Falling overrides both with an
 * orbit, and the debug marks show the point being followed.
 */
#include "game/modes/CameraControl.h"

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

namespace game {

void CameraControl::DeclareType(engine::ComponentType& t) {
    t.SetName("CameraControl");
    t.AddField("target", &CameraControl::target);
    t.AddField("playingMode", &CameraControl::playingMode);
    t.AddField("loseMode", &CameraControl::loseMode);
    t.AddField("currentCamMode", &CameraControl::currentCamMode);
    t.AddField("durationChangeMode", &CameraControl::durationChangeMode);
    t.AddField("confetti", &CameraControl::confetti);
    t.AddField("isFalling", &CameraControl::isFalling);
    t.AddField("isFire", &CameraControl::isFire);
    t.AddField("mCamera", &CameraControl::mCamera);
    t.AddField("originFOV", &CameraControl::originFOV);
    t.AddField("isAutoFollow", &CameraControl::isAutoFollow);
    t.AddField("CamRunAround", &CameraControl::CamRunAround);
    t.AddField("needChangeBody", &CameraControl::needChangeBody);
    t.AddOperation("Victory", &CameraControl::Victory);
    t.AddOperation("OnChangeBody", &CameraControl::OnChangeBody);
}

void CameraControl::Awake() {
    ClaimInstance(*this);
}

void CameraControl::Start() {
    ChangeModeCam(playingMode, false);
}

// Without a target the goal is the camera's own position, so a move there goes nowhere. For a
// target at (2, 1, 0), height 5 and distance 10 the goal is (2, 6, -10); with keepOwnX and a freeX
// mode, x stays the camera's.
engine::Vec3 CameraControl::Goal(const CameraModeInfo& mode, bool keepOwnX) const {
    const engine::Vec3 here = transform().position();
    const engine::GameObject* t = target.Get();
    if (!t) return here;
    const engine::Vec3 p = t->transform().position();
    return {keepOwnX && mode.freeX ? here.x : p.x, p.y + mode.height, p.z - mode.distance};
}

void CameraControl::TweenTo(engine::Vec3 place, float pitch, std::function<void()> done) {
    engine::Tweener& tweens = world().Service<engine::Tweener>();
    // Only the move carries the callback; the turn runs beside it for the same duration.
    tweens.Move(gameObject(), place, durationChangeMode).OnComplete(std::move(done));
    tweens.Rotate(gameObject(), {pitch, 0.0f, 0.0f}, durationChangeMode);
}

void CameraControl::ChangeModeCam(std::optional<CameraModeInfo> _mode, bool /*isRevive*/) {
    ChangeModeCam(std::move(_mode), std::function<void()>());
}

void CameraControl::ChangeModeCam(std::optional<CameraModeInfo> _mode,
                                  std::function<void()> _callback) {
    currentCamMode = std::move(_mode);
    isTransition_ = true;
    // An empty mode ends here: no tween starts, the callback is not called, and LateUpdate has
    // nothing to follow.
    if (!currentCamMode) return;
    const engine::Vec3 goal = Goal(*currentCamMode, true);
    // An earlier change's tweens stop where they are and never run their callbacks.
    world().Service<engine::Tweener>().Kill(gameObject());
    // The tween may outlive the camera, so its completion goes through a reference that can come
    // back null.
    const engine::Ref<CameraControl> self(this);
    TweenTo(goal, currentCamMode->angle, [self, callback = std::move(_callback)] {
        CameraControl* c = self.Get();
        if (!c) return;
        // Cleared before the callback, because the callback may start another mode change, whose
        // own flag must stay set.
        c->isTransition_ = false;
        if (callback) callback();
    });
}

void CameraControl::Victory() {
    if (engine::GameObject* c = confetti.Get()) c->SetActive(true);
    isTransition_ = true;
    // A mode that does not follow leaves the flag set, so LateUpdate holds the camera still until
    // a later mode change completes.
    if (!currentCamMode || !currentCamMode->isFollow) return;
    const engine::Ref<CameraControl> self(this);
    // Passing false ignores freeX, so the victory move centres the target sideways.
    TweenTo(Goal(*currentCamMode, false), currentCamMode->angle, [self] {
        if (CameraControl* c = self.Get()) c->isTransition_ = false;
    });
}

void CameraControl::OnChangeBody(engine::GameObject* go) {
    if (needChangeBody) target = go;
}

void CameraControl::LateUpdate() {
    const engine::GameObject* t = target.Get();
    if (!t) return;
    engine::Transform& me = transform();
    const engine::Vec3 p = t->transform().position();
    // Tested before the mode and the transition flag, so the orbit runs even with no mode or
    // during a tween.
    if (isFalling) {
        me.LookAt(p);
        me.RotateAround(p, engine::vec3::Up, ORBIT_DEGREES_PER_SECOND * world().time().deltaTime());
        return;
    }
    if (!currentCamMode || isTransition_) return;
    if (isAutoFollow) {
        const engine::Vec3 here = me.position();
        // Covers a fixed fraction of the remaining gap each frame, so the camera slows as it
        // closes in: a fraction of 0.1 would turn a gap of 10 into 9, then 8.1.
        me.SetPosition(here + (Goal(*currentCamMode, true) - here) * EASE_PER_FRAME);
    } else if (CamRunAround) {
        me.SetPosition(RigidPlace(p, *currentCamMode));
    }
}

// Unlike Goal, this takes x from the target plus the mode's side offset and pays no heed to freeX:
// target x 2 with camPos.x 1 gives 3.
engine::Vec3 CameraControl::RigidPlace(engine::Vec3 p, const CameraModeInfo& mode) {
    return {p.x + mode.camPos.x, p.y + mode.height, p.z - mode.distance};
}

std::optional<engine::Vec3> CameraControl::FollowPoint() const {
    const engine::GameObject* t = target.Get();
    if (!t || !currentCamMode) return std::nullopt;
    // Must match LateUpdate's choice, where isAutoFollow wins over CamRunAround, or the marks
    // would show the wrong point.
    if (CamRunAround && !isAutoFollow)
        return RigidPlace(t->transform().position(), *currentCamMode);
    return Goal(*currentCamMode, true);
}

void CameraControl::AddDebugMarks(std::vector<engine::DebugLine>& out) const {
    const engine::GameObject* t = target.Get();
    if (!t) return;
    const engine::Vec3 p = t->transform().position();
    const engine::Color targetColor{1.0f, 0.9f, 0.1f, 1.0f}, followColor{0.2f, 0.9f, 1.0f, 1.0f};
    engine::AddDebugCross(out, p, 0.6f, targetColor);
    if (const std::optional<engine::Vec3> follow = FollowPoint()) {
        engine::AddDebugCross(out, *follow, 0.4f, followColor);
        out.push_back({*follow, p, followColor});
    }
}

}  // namespace game
