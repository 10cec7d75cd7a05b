/*
 * Simulates an ad network as a small state machine with a clock and a queue of timed notes.
 * Requests such as Load, Show and CloseShowing change the slot or screen state at once, then queue
 * the outcome. Advance moves the clock and passes due notes to Deliver, which finishes the state
 * change and raises the public events. A full-screen ad therefore needs Load, then an Advance that
 * delivers the loaded note, before Show succeeds. The state sits in one process-wide instance, and
 * a driver object ties its clock to a world's frame.
 */
#include "engine/sdk/AdNetwork.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// Indexed by AdKind's numeric value, so the order must match the enum. Configure also uses the
// position of a matching name as the index into the fill array.
constexpr std::array<const char*, AD_KIND_COUNT> KIND_NAMES = {"banner", "mrec", "interstitial",
                                                               "rewarded", "app_open"};
// Same indexing rule as KIND_NAMES; these spellings go into the paid-impression record.
constexpr std::array<const char*, AD_KIND_COUNT> FORMATS = {"BANNER", "MREC", "INTER", "REWARDED",
                                                            "APPOPEN"};

bool IsFullScreen(AdKind kind) {
    return kind == AdKind::Interstitial || kind == AdKind::Rewarded || kind == AdKind::AppOpen;
}

// Show turns away banner and mrec before calling this, so the default branch only completes the
// switch.
const char* ShowOp(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "show_interstitial";
        case AdKind::Rewarded:
            return "show_rewarded";
        case AdKind::AppOpen:
            return "show_app_open";
        default:
            return "show";
    }
}

// Zero passes. On failure `out` keeps its old value and the error quotes the offending JSON.
bool ReadNonNegative(const nlohmann::json& v, const std::string& key, double& out,
                     std::string& error) {
    if (!v.is_number() || v.get<double>() < 0.0) {
        error = "ads: '" + key + "' must be a number of at least 0, got " + v.dump();
        return false;
    }
    out = v.get<double>();
    return true;
}

}  // namespace

const char* AdKindName(AdKind kind) {
    return KIND_NAMES[static_cast<std::size_t>(kind)];
}

// Built on the first call and kept until the process ends, so loaded ads, queued notes and
// listeners outlive any single world unless Reset is called.
AdNetwork& AdNetwork::Global() {
    static AdNetwork network;
    return network;
}

bool AdNetwork::Configure(const nlohmann::json& json, std::string& error) {
    if (!json.is_object()) {
        error = "ads: the settings must be a JSON object";
        return false;
    }
    // Parsing fills a fresh copy, so an early return leaves settings_ untouched. A key left out
    // goes back to its default rather than keeping the value of an earlier Configure.
    AdNetworkSettings read;
    for (const auto& [key, value] : json.items()) {
        if (key == "fill") {
            if (!value.is_object()) {
                error = "ads: 'fill' must be an object of kind: true/false";
                return false;
            }
            for (const auto& [kindName, fills] : value.items()) {
                // The init capture gives the lambda a plain reference, because C++17 does not let
                // a lambda capture a structured binding directly.
                const auto it = std::find_if(KIND_NAMES.begin(), KIND_NAMES.end(),
                                             [&k = kindName](const char* n) { return k == n; });
                if (it == KIND_NAMES.end()) {
                    error = "ads: 'fill." + kindName +
                            "' is not an ad kind (banner, mrec, interstitial, rewarded, app_open)";
                    return false;
                }
                if (!fills.is_boolean()) {
                    error =
                        "ads: 'fill." + kindName + "' must be true or false, got " + fills.dump();
                    return false;
                }
                read.fill[static_cast<std::size_t>(it - KIND_NAMES.begin())] = fills.get<bool>();
            }
        } else if (key == "load_seconds") {
            if (!ReadNonNegative(value, key, read.loadSeconds, error)) return false;
        } else if (key == "fail_loads") {
            if (!value.is_object()) {
                error =
                    "ads: 'fail_loads' must be an object with 'interstitial' and/or 'rewarded' "
                    "counts";
                return false;
            }
            for (const auto& [kindName, count] : value.items()) {
                int* slot = kindName == "interstitial" ? &read.failInterstitialLoads
                            : kindName == "rewarded"   ? &read.failRewardedLoads
                                                       : nullptr;
                if (!slot) {
                    error = "ads: 'fail_loads." + kindName +
                            "' is not allowed (only interstitial and rewarded)";
                    return false;
                }
                // The range is checked as long long before narrowing to int, so a large count
                // cannot wrap: 1000000 is accepted, 1000001 is refused.
                if (!count.is_number_integer() || count.get<long long>() < 0 ||
                    count.get<long long>() > 1000000) {
                    error = "ads: 'fail_loads." + kindName +
                            "' must be a whole number of at least 0, got " + count.dump();
                    return false;
                }
                *slot = count.get<int>();
            }
        } else if (key == "auto_close_seconds") {
            if (value.is_null()) {
                read.autoCloseSeconds.reset();
            } else {
                // Zero is refused; null is the way to switch automatic closing off, which leaves
                // the ad up until CloseShowing.
                if (!value.is_number() || value.get<double>() <= 0.0) {
                    error = "ads: 'auto_close_seconds' must be null or a number above 0, got " +
                            value.dump();
                    return false;
                }
                read.autoCloseSeconds = value.get<double>();
            }
        } else if (key == "revenue") {
            if (!ReadNonNegative(value, key, read.revenue, error)) return false;
        } else {
            error = "ads: unknown key '" + key + "'";
            return false;
        }
    }
    // The failure counters are replaced, not added to. Loaded ads stay loaded, and notes already
    // queued keep the due time worked out from the previous settings.
    settings_ = read;
    interstitialFailsLeft_ = read.failInterstitialLoads;
    rewardedFailsLeft_ = read.failRewardedLoads;
    return true;
}

// Clearing the queue together with the slots matters: a leftover loaded note would otherwise mark
// a slot as loaded after the reset.
void AdNetwork::Reset() {
    settings_ = AdNetworkSettings{};
    now_ = 0.0;
    initialized_ = false;
    initializing_ = false;
    sdkKey_.clear();
    slots_ = {};
    visible_ = {};
    failNextDisplay_ = {};
    interstitialFailsLeft_ = 0;
    rewardedFailsLeft_ = 0;
    showing_.reset();
    pending_.clear();
    nextOrder_ = 1;
    nextShowId_ = 1;
    OnInitialized.Clear();
    OnLoaded.Clear();
    OnLoadFailed.Clear();
    OnDisplayed.Clear();
    OnDisplayFailed.Clear();
    OnHidden.Clear();
    OnRewarded.Clear();
    OnRevenuePaid.Clear();
    eventListener_ = nullptr;
}

void AdNetwork::Initialize(const std::string& sdkKey) {
    sdkKey_ = sdkKey;
    // A second call while starting or started reports nothing new, as the SDK does.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    // Banner only fills the kind argument here; Deliver reports initialization without a kind.
    Queue(Note::Initialized, AdKind::Banner, {}, settings_.loadSeconds);
}

void AdNetwork::Load(AdKind kind, const std::string& unitId) {
    Slot& slot = slots_[Index(kind)];
    // An ignored load emits nothing and queues nothing, and the slot keeps its first unit id even
    // if this call names another.
    if (slot.loading || slot.loaded) return;
    slot.loading = true;
    slot.unitId = unitId;
    Emit("load", kind);
    int code = 0;
    // The outcome is decided now and only its delivery is delayed. No-fill is tested first, so it
    // uses up none of the forced failures. With a count of 2 and fill on, two interstitial loads
    // fail and the third succeeds.
    if (!settings_.fill[Index(kind)]) {
        code = ERROR_NO_FILL;
    } else if (kind == AdKind::Interstitial && interstitialFailsLeft_ > 0) {
        --interstitialFailsLeft_;
        code = ERROR_LOAD_FAILED;
    } else if (kind == AdKind::Rewarded && rewardedFailsLeft_ > 0) {
        --rewardedFailsLeft_;
        code = ERROR_LOAD_FAILED;
    }
    Queue(code ? Note::LoadFailed : Note::Loaded, kind, unitId, settings_.loadSeconds, code);
}

bool AdNetwork::IsReady(AdKind kind) const {
    // Banner and mrec report false even when loaded, since Show does not handle them.
    return IsFullScreen(kind) && slots_[Index(kind)].loaded;
}

void AdNetwork::Show(AdKind kind, const std::string& unitId, const std::string& placement) {
    if (!IsFullScreen(kind)) return;
    Slot& slot = slots_[Index(kind)];
    int code = 0;
    // Readiness is tested first, so a Show with nothing loaded leaves a failNextDisplay_ request
    // in place for a later attempt.
    if (!slot.loaded) {
        code = ERROR_NOT_READY;
    } else if (showing_ || failNextDisplay_[Index(kind)]) {
        code = ERROR_DISPLAY_FAILED;
        failNextDisplay_[Index(kind)] = false;
        slot.loaded = false;  // a creative that failed to display is spent
    }
    Emit(ShowOp(kind), kind, {{"ok", code == 0}});
    if (code) {
        Queue(Note::DisplayFailed, kind, unitId, 0.0, code);
        return;
    }
    // The slot is freed as soon as the ad goes up, so the next ad of this kind can load while this
    // one is on screen.
    slot.loaded = false;
    const std::uint64_t showId = nextShowId_++;
    showing_ = OnScreen{kind, unitId, showId};
    // Both notes share a due time, so their queue order makes the display event arrive before the
    // revenue event.
    Queue(Note::Displayed, kind, unitId, 0.0);
    Queue(Note::Revenue, kind, unitId, 0.0, 0, placement);
    if (settings_.autoCloseSeconds)
        Queue(Note::AutoClose, kind, unitId, *settings_.autoCloseSeconds, 0, {}, showId);
}

void AdNetwork::ShowBanner() {
    SetVisible(AdKind::Banner, true);
}
void AdNetwork::HideBanner() {
    SetVisible(AdKind::Banner, false);
}
void AdNetwork::ShowMrec() {
    SetVisible(AdKind::Mrec, true);
}
void AdNetwork::HideMrec() {
    SetVisible(AdKind::Mrec, false);
}

void AdNetwork::SetVisible(AdKind kind, bool visible) {
    const bool banner = kind == AdKind::Banner;
    Emit(visible ? (banner ? "show_banner" : "show_mrec") : (banner ? "hide_banner" : "hide_mrec"),
         kind);
    // Only a change from hidden to visible can pay. Repeating ShowBanner pays nothing more, while
    // hiding and showing again pays again, because a banner stays loaded.
    const bool was = visible_[Index(kind)];
    visible_[Index(kind)] = visible;
    // An impression is paid when a loaded creative comes on screen.
    if (visible && !was && slots_[Index(kind)].loaded)
        Queue(Note::Revenue, kind, slots_[Index(kind)].unitId, 0.0);
}

std::optional<AdKind> AdNetwork::Showing() const {
    if (!showing_) return std::nullopt;
    return showing_->kind;
}

bool AdNetwork::CloseShowing(bool grantReward) {
    if (!showing_) return false;
    // Copied before the reset, which destroys the stored unit id. The screen is free from here on,
    // so another Show can succeed before the hidden event has been delivered.
    const OnScreen closed = *showing_;
    showing_.reset();
    if (grantReward && closed.kind == AdKind::Rewarded)
        Queue(Note::Rewarded, closed.kind, closed.unitId, 0.0);
    Queue(Note::Hidden, closed.kind, closed.unitId, 0.0);
    return true;
}

void AdNetwork::FailNextDisplay(AdKind kind) {
    failNextDisplay_[Index(kind)] = true;
}

void AdNetwork::Queue(Note note, AdKind kind, std::string unitId, double delay, int code,
                      std::string placement, std::uint64_t showId) {
    // The due time counts from the network's clock: at now_ 10.0, a delay of 0.5 gives 10.5. The
    // rising order number separates notes due at the same moment, first queued first.
    Pending p{now_ + delay,      nextOrder_++,         note, kind,
              std::move(unitId), std::move(placement), code, showId};
    const auto at = std::upper_bound(
        pending_.begin(), pending_.end(), p, [](const Pending& a, const Pending& b) {
            return a.dueAt < b.dueAt || (a.dueAt == b.dueAt && a.order < b.order);
        });
    pending_.insert(at, std::move(p));
}

void AdNetwork::Advance(double unscaledSeconds) {
    // Negative time counts as zero, so the clock never runs backwards.
    now_ += std::max(0.0, unscaledSeconds);
    // Only what was queued before this call is delivered now: a handler that loads again at
    // once (a failed medium rectangle) waits for the next frame instead of looping here.
    const std::uint64_t cutoff = nextOrder_;
    // The search restarts after each delivery because handlers may insert notes. If nextOrder_ was
    // 7 on entry, notes 1 to 6 may go out, while one queued by a handler gets 7 and waits, even
    // with zero delay.
    for (;;) {
        const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
            return p.dueAt <= now_ && p.order < cutoff;
        });
        if (it == pending_.end() || it->dueAt > now_) break;
        // Moved out and erased before delivery, since a handler that queues a note would
        // invalidate the iterator.
        const Pending p = std::move(*it);
        pending_.erase(it);
        Deliver(p);
    }
}

void AdNetwork::Deliver(const Pending& p) {
    Slot& slot = slots_[Index(p.kind)];
    switch (p.note) {
        case Note::Initialized:
            initializing_ = false;
            initialized_ = true;
            Emit("init", std::nullopt);
            OnInitialized.Raise();
            break;
        case Note::Loaded:
            // State is updated before the event is raised, so a handler already sees the ad as
            // ready.
            slot.loading = false;
            slot.loaded = true;
            Emit("loaded", p.kind);
            // A banner or rectangle loading while on screen is an impression at once.
            if (!IsFullScreen(p.kind) && visible_[Index(p.kind)])
                PayImpression(p.kind, p.unitId, {});
            OnLoaded.Raise(p.kind, p.unitId);
            break;
        case Note::LoadFailed:
            // Cleared before the event, otherwise a handler's retry through Load would be ignored
            // as still loading.
            slot.loading = false;
            Emit("load_failed", p.kind, {{"error", p.code}});
            OnLoadFailed.Raise(p.kind, p.unitId, p.code);
            break;
        case Note::Displayed:
            OnDisplayed.Raise(p.kind, p.unitId);
            break;
        case Note::DisplayFailed:
            OnDisplayFailed.Raise(p.kind, p.unitId, p.code);
            break;
        case Note::Revenue:
            PayImpression(p.kind, p.unitId, p.placement);
            break;
        case Note::Rewarded:
            Emit("reward", p.kind);
            OnRewarded.Raise(p.kind, p.unitId);
            break;
        case Note::Hidden:
            Emit("closed", p.kind);
            OnHidden.Raise(p.kind, p.unitId);
            break;
        case Note::AutoClose:
            // The id guards against a stale timer. With a 5-second limit, ad 1 shown at 10 and
            // closed at 12, then ad 2 shown at 13, the note due at 15 carries id 1 and is dropped;
            // ad 2 closes at 18. No reward is queued on this path.
            if (showing_ && showing_->showId == p.showId) {
                showing_.reset();
                Emit("closed", p.kind, {{"auto", true}});
                OnHidden.Raise(p.kind, p.unitId);
            }
            break;
    }
}

void AdNetwork::PayImpression(AdKind kind, const std::string& unitId,
                              const std::string& placement) {
    // Revenue is read at delivery, so a Configure between Show and the next Advance changes the
    // amount paid.
    const AdInfo info{NETWORK_NAME, unitId, placement, FORMATS[Index(kind)], settings_.revenue};
    OnRevenuePaid.Raise(kind, info);
}

void AdNetwork::Emit(const char* op, std::optional<AdKind> kind, nlohmann::ordered_json extra) {
    // Returns before any JSON is built when nobody listens.
    if (!eventListener_) return;
    nlohmann::ordered_json e = {{"type", "ad"}, {"op", op}};
    if (kind) e["kind"] = AdKindName(*kind);
    // Extra fields follow type, op and kind, as ordered_json keeps insertion order; a successful
    // show ends with "ok": true.
    for (auto& [k, v] : extra.items()) e[k] = v;
    eventListener_(e);
}

// Running in the input phase means results reach the game before that frame's updates.
AdNetworkDriver::AdNetworkDriver(World& world)
    : world_(world), hook_(world.AddHook(FramePhase::Input, [&world] {
          AdNetwork::Global().Advance(world.time().unscaledDeltaTime());
      })) {}

AdNetworkDriver::~AdNetworkDriver() {
    // The hook must go with the driver. World declares its hook lists before its services, so they
    // still exist when the driver is destroyed as one.
    world_.RemoveHook(hook_);
}

}  // namespace engine
