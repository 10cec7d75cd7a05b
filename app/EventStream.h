#pragma once
// The harness's output: one JSON object a line, each starting with the unscaled time (three
// decimals) and the frame.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/time/Time.h"

namespace snaprope {

using Json = nlohmann::ordered_json;

// Writes event lines: {"t": 1.250, "frame": 75, "type": ..., ...}.
class EventStream {
public:
    explicit EventStream(std::FILE* out) : out_(out) {}
    void SetClock(const engine::Time* time) { time_ = time; }
    std::string Format(const Json& event) const {
        char head[64];
        const double t = time_ ? time_->unscaledTime() : 0.0;
        const long long frame = time_ ? static_cast<long long>(time_->frameCount()) : 0;
        std::snprintf(head, sizeof head, "{\"t\":%.3f,\"frame\":%lld", t, frame);
        std::string body = event.dump(-1, ' ', false, Json::error_handler_t::replace);
        return std::string(head) + (body.size() > 2 ? "," + body.substr(1) : "}");
    }
    void Emit(const Json& event) {
        last_ = Format(event);
        std::fputs(last_.c_str(), out_);
        std::fputc('\n', out_);
    }
    const std::string& last() const { return last_; }

private:
    std::FILE* out_;
    const engine::Time* time_ = nullptr;
    std::string last_;
};

}  // namespace snaprope
