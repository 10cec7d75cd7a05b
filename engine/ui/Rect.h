#pragma once
// An axis-aligned rectangle by its corners (y up, like the screen).
#include "engine/math/Vector.h"

namespace engine {

struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    static Rect FromPositionSize(Vec2 position, Vec2 size) { return {position, position + size}; }
    Vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside, so two widgets that share an edge both take a press on it (the
    // topmost wins).
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    Rect Scaled(float s) const { return {min * s, max * s}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
