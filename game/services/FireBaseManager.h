#pragma once
// The analytics front: one tracking operation per game event (each one event with one text
// parameter, sent to the analytics sink), the two remote values that tune the advertising
// (read by the ad manager and the app-open ads), and the count of distinct play days,
// reported as the user property "DayPlay".
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sdk/RemoteConfig.h"
#include "game/core/SingleInstance.h"
#include "game/services/AdManager.h"

namespace game {

class FireBaseManager : public engine::Component, public SingleInstance<FireBaseManager> {
public:
    static void DeclareType(engine::ComponentType& t);

    // --- fields (declaration order of the game's data) ---------------------------------------
    bool AOA_OPEN = true;    // app-open ads allowed; remote key "AOA_OPEN"
    double CAP_SHOW_AD = 0;  // least seconds between two interstitials; remote key "CAP_SHOW_AD"
    bool isFirebaseInitialized = false;  // kept with the scene data; nothing reads it
    std::string topic = "Topic";         // likewise

    // --- operations ---------------------------------------------------------------------------
    void Awake() override;
    void OnDestroy() override;

    // Start-up: dependency check, then collection, the remote fetch and the play-day count.
    void InitFireBase();
    void InitFirebaseRemote();
    void FecthData();
    void FetchDataAsync();
    // Copies the active remote values into AOA_OPEN and CAP_SHOW_AD.
    void SetRemoteConfig();
    // Sets an analytics user property; an SDK failure is logged, never passed on.
    void SetPropertieUser(const std::string& _key, const std::string& _value);

    void TrackingLevelWin(const std::string& level);
    void TrackingLevelLose(const std::string& level);
    void TrackingAdsShow(AdManager::TypeAds _typeAd);
    void TrackingAdsNotShow(AdManager::TypeAds _typeAd);
    void TrackingAdsFail(AdManager::TypeAds _typeAd);
    void TrackingRewardShowFail(AdManager::TypeAds _typeAd);
    void TrackingAdsClick(AdManager::TypeAds _typeAd);
    void TrackingClickNext(const std::string& _level);
    void TrackingIAPClick(const std::string& _package);
    void TrackingIAPBought(const std::string& _package);
    // Sends one event with one text parameter.
    void LogEvent(const std::string& event, const std::string& param, const std::string& value);

    // The analytics name of an ad kind: "Interstitial", "Reward" or "Banner".
    static std::string TypeAdsName(AdManager::TypeAds type);

private:
    void OnDependencies(engine::RemoteConfig::DependencyStatus status);
    void FetchComplete(engine::RemoteConfig::TaskResult task);
    void CheckDayPlay();

    // Event and parameter names: fixed texts, not scene data.
    std::string EventLevelLose = "Level_Lose";
    std::string EventLevelWin = "Level_Win";
    std::string EventLoadAdFail = "Load_Ads_Fail";
    std::string EventShowRewardFail = "Show_Reward_Ads_Fail";
    std::string EventNotShowAds = "Not_Show_Ads";
    std::string EventShowAd = "Show_Ads";
    std::string EventClickAd = "Click_Ads";
    std::string EventIAPClick = "IAP_Click";
    std::string EventIAPBought = "IAP_Bought";
    std::string NameParamLevel = "Level";
    std::string NameParamADType = "Ads_Type";
    std::string NameParamPackage = "Package";
};

}  // namespace game
