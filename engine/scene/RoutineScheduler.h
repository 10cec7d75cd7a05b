#pragma once
// Runs the timed routines of one world. Owned by the World; components reach it through
// StartRoutine / StopRoutine / StopAllRoutines.
#include <cstdint>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Registers the routine for `owner` and runs it at once up to its first wait.
    // Returns a none id when the routine ended before waiting.
    RoutineId Start(Component& owner, Routine routine, double now, std::int64_t frame);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineId id) const;
    std::size_t count() const;

    // The frame's routine phase: resumes every routine whose wait is over, in start order.
    // Routines started during the phase first resume on a later frame.
    void Resume(double now, std::int64_t frame);

private:
    struct Entry {
        RoutineId id;
        Routine::Handle handle;
        Ref<Component> owner;
        bool running = false;
        bool stopped = false;
    };
    // Resumes entry i once; afterwards the entry may have moved (the vector can grow).
    void Step(std::size_t i, double now, std::int64_t frame);
    void Finish(Entry& e);
    static bool Due(const RoutineWait& wait, double now, std::int64_t frame);

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;  // > 0 while a routine body is running: removals are deferred
};

}  // namespace engine
