#pragma once
// The window's debug view (F1): what the physics sees drawn over the frame (PhysicsDebug.h:
// colliders by kind, the last step's contacts, the rays and sweeps of the frame, joints and
// their limits), the marks of components that add their own (DebugMarks.h: the camera's
// target), and a few figures: frame time, physics step time, bodies and draw calls.
// Off, it records nothing and draws nothing: the physics world is told to record only while
// the view is on, and its GL objects are made the first time it is turned on.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsDebug.h"
#include "engine/render/gl/DebugLineRenderer.h"

namespace engine {

class World;
class SceneRenderer;

class DebugView {
public:
    bool on() const { return on_; }
    // Turns the view on or off for `world` (its physics records queries and step times only
    // while on). Needs the GL context current when turned on.
    void SetOn(World& world, bool on);

    // The last frame's wall time from its start to its presentation, measured by the window.
    void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }

    // After the scene is drawn: the physics lines over it, and the figures into panel() (for
    // the UI renderer's panel). `uiDrawCalls` are the UI's of the frame before.
    void Draw(World& world, const SceneRenderer& scene, int width, int height, int uiDrawCalls);
    const std::vector<std::string>& panel() const { return panel_; }

private:
    bool on_ = false;
    double frameSeconds_ = 0.0;
    double stepMicros_ = 0.0;  // the physics steps of the last frame that had any
    std::unique_ptr<DebugLineRenderer> lines_;
    std::vector<DebugLine> collected_;
    std::vector<std::string> panel_;
};

}  // namespace engine
