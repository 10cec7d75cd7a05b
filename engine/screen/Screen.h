#pragma once
// The screen the game draws to: its size in pixels and its safe area, the part no notch,
// rounded corner or home bar covers. The window (or the headless harness) sets both; the
// pointer, the UI layout and the renderers read them. Canvases lay their UI out inside the
// safe area, so every button and label stays where a finger can reach it and an eye can see
// it; the 3D scene still fills the whole screen.
#include "engine/math/Vector.h"

namespace engine {

class World;

// Pixels cut off each edge of the screen.
struct SafeInsets {
    float top = 0.0f, right = 0.0f, bottom = 0.0f, left = 0.0f;
    bool operator==(const SafeInsets&) const = default;
};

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

    // As set: negative or non-finite insets count as 0. None by default (the whole screen).
    const SafeInsets& safeInsets() const { return insets_; }
    void SetSafeInsets(const SafeInsets& insets);
    // The safe area in pixels, origin bottom-left: the screen less the insets, never below
    // 1x1 (insets that meet or cross leave a 1-pixel strip where they meet).
    Vec2 safeMin() const;
    Vec2 safeSize() const;

private:
    float width_ = DEFAULT_WIDTH;
    float height_ = DEFAULT_HEIGHT;
    SafeInsets insets_;
};

}  // namespace engine
