#include "engine/render/gl/FrameArea.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/UiRenderer.h"

namespace engine {

bool ChangedArea(const SceneRenderer& scene, const UiRenderer* ui, int width, int height,
                 PixelBoxes& boxes, std::vector<PixelRect>& areas) {
    boxes.Clear();
    areas.clear();
    if (!scene.ChangedBox(boxes)) return false;
    if (ui && !ui->ChangedBox(boxes)) return false;
    for (const PixelBox& b : boxes.boxes()) {
        PixelRect r;
        if (b.Pixels(width, height, CHANGED_AREA_MARGIN, r)) areas.push_back(r);
    }
    // Boxes apart before the margin may meet after it: those are drawn as one, so no pixel is
    // drawn twice.
    for (std::size_t i = 0; i < areas.size(); ++i)
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            if (!areas[i].Meets(areas[j])) continue;
            const PixelRect& a = areas[i];
            const PixelRect& b = areas[j];
            const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
            const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
            areas[i] = {x0, y0, x1 - x0, y1 - y0};
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
            i = static_cast<std::size_t>(-1);  // start over: the joined one may meet others
            break;
        }
    // Nothing visible changed (something off screen moved): one empty box, so the frame is
    // still submitted, as drawn, and draws nothing.
    if (areas.empty()) areas.push_back({});
    return true;
}

}  // namespace engine
