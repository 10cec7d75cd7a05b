#pragma once
// A box of framebuffer pixels (x right, y up, from the bottom-left corner): the part of a frame
// that changed and must be drawn again. It grows to hold the points added; empty until then.
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct PixelBox {
    float x0 = std::numeric_limits<float>::infinity();
    float y0 = std::numeric_limits<float>::infinity();
    float x1 = -std::numeric_limits<float>::infinity();
    float y1 = -std::numeric_limits<float>::infinity();

    bool empty() const { return !(x0 <= x1 && y0 <= y1); }
    void Add(float x, float y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    void Add(const PixelBox& b) {
        if (b.empty()) return;
        Add(b.x0, b.y0);
        Add(b.x1, b.y1);
    }

    // Whole pixels covering the box and a `margin` round it (rasterising rounds to pixel
    // centres), cut to a width x height framebuffer: x, y, w, h for a scissor. False when
    // nothing of it is on the framebuffer.
    bool Pixels(int width, int height, int margin, int out[4]) const {
        if (empty()) return false;
        // Clamped first: a point far off screen must not overflow the conversion.
        const auto cut = [](float v, int size) {
            return std::clamp(v, -1.0f, static_cast<float>(size) + 1.0f);
        };
        const int ax = std::max(0, static_cast<int>(std::floor(cut(x0, width))) - margin);
        const int ay = std::max(0, static_cast<int>(std::floor(cut(y0, height))) - margin);
        const int bx = std::min(width, static_cast<int>(std::ceil(cut(x1, width))) + margin);
        const int by = std::min(height, static_cast<int>(std::ceil(cut(y1, height))) + margin);
        if (ax >= bx || ay >= by) return false;
        out[0] = ax, out[1] = ay, out[2] = bx - ax, out[3] = by - ay;
        return true;
    }
};

}  // namespace engine
