/*
 * Gathers the line segments that components add to the debug view, appending them to a list the
 * caller owns and may already have partly filled.
 */
#include "engine/render/DebugMarks.h"

#include "engine/scene/World.h"

namespace engine {

void AddDebugCross(std::vector<DebugLine>& out, Vec3 at, float size, Color color) {
    // Half on each side of the centre: size 2 at x = 5 runs from 4 to 6.
    const float h = size * 0.5f;
    out.push_back({at - Vec3(h, 0.0f, 0.0f), at + Vec3(h, 0.0f, 0.0f), color});
    out.push_back({at - Vec3(0.0f, h, 0.0f), at + Vec3(0.0f, h, 0.0f), color});
    out.push_back({at - Vec3(0.0f, 0.0f, h), at + Vec3(0.0f, 0.0f, h), color});
}

int CollectDebugMarks(const World& world, std::vector<DebugLine>& out) {
    int marked = 0;
    world.ForEachObject([&](const GameObject& object) {
        if (!object.activeInHierarchy()) return;
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            const Component& c = object.GetComponentAt(i);
            if (!c.isActiveAndEnabled()) continue;
            // DebugMarks is not a Component, so only a runtime cast can find it beside that base.
            if (const auto* marks = dynamic_cast<const DebugMarks*>(&c)) {
                const std::size_t before = out.size();
                marks->AddDebugMarks(out);
                if (out.size() > before) ++marked;
            }
        }
    });
    return marked;
}

}  // namespace engine
