#pragma once
// The level camera. It frames a target from a camera mode (height, distance, pitch): a mode
// change tweens it there, and after every frame's updates it keeps up with the target by an
// orbit (a falling target), an eased follow or a rigid follow, in that order of precedence.
// While a mode change or the victory move runs, the follows wait. One per level scene.
#include <functional>
#include <optional>
#include <vector>

#include "engine/render/DebugMarks.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/core/SingleInstance.h"
#include "game/modes/CameraModeInfo.h"

namespace game {

class CameraControl : public engine::Component,
                      public SingleInstance<CameraControl>,
                      public engine::DebugMarks {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float ORBIT_DEGREES_PER_SECOND = -20.0f;  // about the world vertical
    static constexpr float EASE_PER_FRAME = 0.1f;  // a fixed share a frame, not per second
    static constexpr float DEFAULT_FOV = 61.5f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> target;
    CameraModeInfo playingMode;  // applied before the first frame
    CameraModeInfo loseMode;
    std::optional<CameraModeInfo> currentCamMode;  // the mode in force; none pauses the follows
    float durationChangeMode = 1.0f;
    engine::Ref<engine::GameObject> confetti;  // shown at the victory move
    bool isFalling = false;                    // orbit
    bool isFire = false;                       // not read
    engine::Ref<engine::GameObject> mCamera;   // not read
    float originFOV = DEFAULT_FOV;             // not read
    bool isAutoFollow = false;                 // eased follow
    bool CamRunAround = false;                 // rigid follow
    bool needChangeBody = true;                // OnChangeBody retargets the camera

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // Tweens the camera to the mode's place and pitch over durationChangeMode; the follows
    // wait until the move completes. No mode stops there and leaves them waiting until the
    // next change. A change kills the tweens of an earlier one, which never complete.
    // `isRevive` changes nothing.
    void ChangeModeCam(std::optional<CameraModeInfo> _mode, bool isRevive);
    // The same change; `_callback` runs once when the move completes (not if it is killed).
    void ChangeModeCam(std::optional<CameraModeInfo> _mode, std::function<void()> _callback);
    // Shows the confetti and, when the mode follows, frames the target (always with its x).
    void Victory();
    void OnChangeBody(engine::GameObject* go);

    bool isTransition() const { return isTransition_; }

    // Where the camera is heading: the rigid follow's place when it is on, else the mode's
    // goal (the eased follow's and a mode change's). None without a target or a mode.
    std::optional<engine::Vec3> FollowPoint() const;
    // The debug view's marks: the target, the follow point and a line between them.
    void AddDebugMarks(std::vector<engine::DebugLine>& out) const override;

private:
    // Where the mode puts the camera: above and behind the target, at the target's x unless
    // the mode keeps the camera's own (and `keepOwnX` allows it). With no target, here.
    engine::Vec3 Goal(const CameraModeInfo& mode, bool keepOwnX) const;
    // The rigid follow's place: the target moved by the mode's offsets.
    static engine::Vec3 RigidPlace(engine::Vec3 target, const CameraModeInfo& mode);
    // The move and the pitch tween of a mode change or the victory move.
    void TweenTo(engine::Vec3 place, float pitch, std::function<void()> done);

    bool isTransition_ = false;
};

}  // namespace game
