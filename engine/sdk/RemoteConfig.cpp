/*
 * Simulates a remote configuration service that runs on its own clock. Configure checks the
 * settings and swaps them in; the dependency check, the fetch and the activation each queue a
 * callback with a due time. Advance, called from the driver's hook in the world's Input phase,
 * moves the clock and runs what is due. A successful fetch only parks its values in fetched_,
 * while the getters read active_, so new values show up once a later activation has been
 * delivered.
 */
#include "engine/sdk/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/scene/World.h"

namespace engine {

namespace {

// How long the service refuses fetches after a throttled one (the real one answers in hours).
constexpr double THROTTLE_SECONDS = 3600.0;

// The number is used as an index, so the names must stay in the order of the Status enum: Failure
// is 1 and gives "failure".
const char* StatusText(int s) {
    static const char* const NAMES[] = {"success", "failure", "pending", "canceled"};
    return NAMES[s];
}

std::string Lower(std::string s) {
    // The parameter is an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

RemoteConfig& RemoteConfig::Global() {
    static RemoteConfig config;
    return config;
}

// Everything is read into a local Settings and moved into place at the end, so each early return
// leaves settings_ untouched. The local starts from the defaults, so a key left out goes back to
// its default instead of keeping its earlier value.
bool RemoteConfig::Configure(const nlohmann::json& settings, std::string& error) {
    if (!settings.is_object()) {
        error = "remote config: expected a JSON object, got " + std::string(settings.type_name());
        return false;
    }
    Settings read;
    bool reasonGiven = false;
    for (const auto& [key, value] : settings.items()) {
        if (key == "available") {
            if (!value.is_boolean()) {
                error = "remote config: 'available' must be true or false, got " + value.dump();
                return false;
            }
            read.available = value.get<bool>();
        } else if (key == "status") {
            // get_ptr gives null for a value that is not a string, so a number or boolean ends in
            // the same error branch as an unknown word.
            const std::string* s = value.get_ptr<const std::string*>();
            if (s && *s == "success")
                read.status = Status::Success;
            else if (s && *s == "failure")
                read.status = Status::Failure;
            else if (s && *s == "pending")
                read.status = Status::Pending;
            else if (s && *s == "canceled")
                read.status = Status::Canceled;
            else {
                error =
                    "remote config: 'status' must be \"success\", \"failure\", \"pending\" or "
                    "\"canceled\", got " +
                    value.dump();
                return false;
            }
        } else if (key == "reason") {
            const std::string* s = value.get_ptr<const std::string*>();
            if (s && *s == "throttled")
                read.reason = FetchFailureReason::Throttled;
            else if (s && *s == "error")
                read.reason = FetchFailureReason::Error;
            else {
                error = "remote config: 'reason' must be \"throttled\" or \"error\", got " +
                        value.dump();
                return false;
            }
            reasonGiven = true;
        } else if (key == "latency") {
            // The kind is tested first, since get<double> throws on a text.
            if (!value.is_number() || !std::isfinite(value.get<double>()) ||
                value.get<double>() < 0.0) {
                error = "remote config: 'latency' must be a number of seconds, 0 or more, got " +
                        value.dump();
                return false;
            }
            read.latency = value.get<double>();
        } else if (key == "values") {
            if (!value.is_object()) {
                error = "remote config: 'values' must be an object of keys, got " + value.dump();
                return false;
            }
            for (const auto& [name, v] : value.items()) {
                if (!v.is_boolean() && !v.is_number() && !v.is_string()) {
                    error = "remote config: value '" + name +
                            "' must be a boolean, number or text, got " + v.dump();
                    return false;
                }
            }
            read.values = value;
        } else {
            error = "remote config: unknown key '" + key +
                    "' (known: available, status, reason, latency, values)";
            return false;
        }
    }
    // This has to wait until the loop is done: the keys of a json object are visited in sorted
    // order, so "reason" comes before "status".
    if (reasonGiven && read.status != Status::Failure) {
        error = "remote config: 'reason' only goes with \"status\": \"failure\"";
        return false;
    }
    settings_ = std::move(read);
    return true;
}

// Replacing the whole object also empties the queue, so callbacks still waiting are dropped
// without being run.
void RemoteConfig::Reset() {
    *this = RemoteConfig();
}

void RemoteConfig::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // The answer is settled when the check is asked for; a Configure before delivery does not
    // change it.
    const DependencyStatus status =
        settings_.available ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
    Schedule(0.0, [done = std::move(done), status] {
        if (done) done(status);
    });
}

void RemoteConfig::FetchAsync(double /*cacheExpirationSeconds*/,
                              std::function<void(TaskResult)> done) {
    // Every fetch asks the stand-in afresh, so the cache age changes nothing here.
    Schedule(settings_.latency, [this, done = std::move(done)] {
        // The latency was read when the fetch was asked for, but the outcome is read now. A fetch
        // asked at 10.0 with latency 0.2 is due at 10.2, and a Configure at 10.1 still decides how
        // it ends.
        const Settings& s = settings_;
        info_.fetchTime = now_;
        TaskResult result = TaskResult::Completed;
        switch (s.status) {
            case Status::Success:
                fetched_ = s.values;
                hasFetched_ = true;
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.lastFetchFailureReason = FetchFailureReason::None;
                break;
            case Status::Failure:
                result = TaskResult::Faulted;
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = s.reason;
                if (s.reason == FetchFailureReason::Throttled)
                    info_.throttledEndTime = now_ + THROTTLE_SECONDS;
                break;
            // The task itself counts as Completed here. fetched_ and hasFetched_ are left alone,
            // so values from an earlier fetch that were not yet activated can still be.
            case Status::Pending:
                info_.lastFetchStatus = LastFetchStatus::Pending;
                info_.lastFetchFailureReason = FetchFailureReason::None;
                break;
            case Status::Canceled:
                result = TaskResult::Canceled;
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Unknown;
                break;
        }
        // The listener hears of the end before the caller's own callback runs.
        Notify(StatusText(static_cast<int>(s.status)));
        if (done) done(result);
    });
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> done) {
    Schedule(0.0, [this, done = std::move(done)] {
        bool changed = false;
        if (hasFetched_) {
            // The comparison must come before the assignment, or it would find the two equal. The
            // set is replaced as a whole, so a key missing from the latest fetch is gone
            // afterwards. With nothing newly fetched, the callback gets false.
            changed = fetched_ != active_;
            active_ = fetched_;
            hasFetched_ = false;
        }
        Notify("activated");
        if (done) done(changed);
    });
}

// The pointer leads into active_, so use it at once and do not keep it across an activation.
const nlohmann::json* RemoteConfig::Find(std::string_view key) const {
    const auto it = active_.find(key);
    return it == active_.end() ? nullptr : &*it;
}

bool RemoteConfig::HasValue(std::string_view key) const {
    return Find(key) != nullptr;
}

bool RemoteConfig::GetBool(std::string_view key) const {
    const nlohmann::json* v = Find(key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0.0;
    // Only a text can be left at this point, because Configure admits nothing but booleans,
    // numbers and texts as values.
    const std::string s = Lower(v->get<std::string>());
    return s == "true" || s == "1" || s == "yes" || s == "on";
}

double RemoteConfig::GetDouble(std::string_view key) const {
    const nlohmann::json* v = Find(key);
    if (!v) return 0.0;
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
    const std::string& s = v->get_ref<const std::string&>();
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // The number must take up the whole text: "45" gives 45, while "45s" and an empty text give 0.
    return (!s.empty() && end == s.c_str() + s.size()) ? d : 0.0;
}

std::string RemoteConfig::GetString(std::string_view key) const {
    const nlohmann::json* v = Find(key);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    // Numbers and booleans come back as their JSON text, so 45 reads as "45" and false as "false".
    return v->dump();
}

void RemoteConfig::SetEventListener(std::function<void(const std::string&)> listener) {
    listener_ = std::move(listener);
}

void RemoteConfig::Notify(const std::string& status) const {
    if (listener_) listener_(status);
}

// The running order number separates results that fall due at the same moment.
void RemoteConfig::Schedule(double delay, std::function<void()> deliver) {
    due_.push_back({now_ + delay, nextOrder_++, std::move(deliver)});
}

// A zero or negative step leaves the clock where it is but still delivers what is already due.
void RemoteConfig::Advance(double unscaledSeconds) {
    if (unscaledSeconds > 0.0) now_ += unscaledSeconds;
    // Take out what is due first: callbacks may ask for more, which waits for a later advance.
    std::vector<Due> ready;
    // Due entries leave the queue before any callback runs, because a callback that calls Schedule
    // grows due_ and could invalidate the iterators of this loop.
    for (auto it = due_.begin(); it != due_.end();) {
        if (it->at <= now_) {
            ready.push_back(std::move(*it));
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(ready.begin(), ready.end(), [](const Due& a, const Due& b) {
        // Due time comes first, request order second. If a fetch with latency 0.2 and then an
        // activation are asked for at 0.0, one advance of 0.5 runs the activation (due 0.0) before
        // the fetch (due 0.2).
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    for (Due& d : ready) d.deliver();
}

const char* RemoteConfig::Name(DependencyStatus s) {
    return s == DependencyStatus::Available ? "Available" : "UnavailableOther";
}

const char* RemoteConfig::Name(TaskResult r) {
    switch (r) {
        case TaskResult::Completed:
            return "Completed";
        case TaskResult::Faulted:
            return "Faulted";
        case TaskResult::Canceled:
            return "Canceled";
    }
    return "";
}

RemoteConfigDriver::RemoteConfigDriver(World& world)
    : world_(world), hook_(world.AddHook(FramePhase::Input, [&world] {
          RemoteConfig::Global().Advance(world.time().unscaledDeltaTime());
      })) {}

// Without this the hook would go on advancing the global service after the driver is gone. It
// calls into the world, which must therefore outlive the driver.
RemoteConfigDriver::~RemoteConfigDriver() {
    world_.RemoveHook(hook_);
}

}  // namespace engine
