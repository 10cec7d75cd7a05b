#pragma once
// The boot scene's loading bar, the keep-alive marker of the run-long managers, and the rule
// that fits the UI scaling to the screen's shape.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"

namespace game {

// Boot scene: the bar moves from 0 to 0.3 over 2 s while "Splash" loads in the background.
class Splash_1 : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t) {
        t.SetName("Splash_1");
        t.AddField("slider", &Splash_1::slider);
    }
    engine::Ref<engine::Slider> slider;

    void Start() override;

private:
    engine::Routine LoadSplash();
    std::shared_ptr<engine::AsyncSceneLoad> load_;
};

// Marks its object (and everything under it) to survive scene changes; a second carrier
// destroys itself, so only the first run-long managers stay.
class ObjectDontDestroy : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t) { t.SetName("ObjectDontDestroy"); }
    void Awake() override;
};

// Fits the canvas scaler's match factor to the screen: a screen more elongated than the
// reference shape follows the other side.
class ScaleCanvas : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t) {
        t.SetName("ScaleCanvas");
        t.AddField("baseAspectRatio", &ScaleCanvas::baseAspectRatio);
    }
    engine::Vec2 baseAspectRatio{16.0f, 9.0f};

    void Awake() override;
    // The rule itself: the new match factor for a screen of width x height, given the authored one.
    static float MatchFor(engine::Vec2 baseAspectRatio, float width, float height, float authored);

private:
    engine::Ref<engine::CanvasScaler> canvasScaler_;
};

}  // namespace game
