#pragma once
// The "Splash" scene's loading screen: its bar is advanced by the game manager's start-up
// routine. Left behind when the first level opens.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"

namespace game {

class SplashScreen : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t) {
        t.SetName("SplashScreen");
        t.AddField("sliderLoading", &SplashScreen::sliderLoading);
    }
    static SplashScreen* Instance() { return instance_.Get(); }

    engine::Ref<engine::Slider> sliderLoading;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<SplashScreen> instance_;
};

}  // namespace game
