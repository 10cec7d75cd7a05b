#include "engine/render/gl/FrameArea.h"

#include "engine/render/gl/PixelBox.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/UiRenderer.h"

namespace engine {

bool ChangedArea(const SceneRenderer& scene, const UiRenderer* ui, int width, int height,
                 int area[4]) {
    PixelBox box;
    if (!scene.ChangedBox(box)) return false;
    if (ui && !ui->ChangedBox(box)) return false;
    area[0] = area[1] = area[2] = area[3] = 0;
    box.Pixels(width, height, CHANGED_AREA_MARGIN, area);
    return true;
}

}  // namespace engine
