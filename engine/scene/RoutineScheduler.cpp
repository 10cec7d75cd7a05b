/*
 * Owns the coroutine frames of started routines and drives them. Start stores an entry and steps
 * it to its first wait; Resume then steps the entries whose wait is over, and Finish destroys a
 * frame that is done or stopped. A finished entry keeps its place with a null handle until Resume
 * erases it, so indices held further up the call stack stay valid while routines start or stop one
 * another.
 */
#include "engine/scene/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Waits compare against accumulated float-ish time; a hair of slack keeps a 0.1 s wait at
// 60 fps from slipping by a whole frame on rounding.
constexpr double TIME_SLACK = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, double now,
                                  std::int64_t frame) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const RoutineId id{nextId_++};
    // Stored before the first step, so StopAll called from inside the body can already find this
    // entry. If the body ends without waiting, Step has cleared the handle and the caller gets the
    // none id, 0, which nextId_ does not start from.
    entries_.push_back({id, h, Ref<Component>(&owner)});
    Step(entries_.size() - 1, now, frame);
    return IsRunning(id) ? id : RoutineId{};
}

void RoutineScheduler::Finish(Entry& e) {
    if (!e.handle) return;
    auto& promise = e.handle.promise();
    // The exception is held in the promise, which is part of the coroutine frame, so it must be
    // read and logged before destroy().
    if (promise.failure) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(promise.failure);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        Component* owner = e.owner.Get();
        Log::Error("routine", std::string(owner ? owner->TypeName() : "?") + " on '" +
                                  (owner ? owner->gameObject().name() : std::string("?")) +
                                  "' stopped by an exception: " + what);
    }
    e.handle.destroy();
    e.handle = {};
}

void RoutineScheduler::Step(std::size_t i, double now, std::int64_t frame) {
    detail::RoutineClock::now = now;
    detail::RoutineClock::frame = frame;
    Routine::Handle h = entries_[i].handle;
    entries_[i].running = true;
    ++depth_;
    h.resume();
    --depth_;
    Entry& e = entries_[i];  // re-read: the body may have started routines
    e.running = false;
    // Destroying a coroutine that is not suspended is undefined behaviour, so a routine stopped
    // from within its own body is only marked, and its frame is destroyed here once resume() has
    // returned.
    if (e.stopped || h.done()) Finish(e);
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& e : entries_) {
        if (e.id != id || !e.handle) continue;
        e.stopped = true;
        if (!e.running) Finish(e);  // a running body is ended when it next suspends
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (Entry& e : entries_) {
        if (!e.handle || e.owner.Get() != &owner) continue;
        e.stopped = true;
        if (!e.running) Finish(e);
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    for (const Entry& e : entries_)
        if (e.id == id) return e.handle && !e.stopped;
    return false;
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle && !e.stopped; }));
}

bool RoutineScheduler::Due(const RoutineWait& wait, double now, std::int64_t frame) {
    switch (wait.kind) {
        case RoutineWait::Kind::Seconds:
            // A 0.1f wait begun at 0 has resumeAt near 0.1000000015. Six frames of 1/60 s give
            // about 0.1, which passes only thanks to the slack; without it the routine would wait
            // for the seventh frame, near 0.117.
            return now + TIME_SLACK >= wait.resumeAt;
        case RoutineWait::Kind::Frame:
            return frame >= wait.resumeFrame;
        case RoutineWait::Kind::Until:
            return frame >= wait.resumeFrame && (!wait.until || wait.until());
        case RoutineWait::Kind::None:
            return true;
    }
    return true;
}

void RoutineScheduler::Resume(double now, std::int64_t frame) {
    detail::RoutineClock::now = now;
    detail::RoutineClock::frame = frame;
    // The count is fixed up front: routines started during the loop land at index n or later and
    // have already had their first step in Start.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!entries_[i].handle || entries_[i].stopped) continue;
        if (!entries_[i].owner) {  // owner gone without telling us: end quietly
            Finish(entries_[i]);
            continue;
        }
        // The wait lives in the coroutine frame, so it stays put if a predicate starts routines.
        if (!Due(entries_[i].handle.promise().wait, now, frame)) continue;
        if (!entries_[i].handle || entries_[i].stopped) continue;  // the predicate stopped it
        Step(i, now, frame);
    }
    // When Resume is reached from inside a routine body, a Step further up still holds an index.
    // Erasing entry 0 then would make its index 3 refer to the former entry 4, so removal waits
    // for an outer call.
    if (depth_ == 0) {
        std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
    }
}

}  // namespace engine
