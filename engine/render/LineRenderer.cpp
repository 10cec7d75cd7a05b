/*
 * Holds the points of a polyline and registers its fields. The length of points_ is the position
 * count, so SetPositions changes both at once, while SetPosition writes within the present count
 * and does not grow the list.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace engine {

void LineRenderer::DeclareType(ComponentType& t) {
    t.SetName("LineRenderer");
    t.AddProperty("positions", &LineRenderer::positions,
                  &LineRenderer::SetPositions);  // the count follows
    t.AddField("startWidth", &LineRenderer::startWidth_);
    t.AddField("endWidth", &LineRenderer::endWidth_);
    t.AddProperty("color", &LineRenderer::color, &LineRenderer::SetColor);
    t.AddProperty("useWorldSpace", &LineRenderer::useWorldSpace, &LineRenderer::SetUseWorldSpace);
}

// A negative count empties the list. Points below the new count keep their values, so growing from
// 2 to 4 adds two zero points at the end.
void LineRenderer::SetPositionCount(int count) {
    points_.resize(static_cast<std::size_t>(count > 0 ? count : 0), Vec3(0.0f));
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer", "'" + gameObject().name() + "': position " +
                                       std::to_string(index) + " is outside 0.." +
                                       std::to_string(positionCount() - 1));
        return;
    }
    points_[static_cast<std::size_t>(index)] = p;
}

// Unlike SetPosition, a bad index gives the zero vector without a log line.
Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vec3(0.0f);
    return points_[static_cast<std::size_t>(index)];
}

}  // namespace engine
