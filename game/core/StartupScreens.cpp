#include "game/core/StartupScreens.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/tween/Tweener.h"

namespace game {

void Splash_1::Start() {
    // The tween captures this handle rather than the component, and looks the slider up again at
    // each step in case it is gone.
    engine::Ref<engine::Slider> bar = slider;
    world().Service<engine::Tweener>().Value<float>(0.0f, 0.3f, 2.0f, [bar](float v) {
        if (engine::Slider* s = bar.Get()) s->SetValue(v);
    });
    StartRoutine(LoadSplash());
}

engine::Routine Splash_1::LoadSplash() {
    co_await engine::NextFrame{};
    load_ = world().scenes().LoadSceneAsync("Splash");
    // The load's own progress is not shown: the tween alone moves the bar.
    auto load = load_;
    auto loaded = [load] { return load->isDone(); };
    co_await engine::WaitUntil{loaded};
}

void ObjectDontDestroy::Awake() {
    std::vector<ObjectDontDestroy*> carriers;
    world().FindObjectsOfType<ObjectDontDestroy>(carriers, /*includeHidden=*/true);
    if (carriers.size() < 2) {
        // The whole tree from the root is kept, whereas a duplicate below destroys only its own
        // object.
        world().MarkKeepAlive(gameObject().transform().root().gameObject());
    } else {
        world().Destroy(gameObject());
    }
}

// Sides are ordered by length, so device rotation does not matter. With base 16x9, a 2400x1080
// screen gives 9*2400 = 21600 > 16*1080 = 17280, hence 1; 1024x768 gives 9216 < 12288 and keeps
// the authored value.
float ScaleCanvas::MatchFor(engine::Vec2 base, float width, float height, float authored) {
    const float longSide = std::max(width, height);
    const float shortSide = std::min(width, height);
    const float bx = base.x, by = base.y;
    if (bx > by) return by * longSide > bx * shortSide ? 1.0f : authored;  // landscape reference
    if (bx < by) return by * shortSide < bx * longSide ? 0.0f : authored;  // portrait reference
    return authored;
}

void ScaleCanvas::Awake() {
    canvasScaler_ = gameObject().GetComponent<engine::CanvasScaler>();
    engine::CanvasScaler* scaler = canvasScaler_.Get();
    if (!scaler) return;
    // The canvas is laid out in the safe area: its shape is the one that counts.
    const engine::Vec2 safe = world().Service<engine::Screen>().safeSize();
    scaler->SetMatchWidthOrHeight(
        MatchFor(baseAspectRatio, safe.x, safe.y, scaler->matchWidthOrHeight()));
}

}  // namespace game
