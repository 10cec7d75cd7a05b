#pragma once
// LineRenderer: a polyline through a list of points (the rope, an aiming guide), its width
// going from startWidth at the first point to endWidth at the last. With useWorldSpace (the
// default) the points are world positions; otherwise they are local to the object.
#include <cstddef>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"

namespace engine {

class LineRenderer : public Component {
public:
    static void DeclareType(ComponentType& t);

    LineRenderer() = default;
    LineRenderer(const LineRenderer&) = default;

    int positionCount() const { return static_cast<int>(points_.size()); }
    // New points start at the origin; extra ones are dropped.
    void SetPositionCount(int count);
    // Out-of-range indices are refused with a log line.
    void SetPosition(int index, Vec3 p);
    Vec3 GetPosition(int index) const;
    const std::vector<Vec3>& positions() const { return points_; }
    void SetPositions(std::vector<Vec3> points) { points_ = std::move(points); }

    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }
    void SetWidth(float start, float end) {
        startWidth_ = start;
        endWidth_ = end;
    }
    void SetWidth(float both) { SetWidth(both, both); }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool on) { useWorldSpace_ = on; }

private:
    std::vector<Vec3> points_;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    Color color_;
    bool useWorldSpace_ = true;
};

}  // namespace engine
