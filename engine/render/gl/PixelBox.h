#pragma once
// A box of framebuffer pixels (x right, y up, from the bottom-left corner): the part of a frame
// that changed and must be drawn again. It grows to hold the points added; empty until then.
// PixelBoxes keeps a few of them apart, so two small changes far from each other (a hero's
// idle sway at the bottom, a bobbing hint near the top) do not draw everything between them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace engine {

// Whole framebuffer pixels: a scissor box.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    bool Meets(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h &&
               o.y < y + h;
    }
};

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
    // Whether the box comes within `margin` of `r`: what lies in it may touch pixels of `r`.
    bool Meets(const PixelRect& r, float margin) const {
        return !empty() && r.w > 0 && r.h > 0 && x0 - margin < static_cast<float>(r.x + r.w) &&
               static_cast<float>(r.x) < x1 + margin &&
               y0 - margin < static_cast<float>(r.y + r.h) && static_cast<float>(r.y) < y1 + margin;
    }
    float Area() const { return empty() ? 0.0f : (x1 - x0) * (y1 - y0); }

    bool Pixels(int width, int height, int margin, PixelRect& out) const {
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
        out = {ax, ay, bx - ax, by - ay};
        return true;
    }
};

// Up to MAX_BOXES boxes whose union holds every box added. A box that meets one kept joins it;
// past the limit, the two whose joining adds the least area become one.
class PixelBoxes {
public:
    static constexpr std::size_t MAX_BOXES = 4;

    PixelBoxes() { boxes_.reserve(MAX_BOXES + 1); }  // a frame's joining allocates nothing

    void Add(PixelBox b) {
        if (b.empty()) return;
        // Joined, a box may now meet another kept one: it takes that one in too.
        for (std::size_t i = 0; i < boxes_.size();) {
            if (Overlap(boxes_[i], b)) {
                b.Add(boxes_[i]);
                boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;
            } else {
                ++i;
            }
        }
        boxes_.push_back(b);
        if (boxes_.size() > MAX_BOXES) JoinClosestPair();
    }
    void Add(float x, float y) {
        PixelBox b;
        b.Add(x, y);
        Add(b);
    }
    bool empty() const { return boxes_.empty(); }
    void Clear() { boxes_.clear(); }
    const std::vector<PixelBox>& boxes() const { return boxes_; }

private:
    static bool Overlap(const PixelBox& a, const PixelBox& b) {
        return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    }
    void JoinClosestPair() {
        std::size_t bi = 0, bj = 1;
        float best = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < boxes_.size(); ++i)
            for (std::size_t j = i + 1; j < boxes_.size(); ++j) {
                PixelBox u = boxes_[i];
                u.Add(boxes_[j]);
                const float growth = u.Area() - boxes_[i].Area() - boxes_[j].Area();
                if (growth < best) best = growth, bi = i, bj = j;
            }
        PixelBox u = boxes_[bi];
        u.Add(boxes_[bj]);
        boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(bj));
        boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(bi));
        Add(u);  // the joined box may meet others now
    }

    std::vector<PixelBox> boxes_;
};

}  // namespace engine
