/*
 * Shakes the main camera by giving it a new random render offset in each LateUpdate while left_,
 * the time remaining, is above zero. Play() picks the camera and fills left_. Stop() zeroes the
 * offset and lets go of the camera, whether a shake runs out, is disabled or starts again.
 */
#include "engine/render/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"

namespace engine {

void CameraShake::DeclareType(ComponentType& t) {
    t.SetName("CameraShake");
    t.AddField("duration", &CameraShake::duration);
    t.AddField("amplitude", &CameraShake::amplitude);
    t.AddField("playOnAwake", &CameraShake::playOnAwake);
    t.AddOperation("Play", &CameraShake::Play);
    t.AddOperation("Stop", &CameraShake::Stop);
}

Vec3 CameraShake::OffsetAt(float elapsed, float duration, float amplitude, Vec3 dir) {
    if (duration <= 0.0f || elapsed >= duration || elapsed < 0.0f) return Vec3(0.0f);
    const float fall = 1.0f - elapsed / duration;
    // Halfway through the default 0.3 seconds fall is 0.5, so an amplitude of 0.12 is down to 0.12
    // * 0.25 = 0.03.
    return dir * (amplitude * fall * fall);
}

void CameraShake::OnEnable() {
    if (playOnAwake) Play();
}

void CameraShake::Play() {
    if (duration <= 0.0f) return;
    // Tested before Stop() zeroes left_: a Play() during a shake carries on the same run of draws
    // instead of repeating it.
    if (left_.get() <= 0.0f) random_.Seed(Random::Global().seed() ^ 0x5ba7e5ULL);
    Stop();  // a camera shaken before goes back first
    camera_ = Ref<Camera>(Camera::Main());
    left_ = duration;
}

void CameraShake::Stop() {
    if (Camera* c = camera_.Get()) c->SetRenderOffset(Vec3(0.0f));
    camera_ = Ref<Camera>();
    left_ = 0.0f;
}

void CameraShake::LateUpdate() {
    if (left_.get() <= 0.0f) return;
    left_ = left_.get() - world().time().unscaledDeltaTime();
    Camera* c = camera_.Get();
    if (!c || left_.get() <= 0.0f) {
        Stop();
        return;
    }
    Random& r = random_;
    const Vec3 dir(r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f), r.Range(-0.3f, 0.3f));
    c->SetRenderOffset(OffsetAt(duration - left_.get(), duration, amplitude, dir));
}

}  // namespace engine
