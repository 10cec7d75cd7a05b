#pragma once
// The screen the game draws to: its size in pixels. The window (or the headless harness) sets
// it; the pointer, the UI layout and the renderers read it. The safe area will live here too.
#include "engine/math/Vector.h"

namespace engine {

class World;

class Screen {
public:
    static constexpr float DEFAULT_WIDTH = 1080.0f;
    static constexpr float DEFAULT_HEIGHT = 1920.0f;

    // A world service (World::Service<Screen>()); it needs nothing of the world.
    explicit Screen(World&) {}
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    float width() const { return width_; }
    float height() const { return height_; }
    Vec2 size() const { return {width_, height_}; }
    // Never below 1x1, so layouts can divide by it.
    void SetSize(float width, float height);

private:
    float width_ = DEFAULT_WIDTH;
    float height_ = DEFAULT_HEIGHT;
};

}  // namespace engine
