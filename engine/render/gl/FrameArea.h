#pragma once
// The part of the framebuffer a frame must draw again, from what the scene and UI renderers
// built (Prepare) against what they last submitted: a scissor box of whole pixels with a margin
// for rasterising's rounding. Call between Prepare and Submit.
namespace engine {

class SceneRenderer;
class UiRenderer;

// Pixels round a changed box: a triangle covers the pixels whose centres it holds.
constexpr int CHANGED_AREA_MARGIN = 2;

// True with `area` (x, y, w, h; w or h 0 when nothing visible changed) when only that part
// differs; false when the whole frame must be drawn. `ui` may be null.
bool ChangedArea(const SceneRenderer& scene, const UiRenderer* ui, int width, int height,
                 int area[4]);

}  // namespace engine
