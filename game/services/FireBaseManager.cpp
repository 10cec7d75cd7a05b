#include "game/services/FireBaseManager.h"

#include "engine/sdk/Analytics.h"
#include "engine/scene/World.h"

namespace game {

namespace {
constexpr const char* EVENT_LEVEL_WIN = "Level_Win";
constexpr const char* EVENT_LEVEL_LOSE = "Level_Lose";
constexpr const char* PARAM_LEVEL = "Level";
}  // namespace

void FireBaseManager::DeclareType(engine::ComponentType& t) {
    t.SetName("FireBaseManager");
    t.AddOperation("InitFireBase", &FireBaseManager::InitFireBase);
    t.AddOperation("TrackingLevelWin", &FireBaseManager::TrackingLevelWin);
    t.AddOperation("TrackingLevelLose", &FireBaseManager::TrackingLevelLose);
}

void FireBaseManager::Awake() {
    if (!ClaimInstance(*this)) return;
}

void FireBaseManager::OnDestroy() {
    ReleaseInstance(*this);
}

void FireBaseManager::InitFireBase() {}

void FireBaseManager::TrackingLevelWin(const std::string& level) { LogEvent(EVENT_LEVEL_WIN, PARAM_LEVEL, level); }

void FireBaseManager::TrackingLevelLose(const std::string& level) { LogEvent(EVENT_LEVEL_LOSE, PARAM_LEVEL, level); }

void FireBaseManager::LogEvent(const std::string& event, const std::string& param, const std::string& value) {
    engine::AnalyticsSink::Global().LogEvent(event, {{param, value}});
}

}  // namespace game
