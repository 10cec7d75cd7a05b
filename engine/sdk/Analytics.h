#pragma once
// Where analytics events go: a local sink standing in for the analytics service. Every
// event is passed to the listeners (the harness writes them as event lines) and appended to
// a JSON-lines file in the data folder when one is set.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AnalyticsSink {
public:
    // A parameter is a text or a number, as the service takes them; each is written as a JSON
    // string or number.
    using ParamValue = std::variant<std::string, double>;
    using Params = std::vector<std::pair<std::string, ParamValue>>;  // in the order given
    using Listener = std::function<void(const std::string& event, const Params& params)>;

    static AnalyticsSink& Global();

    void LogEvent(const std::string& event, const Params& params = {});
    void SetUserProperty(const std::string& name, const std::string& value);

    void SetListener(Listener listener) { listener_ = std::move(listener); }
    using PropertyListener = std::function<void(const std::string& name, const std::string& value)>;
    void SetPropertyListener(PropertyListener listener) { propertyListener_ = std::move(listener); }
    // Appends events to this file (one JSON object a line); empty stops writing.
    void SetFile(std::string path) { file_ = std::move(path); }

    // {"name": value, ...} in the order given: how the file and the harness show parameters.
    static nlohmann::ordered_json ParamsJson(const Params& params);

    // What was logged, for tests.
    const std::vector<std::pair<std::string, Params>>& logged() const { return logged_; }
    void Clear() { logged_.clear(); }

private:
    Listener listener_;
    PropertyListener propertyListener_;
    std::string file_;
    std::vector<std::pair<std::string, Params>> logged_;
};

}  // namespace engine
