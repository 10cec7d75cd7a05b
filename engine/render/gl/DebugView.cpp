/*
 * Runs the on-screen debug view: SetOn switches physics recording and creates the line renderer,
 * and Draw collects physics lines and component marks into one list, draws them and rebuilds the
 * text panel. Draw uses the scene's last view-projection and draw-call count, so the scene has to
 * be drawn first.
 */
#include "engine/render/gl/DebugView.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DebugMarks.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Counts go through as doubles too, hence the %.0f formats; a format with one conversion ignores
// b, and text beyond 95 characters is cut off.
std::string Figure(const char* format, double a, double b = 0.0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

void DebugView::SetOn(World& world, bool on) {
    on_ = on;
    world.Service<PhysicsWorld>().SetDebugRecording(on);
    // Traces and step time left from before the switch are dropped, so they cannot show up in the
    // first frame drawn.
    world.Service<PhysicsWorld>().queryTraces().clear();
    world.Service<PhysicsWorld>().stepSeconds() = 0.0;
    if (on && !lines_) {
        lines_ = std::make_unique<DebugLineRenderer>();
        std::string error;
        // Without lines the panel still works, and since lines_ is empty again, the next switch-on
        // retries.
        if (!lines_->Init(error)) {
            Log::Error("debug view", "no line drawing: " + error);
            lines_.reset();
        }
    }
    if (!on) panel_.clear();
}

void DebugView::Draw(World& world, const SceneRenderer& scene, int width, int height,
                     int uiDrawCalls) {
    if (!on_) return;
    PhysicsWorld& physics = world.Service<PhysicsWorld>();
    collected_.clear();
    const PhysicsDebugCounts counts = CollectPhysicsDebugLines(physics, collected_);
    const int marked = CollectDebugMarks(world, collected_);
    if (lines_) lines_->Draw(collected_, scene.lastViewProjection(), width, height);
    // A frame may run no fixed step (60 frames a second over 50 steps): the last one shows.
    if (physics.stepSeconds() > 0.0) stepMicros_ = physics.stepSeconds() * 1e6;
    // Zeroed once read, so a later frame can tell whether a step has run since: 0.00025 s shows as
    // 250 us until another step replaces it.
    physics.stepSeconds() = 0.0;
    panel_.clear();
    panel_.push_back("Debug view (F1)   F2: developer menu");
    panel_.push_back(
        Figure("frame %.2f ms   physics step %.1f us", frameSeconds_ * 1000.0, stepMicros_));
    panel_.push_back(Figure("bodies %.0f   contacts %.0f", counts.bodies, counts.contacts) +
                     Figure("   marked %.0f", marked));
    panel_.push_back(Figure("queries %.0f   draw calls %.0f", counts.queries,
                            scene.lastDrawCalls() + uiDrawCalls + (lines_ ? 1 : 0)));
    panel_.push_back("static grey  kinematic blue  dynamic green");
    panel_.push_back("trigger pink  sleeping dark green  joints violet");
}

}  // namespace engine
