#pragma once
// The analytics front: level results and other tracking go to the analytics sink (in the
// harness they appear as "analytics" events). Remote configuration arrives with the ad and
// analytics issue; until then CAP_SHOW_AD and AOA_OPEN keep their defaults.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/SingleInstance.h"

namespace game {

class FireBaseManager : public engine::Component, public SingleInstance<FireBaseManager> {
public:
    static void DeclareType(engine::ComponentType& t);

    void Awake() override;
    void OnDestroy() override;

    void InitFireBase();
    void TrackingLevelWin(const std::string& level);
    void TrackingLevelLose(const std::string& level);
    // Sends one event with one text parameter.
    void LogEvent(const std::string& event, const std::string& param, const std::string& value);

private:
};

}  // namespace game
