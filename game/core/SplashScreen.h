#pragma once
// The "Splash" scene's loading screen: its bar is advanced by the game manager's start-up
// routine. Left behind when the first level opens.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "game/core/SingleInstance.h"

namespace game {

class SplashScreen : public engine::Component, public SingleInstance<SplashScreen> {
public:
    static void DeclareType(engine::ComponentType& t) {
        t.SetName("SplashScreen");
        t.AddField("sliderLoading", &SplashScreen::sliderLoading);
    }

    engine::Ref<engine::Slider> sliderLoading;

    void Awake() override;
    void OnDestroy() override;

private:
};

}  // namespace game
