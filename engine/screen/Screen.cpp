/*
 * Holds the screen size and edge insets in a usable range and derives the safe rectangle from them
 * on each call. Setters clean each value alone; insets too large for the screen are resolved only
 * when the rectangle is read.
 */
#include "engine/screen/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Inset(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

// The safe span of one axis: [low, size - high], at least 1 wide and inside [0, size].
void Span(float size, float low, float high, float& start, float& length) {
    // Size 100 with insets 70 and 50 gives length 1 at start 70; a low inset of 150 would start at
    // 99.
    length = std::max(size - low - high, 1.0f);
    start = std::clamp(low, 0.0f, std::max(size - length, 0.0f));
}

}  // namespace

void Screen::SetSize(float width, float height) {
    // A NaN fails the comparison and becomes 1.
    width_ = width > 1.0f ? width : 1.0f;
    height_ = height > 1.0f ? height : 1.0f;
}

void Screen::SetSafeInsets(const SafeInsets& insets) {
    insets_ = {Inset(insets.top), Inset(insets.right), Inset(insets.bottom), Inset(insets.left)};
}

Vec2 Screen::safeMin() const {
    Vec2 start, length;
    Span(width_, insets_.left, insets_.right, start.x, length.x);
    Span(height_, insets_.bottom, insets_.top, start.y, length.y);
    return start;
}

Vec2 Screen::safeSize() const {
    Vec2 start, length;
    Span(width_, insets_.left, insets_.right, start.x, length.x);
    Span(height_, insets_.bottom, insets_.top, start.y, length.y);
    return length;
}

}  // namespace engine
