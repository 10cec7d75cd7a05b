/*
 * Keeps attribution events and ad-revenue records in memory, then turns each into a JSON object
 * for Publish, which calls the listener and appends a line to the file when one is set. Both
 * logging calls store the record first, so a listener that reads the sink already finds it there.
 */
#include "engine/sdk/Attribution.h"

#include <cstdio>

namespace engine {

namespace {
nlohmann::ordered_json ToJson(const AttributionSink::Values& values) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values) out[k] = v;
    return out;
}
}  // namespace

AttributionSink& AttributionSink::Global() {
    static AttributionSink sink;
    return sink;
}

void AttributionSink::LogEvent(const std::string& event, const Values& values) {
    events_.emplace_back(event, values);
    Publish({{"type", "attribution"}, {"event", event}, {"values", ToJson(values)}});
}

void AttributionSink::LogAdRevenue(const std::string& networkName,
                                   const std::string& mediationNetwork, double revenue,
                                   const std::string& currency, const Values& extra) {
    revenues_.push_back({networkName, mediationNetwork, revenue, currency, extra});
    Publish({{"type", "attribution_revenue"},
             {"network", networkName},
             {"mediation", mediationNetwork},
             {"revenue", revenue},
             {"currency", currency},
             {"values", ToJson(extra)}});
}

void AttributionSink::Publish(const nlohmann::ordered_json& line) {
    if (listener_) listener_(line);
    if (file_.empty()) return;
    if (std::FILE* f = std::fopen(file_.c_str(), "a")) {
        // Bytes that are not UTF-8 are replaced by U+FFFD, because dump in its default strict mode
        // would throw on them.
        const std::string text =
            line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

}  // namespace engine
