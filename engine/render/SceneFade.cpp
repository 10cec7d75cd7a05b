/*
 * Turns scene activations into the opacity of a black overlay: Start arms the fade, Update moves
 * its clock once a frame, and alpha only reads the result.
 */
#include "engine/render/SceneFade.h"

#include <algorithm>

#include "engine/scene/SceneManager.h"

namespace engine {

SceneFade::SceneFade(SceneManager& scenes)
    : scenes_(&scenes), opening_(scenes.activeSceneName().empty()) {
    scenes.onSceneActivated.Join(
        [this](const std::string&) {
            if (opening_)
                opening_ = false;
            else
                Start();
        },
        this);
}

SceneFade::~SceneFade() {
    if (scenes_) scenes_->onSceneActivated.LeaveAll(this);
}

void SceneFade::Start() {
    active_ = true;
    fresh_ = true;
    elapsed_ = 0.0;
}

void SceneFade::Update(double unscaledDelta) {
    if (!active_) return;
    if (fresh_) {
        fresh_ = false;
        return;
    }
    elapsed_ += std::max(0.0, unscaledDelta);
    if (elapsed_ >= FADE_SECONDS) active_ = false;
}

float SceneFade::alpha() const {
    if (!active_) return 0.0f;
    const double t = std::clamp(elapsed_ / FADE_SECONDS, 0.0, 1.0);
    // Smoothstep turned upside down: a quarter of the way through, t = 0.25 gives 1 - 0.0625 * 2.5
    // = 0.84375.
    return static_cast<float>(1.0 - t * t * (3.0 - 2.0 * t));
}

}  // namespace engine
