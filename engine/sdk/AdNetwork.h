#pragma once
// A simulated ad-mediation network, standing in for the real SDK on desktop, in tests and in
// the headless harness. It keeps the SDK's shape: initialise with a key, load an ad of a kind
// for a unit, ask whether it is ready, show it, and hear back through notifications.
//
// Its clock is driven by the world (AdNetworkDriver calls Advance once per frame in the input
// phase), and every notification is queued and delivered from Advance, never from inside the
// call that caused it, so callers see the same order a real SDK gives them: results arrive on
// a later frame, on the main thread, and a run replays exactly.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Event.h"
#include "engine/scene/World.h"

namespace engine {

enum class AdKind : std::uint8_t { Banner, Mrec, Interstitial, Rewarded, AppOpen };
inline constexpr std::size_t AD_KIND_COUNT = 5;

// "banner", "mrec", "interstitial", "rewarded", "app_open": the names used by the settings
// and the event stream.
const char* AdKindName(AdKind kind);

// What a paid impression tells the game (one record per display).
struct AdInfo {
    std::string networkName;
    std::string adUnitId;
    std::string placement;
    std::string adFormat;  // "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"
    double revenue = 0.0;  // US dollars
};

struct AdNetworkSettings {
    std::array<bool, AD_KIND_COUNT> fill{true, true, true, true, true};
    double loadSeconds = 0.5;
    int failInterstitialLoads = 0;  // the next N interstitial loads fail
    int failRewardedLoads = 0;
    std::optional<double> autoCloseSeconds;  // a shown full-screen ad closes by itself (no reward)
    double revenue = 0.01;
};

class AdNetwork {
public:
    // Error codes carried by the failure notifications.
    static constexpr int ERROR_NO_FILL = 204;
    static constexpr int ERROR_LOAD_FAILED = -5001;
    static constexpr int ERROR_NOT_READY = -24;
    static constexpr int ERROR_DISPLAY_FAILED = -23;
    // The name paid impressions carry as their network.
    static constexpr const char* NETWORK_NAME = "SimulatedNetwork";

    static AdNetwork& Global();

    // Reads {"fill":{...},"load_seconds":..,"fail_loads":{...},"auto_close_seconds":..,
    // "revenue":..}; every key optional, missing ones keep their defaults. All or nothing: on
    // a bad value the settings stay as they were and `error` names the key.
    bool Configure(const nlohmann::json& json, std::string& error);
    const AdNetworkSettings& settings() const { return settings_; }

    // Back to a fresh process: default settings, nothing loaded, no listeners (tests).
    void Reset();

    // --- the SDK's operations ------------------------------------------------------------
    // Notifies OnInitialized after the load latency. The key is kept, never reported.
    void Initialize(const std::string& sdkKey);
    bool IsInitialized() const { return initialized_; }
    // Starts a load; OnLoaded or OnLoadFailed follows after `loadSeconds`. A load of a kind
    // already loading or loaded is ignored (one ad of a kind is held at a time).
    void Load(AdKind kind, const std::string& unitId);
    // A full-screen ad is loaded and can be shown.
    bool IsReady(AdKind kind) const;
    // Shows a loaded full-screen ad (interstitial, rewarded, app-open): OnDisplayed and the
    // revenue notification follow, or OnDisplayFailed when none is ready or one is on screen.
    void Show(AdKind kind, const std::string& unitId, const std::string& placement = "");
    void ShowBanner();
    void HideBanner();
    void ShowMrec();
    void HideMrec();
    bool IsBannerVisible() const { return visible_[Index(AdKind::Banner)]; }
    bool IsMrecVisible() const { return visible_[Index(AdKind::Mrec)]; }

    // The full-screen ad on screen, if any.
    std::optional<AdKind> Showing() const;
    // The player closes the ad on screen; a rewarded ad grants its reward first when
    // `grantReward` (the player watched it through). False when nothing is on screen.
    bool CloseShowing(bool grantReward);
    // The next Show of this kind fails to display even if an ad is ready (tests).
    void FailNextDisplay(AdKind kind);

    // Moves the network's clock and delivers what became due. Once per frame.
    void Advance(double unscaledSeconds);
    double now() const { return now_; }

    // --- notifications (joined by the game's ad fronts) ----------------------------------
    Event<> OnInitialized;
    Event<AdKind, const std::string&> OnLoaded;           // kind, unit
    Event<AdKind, const std::string&, int> OnLoadFailed;  // kind, unit, error code
    Event<AdKind, const std::string&> OnDisplayed;
    Event<AdKind, const std::string&, int> OnDisplayFailed;  // kind, unit, error code
    Event<AdKind, const std::string&> OnHidden;
    Event<AdKind, const std::string&> OnRewarded;
    Event<AdKind, const AdInfo&> OnRevenuePaid;

    // Every request and result as {"type":"ad","op":..,"kind":..} (the harness's event lines).
    using EventListener = std::function<void(const nlohmann::ordered_json&)>;
    void SetEventListener(EventListener listener) { eventListener_ = std::move(listener); }

private:
    enum class Note : std::uint8_t {
        Initialized,
        Loaded,
        LoadFailed,
        Displayed,
        DisplayFailed,
        Rewarded,
        Hidden,
        Revenue,
        AutoClose
    };
    struct Pending {
        double dueAt;
        std::uint64_t order;
        Note note;
        AdKind kind;
        std::string unitId;
        std::string placement;
        int code = 0;
        std::uint64_t showId = 0;
    };
    struct Slot {
        bool loading = false;
        bool loaded = false;
        std::string unitId;
    };
    struct OnScreen {
        AdKind kind;
        std::string unitId;
        std::uint64_t showId;
    };

    static std::size_t Index(AdKind kind) { return static_cast<std::size_t>(kind); }
    void Queue(Note note, AdKind kind, std::string unitId, double delay, int code = 0,
               std::string placement = {}, std::uint64_t showId = 0);
    void Deliver(const Pending& p);
    void Emit(const char* op, std::optional<AdKind> kind,
              nlohmann::ordered_json extra = nlohmann::ordered_json::object());
    void SetVisible(AdKind kind, bool visible);
    void PayImpression(AdKind kind, const std::string& unitId, const std::string& placement);

    AdNetworkSettings settings_;
    double now_ = 0.0;
    bool initialized_ = false;
    bool initializing_ = false;
    std::string sdkKey_;
    std::array<Slot, AD_KIND_COUNT> slots_{};
    std::array<bool, AD_KIND_COUNT> visible_{};
    std::array<bool, AD_KIND_COUNT> failNextDisplay_{};
    int interstitialFailsLeft_ = 0;
    int rewardedFailsLeft_ = 0;
    std::optional<OnScreen> showing_;
    std::vector<Pending> pending_;  // kept sorted by (dueAt, order)
    std::uint64_t nextOrder_ = 1;
    std::uint64_t nextShowId_ = 1;
    EventListener eventListener_;
};

// Drives the network from a world's frame: one per world (World::Service), made by the ad
// fronts when they wake, so the network's clock follows the unscaled frame time.
class AdNetworkDriver {
public:
    explicit AdNetworkDriver(World& world);
    ~AdNetworkDriver();
    AdNetworkDriver(const AdNetworkDriver&) = delete;
    AdNetworkDriver& operator=(const AdNetworkDriver&) = delete;

private:
    World& world_;
    World::HookId hook_;
};

}  // namespace engine
