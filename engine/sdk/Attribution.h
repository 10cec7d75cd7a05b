#pragma once
// Where install-attribution events go: a local sink standing in for the attribution service.
// Named events with text values and ad-revenue records are passed to the listener (the
// harness writes them as event lines) and appended to a JSON-lines file when one is set.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AttributionSink {
public:
    using Values = std::map<std::string, std::string>;

    struct Revenue {
        std::string networkName;
        std::string mediationNetwork;
        double revenue = 0.0;
        std::string currency;
        Values extra;
    };

    static AttributionSink& Global();

    void LogEvent(const std::string& event, const Values& values = {});
    void LogAdRevenue(const std::string& networkName, const std::string& mediationNetwork,
                      double revenue, const std::string& currency, const Values& extra = {});

    // Receives {"type":"attribution","event":E,"values":{...}} and
    // {"type":"attribution_revenue","network":N,"mediation":M,"revenue":R,"currency":C,"values":{...}}.
    using Listener = std::function<void(const nlohmann::ordered_json&)>;
    void SetListener(Listener listener) { listener_ = std::move(listener); }
    // Appends the same objects to this file, one a line; empty stops writing.
    void SetFile(std::string path) { file_ = std::move(path); }

    // What was logged, for tests.
    const std::vector<std::pair<std::string, Values>>& events() const { return events_; }
    const std::vector<Revenue>& revenues() const { return revenues_; }
    void Clear() {
        events_.clear();
        revenues_.clear();
    }

private:
    void Publish(const nlohmann::ordered_json& line);

    Listener listener_;
    std::string file_;
    std::vector<std::pair<std::string, Values>> events_;
    std::vector<Revenue> revenues_;
};

}  // namespace engine
