/*
 * Keeps named component operations in a time-sorted queue and runs them once game time reaches
 * them. Scheduling resolves the name to an operation up front and inserts the call in order, so
 * the due calls always form a prefix. Running moves that prefix into a second list and walks it,
 * which is why cancelling has to search both lists.
 */
#include "engine/scene/DelayedCalls.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Lets a call due at 1.0 run when now is 0.9999995 instead of slipping to a later phase.
constexpr double TIME_SLACK = 1e-6;  // same rounding slack as timed routines
}

bool DelayedCalls::Schedule(Component& target, std::string_view name, double dueAt) {
    const ComponentType::Operation* op = target.type().FindOperation(name);
    if (!op) {
        Log::Error("delayed call", std::string(target.TypeName()) + " on '" +
                                       target.gameObject().name() + "' has no operation named '" +
                                       std::string(name) + "'");
        return false;
    }
    Call call{dueAt, nextOrder_++, Ref<Component>(&target), op, std::string(name)};
    auto at =
        std::upper_bound(calls_.begin(), calls_.end(), call, [](const Call& a, const Call& b) {
            // The new call has the highest order so far, so it lands behind equal times: with 2.0,
            // 2.0 and 2.5 queued, another 2.0 goes third.
            return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order;
        });
    calls_.insert(at, std::move(call));
    return true;
}

void DelayedCalls::Cancel(const Component& target, std::string_view name) {
    std::erase_if(calls_,
                  [&](const Call& c) { return c.target.Get() == &target && c.name == name; });
    // Erasing here would shift later entries under RunDue's index and skip one.
    for (Call& c : due_)  // being run right now: blank them, the walk is by index
        if (c.target.Get() == &target && c.name == name) c.target.Reset();
}

void DelayedCalls::CancelAll(const Component& target) {
    std::erase_if(calls_, [&](const Call& c) { return c.target.Get() == &target; });
    for (Call& c : due_)
        if (c.target.Get() == &target) c.target.Reset();
}

// Looks at waiting calls only: during RunDue, a call already in the running batch counts as not
// scheduled.
bool DelayedCalls::IsScheduled(const Component& target, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.target.Get() == &target && c.name == name; });
}

bool DelayedCalls::IsScheduled(const Component& target) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.target.Get() == &target; });
}

void DelayedCalls::RunDue(double now) {
    // Move the due prefix out first: calls made from inside an operation (scheduling or
    // cancelling) then only touch calls_, and a cancel also reaches the ones still waiting here.
    auto end = std::find_if(calls_.begin(), calls_.end(),
                            [now](const Call& c) { return c.dueAt > now + TIME_SLACK; });
    if (end == calls_.begin()) return;
    due_.clear();
    std::move(calls_.begin(), end, std::back_inserter(due_));
    calls_.erase(calls_.begin(), end);
    for (std::size_t i = 0; i < due_.size(); ++i) {
        Component* target = due_[i].target.Get();
        // Checked just before each call, since an earlier operation in this batch may have
        // cancelled it or begun destroying its component.
        if (!target || target->isDestroying()) continue;
        const ComponentType::Operation* op = due_[i].operation;
        (*op)(*target);
    }
    due_.clear();
}

}  // namespace engine
