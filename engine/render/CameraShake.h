#pragma once
// CameraShake: a short jolt of the main camera's view (a blast). For `duration` seconds of
// unscaled time the view is drawn from a random offset up to `amplitude` metres, decaying to
// nothing; the offset is the camera's render offset only (Camera::renderOffset), so the
// camera's transform and whatever reads it never move, and the view is exactly back in place
// after. With `playOnAwake` (the default) it shakes whenever it becomes enabled; Play() shakes
// again from full strength. Its draws come from its own generator, seeded from the engine
// generator's seed, so the game's stream of chance is untouched.
#include "engine/base/Random.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Handle.h"
#include "engine/scene/NotCopied.h"

namespace engine {

class CameraShake : public Component {
public:
    static void DeclareType(ComponentType& t);

    float duration = 0.3f;
    float amplitude = 0.12f;
    bool playOnAwake = true;

    void Play();
    void Stop();
    bool isShaking() const { return left_.get() > 0.0f; }

    // The offset `elapsed` seconds into a shake, for a unit random direction `dir`: amplitude
    // times (1 - elapsed / duration)^2, zero from `duration` on.
    static Vec3 OffsetAt(float elapsed, float duration, float amplitude, Vec3 dir);

    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void LateUpdate() override;

private:
    NotCopied<float> left_;
    NotCopied<Random> random_;
    NotCopied<Ref<Camera>> camera_;
};

}  // namespace engine
