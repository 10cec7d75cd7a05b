#pragma once
// Plays a script of actions (SimScript.h) into a running world: pointer input, taps on widgets,
// calls, field settings, inspections, closing ads. The headless harness and the window share
// it; what an action reports (inspect, object) goes to the given sink as one JSON record.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/SimLookup.h"
#include "app/SimScript.h"
#include "engine/math/Vector.h"
#include "engine/scene/World.h"

namespace snaprope {

class ScriptPlayer {
public:
    using Sink = std::function<void(Json)>;
    ScriptPlayer(engine::World& world, std::vector<ScriptAction> script, Sink report);

    // Runs every action due at the world's unscaled time. Call it first in the frame's input
    // phase, so the pointer applies what the actions fed within the same frame.
    void RunDue();
    bool finished() const { return next_ >= script_.size(); }

    // Carries out one action now, whatever its time: the window's own input and a replay's
    // recorded actions come through here, so they act exactly as script lines do.
    void Perform(const ScriptAction& a);
    // Called with every action carried out (script lines and Perform alike), in order, before
    // it acts: the window's session recorder listens here.
    void SetObserver(std::function<void(const ScriptAction&)> observer) {
        observer_ = std::move(observer);
    }

private:
    void Problem(const ScriptAction& a, const std::string& what);
    void Act(const ScriptAction& a);
    void Pointer(const ScriptAction& a);
    void Click(const ScriptAction& a);
    void SafeArea(const ScriptAction& a);
    void Layout();
    void Inspect(engine::Component& c);
    void Set(const ScriptAction& a, engine::Component& c);
    void Call(const ScriptAction& a, engine::Component& c);

    engine::World& world_;
    SimLookup lookup_;
    std::vector<ScriptAction> script_;
    std::size_t next_ = 0;
    Sink report_;
    std::function<void(const ScriptAction&)> observer_;
    engine::Vec2 pointerAt_{0.0f};
};

}  // namespace snaprope
