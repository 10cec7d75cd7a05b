#pragma once
// Remote configuration: a local stand-in for the analytics service's remote values. What a
// fetch "returns" comes from a settings object (the harness reads it from --remote-config):
//
//     {"available": true, "status": "success", "latency": 0.2,
//      "values": {"AOA_OPEN": false, "CAP_SHOW_AD": 45}}
//
//   available  the SDK's dependency check passes (default true)
//   status     how a fetch ends: "success", "failure", "pending" or "canceled" (default success)
//   reason     with "failure" only: "throttled" or "error" (default error)
//   latency    seconds of unscaled time a fetch takes (default 0.1)
//   values     key -> boolean, number or text (default none)
//
// Every result is asynchronous: callbacks run during a later frame, on the main thread, when
// the world's RemoteConfigDriver advances the service's clock (never inside the call that
// asked). The dependency check and the activation finish on the next advance; a fetch after
// its latency.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class World;

class RemoteConfig {
public:
    // The dependency check's answer (the SDK names a few more ways of being unavailable).
    enum class DependencyStatus : std::uint8_t { Available, UnavailableOther };
    // How a fetch task ended.
    enum class TaskResult : std::uint8_t { Completed, Faulted, Canceled };
    // What the service records about the last fetch.
    enum class LastFetchStatus : std::uint8_t { Success, Failure, Pending };
    // Why the last fetch failed; Unknown for a canceled fetch, None when it did not fail.
    enum class FetchFailureReason : std::uint8_t { None, Throttled, Error, Unknown };

    struct ConfigInfo {
        LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
        FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
        double fetchTime = 0.0;         // service seconds of the last fetch's end
        double throttledEndTime = 0.0;  // service seconds until which fetches are refused
    };

    static RemoteConfig& Global();

    // Takes settings of the form above. All or nothing: on an unknown key, a value of the
    // wrong kind or an unknown status/reason the settings stay as they were and `error`
    // names the key.
    bool Configure(const nlohmann::json& settings, std::string& error);
    // Back to the defaults: nothing fetched or active, no pending results, no listener,
    // clock at 0 (tests).
    void Reset();

    // --- the SDK's operations ----------------------------------------------------------------
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // Fetches the values; a cache age of 0 always asks the service.
    void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskResult)> done);
    // Makes the last fetched values the active ones; true when anything changed.
    void ActivateAsync(std::function<void(bool changed)> done);
    const ConfigInfo& info() const { return info_; }

    // Active values by key. A missing key reads as false / 0 / "" (no defaults registered);
    // texts read as booleans when they say "true"/"1"/"yes"/"on", as numbers when they are one.
    bool HasValue(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    double GetDouble(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    // Told "success", "failure", "pending" or "canceled" when a fetch ends, and "activated"
    // when an activation ends (the harness writes {"type":"remote_config","status":S}).
    void SetEventListener(std::function<void(const std::string& status)> listener);

    // Moves the service's clock on and delivers every result that has come due, in the order
    // asked. Results asked for from inside a callback wait for a later advance.
    void Advance(double unscaledSeconds);
    double now() const { return now_; }

    static const char* Name(DependencyStatus s);
    static const char* Name(TaskResult r);

private:
    enum class Status : std::uint8_t { Success, Failure, Pending, Canceled };
    struct Settings {
        bool available = true;
        Status status = Status::Success;
        FetchFailureReason reason = FetchFailureReason::Error;
        double latency = 0.1;
        nlohmann::json values = nlohmann::json::object();
    };
    struct Due {
        double at;
        std::uint64_t order;
        std::function<void()> deliver;
    };
    void Schedule(double delay, std::function<void()> deliver);
    void Notify(const std::string& status) const;
    const nlohmann::json* Find(std::string_view key) const;

    Settings settings_;
    nlohmann::json fetched_ = nlohmann::json::object();
    nlohmann::json active_ = nlohmann::json::object();
    bool hasFetched_ = false;
    ConfigInfo info_;
    std::vector<Due> due_;
    std::uint64_t nextOrder_ = 0;
    double now_ = 0.0;
    std::function<void(const std::string&)> listener_;
};

// Drives RemoteConfig::Global() from a world's frames (its Input phase), so results arrive
// at the start of a frame. Made on first use with world.Service<RemoteConfigDriver>().
class RemoteConfigDriver {
public:
    explicit RemoteConfigDriver(World& world);
    ~RemoteConfigDriver();
    RemoteConfigDriver(const RemoteConfigDriver&) = delete;
    RemoteConfigDriver& operator=(const RemoteConfigDriver&) = delete;

private:
    World& world_;
    std::uint32_t hook_;
};

}  // namespace engine
