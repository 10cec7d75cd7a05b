/*
 * Keeps each analytics event in memory, hands it to the listener and, when a file is set, appends
 * it there as one JSON line. User properties take a shorter path: they go to their own listener
 * and are neither stored nor written.
 */
#include "engine/sdk/Analytics.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace engine {

AnalyticsSink& AnalyticsSink::Global() {
    static AnalyticsSink sink;
    return sink;
}

void AnalyticsSink::LogEvent(const std::string& event, const Params& params) {
    logged_.emplace_back(event, params);
    if (listener_) listener_(event, params);
    if (file_.empty()) return;
    const nlohmann::ordered_json line = {{"event", event}, {"params", ParamsJson(params)}};
    if (std::FILE* f = std::fopen(file_.c_str(), "a")) {
        const std::string text =
            line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

nlohmann::ordered_json AnalyticsSink::ParamsJson(const Params& params) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // A repeated name keeps its first place but takes the last value: a=1, b=2, a=3 gives a as 3,
    // then b as 2.
    for (const auto& [name, value] : params)
        out[name] = std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
    return out;
}

void AnalyticsSink::SetUserProperty(const std::string& name, const std::string& value) {
    if (propertyListener_) propertyListener_(name, value);
}

}  // namespace engine
