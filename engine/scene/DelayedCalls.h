#pragma once
// Delayed calls by name: "call my operation `name` in d seconds of game time". The name must
// be an operation the component's type declares (see ComponentType). Owned by the World.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Handle.h"

namespace engine {

class Component;

class DelayedCalls {
public:
    // Schedules a call; the same name twice gives two calls. An unknown name is logged
    // (naming the type and the operation) and nothing is scheduled; returns false then.
    bool Schedule(Component& target, std::string_view name, double dueAt);
    void Cancel(const Component& target, std::string_view name);
    void CancelAll(const Component& target);
    bool IsScheduled(const Component& target, std::string_view name) const;
    bool IsScheduled(const Component& target) const;
    std::size_t count() const { return calls_.size(); }

    // The frame's delayed-call phase: runs every call due by `now`, earliest first (ties in
    // schedule order). Calls scheduled while it runs wait for a later phase even if due.
    // Calls whose component is gone are dropped.
    void RunDue(double now);

private:
    struct Call {
        double dueAt;
        std::uint64_t order;
        Ref<Component> target;
        const ComponentType::Operation* operation;  // owned by the registry, never freed
        std::string name;
    };
    std::vector<Call> calls_;  // kept sorted by (dueAt, order)
    std::vector<Call> due_;    // scratch for RunDue, reused so the phase does not allocate
    std::uint64_t nextOrder_ = 1;
};

}  // namespace engine
