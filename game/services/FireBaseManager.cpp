/*
 * Sends the game's events and user properties to the analytics sink, fetches the two remote values
 * that steer the advertising, and counts play days. Start-up is a chain of callbacks: InitFireBase
 * checks the dependencies, OnDependencies starts a fetch and updates the day count, FetchComplete
 * activates what was fetched, and SetRemoteConfig copies it into the public fields AOA_OPEN and
 * CAP_SHOW_AD. If the chain stops early, those fields keep the values they had. The tracking
 * methods stand apart from it: they fill in an event name and one parameter, and LogEvent sends
 * them.
 */
#include "game/services/FireBaseManager.h"

#include <cstdio>
#include <exception>

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/sdk/Analytics.h"
#include "engine/time/DeviceClock.h"

// CAP_SHOW_AD is a 64-bit float in the scene data; the engine's codecs stop at float, so its
// codec lives with the one field that needs it.
namespace engine {
// Has to stay above DeclareType, which registers a double field: a specialization must be declared
// before the first use that would instantiate it.
template <>
struct FieldCodec<double> {
    static constexpr const char* KIND = "double";
    static std::string Read(const Json& j, double& out, const FieldResolver&) {
        // The returned text is the error and an empty one means success. A refused value leaves
        // `out` untouched; a whole number such as 30 is accepted and read as 30.0.
        if (!j.is_number()) return field_detail::Expected("a number", j);
        out = j.get<double>();
        return {};
    }
    // JSON has no form for NaN or infinity, so these are written as null, which Read refuses as
    // not a number.
    static Json Write(const double& v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
};
}  // namespace engine

namespace game {

namespace {
constexpr const char* EVENT_CLICK_NEXT = "Click_Next";
// Serves both as the saved key and as the name of the user property; renaming it would restart the
// count for existing players.
constexpr const char* KEY_DAY_PLAY = "DayPlay";
constexpr const char* KEY_LAST_PLAYED = "LastPlayed";
// The remote keys must match the service's spelling exactly, since an unknown key reads as false
// or 0 instead of failing.
constexpr const char* REMOTE_AOA_OPEN = "AOA_OPEN";
constexpr const char* REMOTE_CAP_SHOW_AD = "CAP_SHOW_AD";

std::string Seconds(double s) {
    // 12.5 gives "12.500 s"; snprintf cuts longer text to the 31 characters that fit.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", s);
    return text;
}
}  // namespace

// The quoted names are how data and calls by name reach these members, so the spellings
// "FecthData" and "SetPropertieUser" have to stay as they are.
void FireBaseManager::DeclareType(engine::ComponentType& t) {
    t.SetName("FireBaseManager");
    t.AddField("AOA_OPEN", &FireBaseManager::AOA_OPEN);
    t.AddField("CAP_SHOW_AD", &FireBaseManager::CAP_SHOW_AD);
    t.AddField("isFirebaseInitialized", &FireBaseManager::isFirebaseInitialized);
    t.AddField("topic", &FireBaseManager::topic);
    t.AddOperation("InitFireBase", &FireBaseManager::InitFireBase);
    t.AddOperation("InitFirebaseRemote", &FireBaseManager::InitFirebaseRemote);
    t.AddOperation("FecthData", &FireBaseManager::FecthData);
    t.AddOperation("FetchDataAsync", &FireBaseManager::FetchDataAsync);
    t.AddOperation("SetRemoteConfig", &FireBaseManager::SetRemoteConfig);
    t.AddOperation("SetPropertieUser", &FireBaseManager::SetPropertieUser);
    t.AddOperation("TrackingLevelWin", &FireBaseManager::TrackingLevelWin);
    t.AddOperation("TrackingLevelLose", &FireBaseManager::TrackingLevelLose);
    t.AddOperation("TrackingAdsShow", &FireBaseManager::TrackingAdsShow);
    t.AddOperation("TrackingAdsNotShow", &FireBaseManager::TrackingAdsNotShow);
    t.AddOperation("TrackingAdsFail", &FireBaseManager::TrackingAdsFail);
    t.AddOperation("TrackingRewardShowFail", &FireBaseManager::TrackingRewardShowFail);
    t.AddOperation("TrackingAdsClick", &FireBaseManager::TrackingAdsClick);
    t.AddOperation("TrackingClickNext", &FireBaseManager::TrackingClickNext);
    t.AddOperation("TrackingIAPClick", &FireBaseManager::TrackingIAPClick);
    t.AddOperation("TrackingIAPBought", &FireBaseManager::TrackingIAPBought);
}

void FireBaseManager::Awake() {
    // Claiming the instance starts no service work; that waits until InitFireBase is called.
    if (!ClaimInstance(*this)) return;
}

void FireBaseManager::OnDestroy() {
    ReleaseInstance(*this);
}

// --- start-up -------------------------------------------------------------------------------

void FireBaseManager::InitFireBase() {
    // The service's results arrive during this world's frames.
    world().Service<engine::RemoteConfigDriver>();
    // Results may come after this front is gone (a scene torn down in tests): go by handle.
    engine::Ref<FireBaseManager> self = this;
    engine::RemoteConfig::Global().CheckAndFixDependenciesAsync(
        [self](engine::RemoteConfig::DependencyStatus status) {
            if (FireBaseManager* fb = self.Get()) fb->OnDependencies(status);
        });
}

void FireBaseManager::OnDependencies(engine::RemoteConfig::DependencyStatus status) {
    // Any other status ends start-up here: nothing is fetched and the day is not counted in this
    // run.
    if (status != engine::RemoteConfig::DependencyStatus::Available) {
        engine::Log::Error("FireBase", std::string("could not resolve all dependencies: ") +
                                           engine::RemoteConfig::Name(status));
        return;
    }
    // The local sink always records; collection being on is what the real SDK needs here.
    engine::Log::Write("FireBase: analytics collection enabled");
    // The day count does not use the fetched values, so it is not chained behind the fetch and
    // happens even if that fails.
    FetchDataAsync();
    CheckDayPlay();
}

// Like FecthData below, a registered name that only starts a fetch, without the dependency check
// or the day count.
void FireBaseManager::InitFirebaseRemote() {
    FetchDataAsync();
}

void FireBaseManager::FecthData() {
    FetchDataAsync();
}

void FireBaseManager::FetchDataAsync() {
    // Asked for here as well as in InitFireBase, because a fetch can be started without going
    // through that method.
    world().Service<engine::RemoteConfigDriver>();
    engine::Ref<FireBaseManager> self = this;
    // Cache age 0: always ask the service, never a cached answer.
    engine::RemoteConfig::Global().FetchAsync(0.0, [self](engine::RemoteConfig::TaskResult task) {
        if (FireBaseManager* fb = self.Get()) fb->FetchComplete(task);
    });
}

void FireBaseManager::FetchComplete(engine::RemoteConfig::TaskResult task) {
    using RC = engine::RemoteConfig;
    // The task result is only logged. The status read below decides what happens next, so
    // activation depends on lastFetchStatus and not on this value.
    switch (task) {
        case RC::TaskResult::Canceled:
            engine::Log::Write("Fetch canceled.");
            break;
        case RC::TaskResult::Faulted:
            engine::Log::Write("Fetch encountered an error.");
            break;
        case RC::TaskResult::Completed:
            engine::Log::Write("Fetch completed successfully!");
            break;
    }
    RC& config = RC::Global();
    const RC::ConfigInfo& info = config.info();
    switch (info.lastFetchStatus) {
        case RC::LastFetchStatus::Success: {
            // Activation is a second asynchronous step, so it needs its own handle: the component
            // may be gone when it ends. The fields are copied only inside its callback, once the
            // fetched values are active.
            engine::Ref<FireBaseManager> self = this;
            // Whether activation changed anything does not matter: the values are read anyway.
            config.ActivateAsync([self](bool) {
                FireBaseManager* fb = self.Get();
                if (!fb) return;
                engine::Log::Write("Remote data loaded and ready (last fetch time " +
                                   Seconds(RC::Global().info().fetchTime) + ").");
                fb->SetRemoteConfig();
            });
            break;
        }
        case RC::LastFetchStatus::Failure:
            // A failure with a reason other than these two ends without a log line.
            if (info.lastFetchFailureReason == RC::FetchFailureReason::Throttled)
                engine::Log::Write("Fetch throttled until " + Seconds(info.throttledEndTime));
            else if (info.lastFetchFailureReason == RC::FetchFailureReason::Error)
                engine::Log::Write("Fetch failed for unknown reason");
            break;
        case RC::LastFetchStatus::Pending:
            engine::Log::Write("Latest Fetch call still pending.");
            break;
    }
    // Nothing is retried: a failed fetch leaves the values as they are for this run.
}

void FireBaseManager::SetRemoteConfig() {
    // No in-app defaults: a key the service leaves out reads as false / 0.
    const engine::RemoteConfig& config = engine::RemoteConfig::Global();
    // Both fields are overwritten, whatever they held. If the service leaves out AOA_OPEN,
    // app-open ads go off although the field starts as true; without CAP_SHOW_AD the interval
    // becomes 0 seconds.
    AOA_OPEN = config.GetBool(REMOTE_AOA_OPEN);
    CAP_SHOW_AD = config.GetDouble(REMOTE_CAP_SHOW_AD);
}

void FireBaseManager::CheckDayPlay() {
    // Only the day of the month is kept, so the 5th of two months in a row counts once.
    const int today = engine::DeviceClock::Now(world().time().unscaledTime()).day;
    int days = 1;
    if (engine::Prefs::HasKey(KEY_DAY_PLAY)) {
        days = engine::Prefs::GetInt(KEY_DAY_PLAY);
        // With a count of 3 and a last day of 5, a start on the 6th gives 4; a second start that
        // day stays at 4, because LastPlayed is then 6. A missing LastPlayed reads as 0, which is
        // no day of the month, so it counts as a new day.
        if (today != engine::Prefs::GetInt(KEY_LAST_PLAYED, 0)) ++days;
    } else {
        SetPropertieUser(KEY_DAY_PLAY, "1");
    }
    engine::Prefs::SetInt(KEY_DAY_PLAY, days);
    engine::Prefs::SetInt(KEY_LAST_PLAYED, today);
    // The count and its day are saved together at once; if only one were kept, the next start
    // would compare against the wrong day.
    engine::Prefs::Save();
    SetPropertieUser(KEY_DAY_PLAY, std::to_string(days));
}

void FireBaseManager::SetPropertieUser(const std::string& _key, const std::string& _value) {
    // A failed property costs only a log line, so CheckDayPlay and other callers carry on.
    try {
        engine::AnalyticsSink::Global().SetUserProperty(_key, _value);
    } catch (const std::exception& e) {
        engine::Log::Error("FireBase", std::string("user property failed: ") + e.what());
    }
}

// --- tracking ---------------------------------------------------------------------------------

std::string FireBaseManager::TypeAdsName(AdManager::TypeAds type) {
    // There is no default case, so compilers that check enum switches can point here when a kind
    // is added. The returned texts are report values and should not be reworded.
    switch (type) {
        case AdManager::TypeAds::Interstitial:
            return "Interstitial";
        case AdManager::TypeAds::Reward:
            return "Reward";
        case AdManager::TypeAds::Banner:
            return "Banner";
    }
    // For example, 7 is reported as "7" instead of being dropped.
    return std::to_string(static_cast<int>(type));  // an out-of-range number from a script
}

// The level goes out as the caller's text, unchecked: "12" sends "Level_Win" with "Level" = "12".
void FireBaseManager::TrackingLevelWin(const std::string& level) {
    LogEvent(EventLevelWin, NameParamLevel, level);
}

void FireBaseManager::TrackingLevelLose(const std::string& level) {
    LogEvent(EventLevelLose, NameParamLevel, level);
}

// The ad events share the parameter "Ads_Type" and differ in the event name: Reward here sends
// "Show_Ads" with "Ads_Type" = "Reward".
void FireBaseManager::TrackingAdsShow(AdManager::TypeAds _typeAd) {
    LogEvent(EventShowAd, NameParamADType, TypeAdsName(_typeAd));
}

void FireBaseManager::TrackingAdsNotShow(AdManager::TypeAds _typeAd) {
    LogEvent(EventNotShowAds, NameParamADType, TypeAdsName(_typeAd));
}

void FireBaseManager::TrackingAdsFail(AdManager::TypeAds _typeAd) {
    LogEvent(EventLoadAdFail, NameParamADType, TypeAdsName(_typeAd));
}

// The kind comes from the argument; the method's name does not fix it to Reward.
void FireBaseManager::TrackingRewardShowFail(AdManager::TypeAds _typeAd) {
    LogEvent(EventShowRewardFail, NameParamADType, TypeAdsName(_typeAd));
}

void FireBaseManager::TrackingAdsClick(AdManager::TypeAds _typeAd) {
    LogEvent(EventClickAd, NameParamADType, TypeAdsName(_typeAd));
}

void FireBaseManager::TrackingClickNext(const std::string& _level) {
    LogEvent(EVENT_CLICK_NEXT, NameParamLevel, _level);
}

// Uses the same "Package" parameter as TrackingIAPBought, so clicks and purchases can be compared
// per package.
void FireBaseManager::TrackingIAPClick(const std::string& _package) {
    LogEvent(EventIAPClick, NameParamPackage, _package);
}

void FireBaseManager::TrackingIAPBought(const std::string& _package) {
    LogEvent(EventIAPBought, NameParamPackage, _package);
}

void FireBaseManager::LogEvent(const std::string& event, const std::string& param,
                               const std::string& value) {
    // The inner braces form a list holding one name and value pair.
    engine::AnalyticsSink::Global().LogEvent(event, {{param, value}});
}

}  // namespace game
