#pragma once
// SceneFade: the window's fade-in over a new scene. Each activation of a scene that replaces
// another (SceneManager's onSceneActivated) starts it; the first scene of a manager that had
// none active yet (the one the window opens on) shows at once, with the window. A start: the new
// scene's first frame is drawn under full black, and the black clears over FADE_SECONDS of unscaled
// time (smoothstep), so a paused game still clears. It is drawn over the frame only; it never
// delays or changes a scene change, and the headless harness has none. State only, free of GL, so
// tests can drive it; the UI renderer draws a full-screen black rectangle of alpha() over the UI,
// under an ad's overlay.
#include "engine/base/Event.h"

namespace engine {

class SceneManager;

class SceneFade {
public:
    static constexpr double FADE_SECONDS = 0.25;

    SceneFade() = default;
    // Starts the fade on each of the manager's activations from now on, until destroyed; when
    // the manager has no active scene yet, its first activation is let through unfaded.
    explicit SceneFade(SceneManager& scenes);
    ~SceneFade();
    SceneFade(const SceneFade&) = delete;
    SceneFade& operator=(const SceneFade&) = delete;

    // Back to full black. The frame that starts it keeps full black: the next Update does not
    // advance, so the new scene's first drawn frame is black whatever its time step.
    void Start();
    // Once per frame after the world's tick, with that frame's unscaled time step.
    void Update(double unscaledDelta);

    bool active() const { return active_; }
    // The black's opacity, 1 at the start to 0 at the end (0 when not active).
    float alpha() const;

private:
    SceneManager* scenes_ = nullptr;
    bool opening_ = false;  // the manager's first scene is still to come
    bool active_ = false;
    bool fresh_ = false;
    double elapsed_ = 0.0;
};

}  // namespace engine
