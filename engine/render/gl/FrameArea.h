#pragma once
// The part of the framebuffer a frame must draw again, from what the scene and UI renderers
// built (Prepare) against what they last submitted: a few scissor boxes of whole pixels, apart
// from each other, with a margin for rasterising's rounding. Call between Prepare and Submit.
#include <vector>

#include "engine/render/gl/PixelBox.h"

namespace engine {

class SceneRenderer;
class UiRenderer;

// Pixels round a changed box: a triangle covers the pixels whose centres it holds.
constexpr int CHANGED_AREA_MARGIN = 2;

// True with `areas` (never two that meet; one empty box when nothing visible changed) when only
// those parts differ; false when the whole frame must be drawn. `ui` may be null. `boxes` is
// scratch, kept by the caller so a steady frame allocates nothing.
bool ChangedArea(const SceneRenderer& scene, const UiRenderer* ui, int width, int height,
                 PixelBoxes& boxes, std::vector<PixelRect>& areas);

}  // namespace engine
