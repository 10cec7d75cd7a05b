/*
 * Passes a component's requests on to its world: routines to the routine scheduler, calls by name
 * to the delayed calls, both filed under this component and timed by the world's clock. These
 * paths go through owner_, so the component must already be attached to an object.
 */
#include "engine/scene/Component.h"

#include "engine/base/Log.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

Component::~Component() {
    // Released by the world's destruction pass; this covers abnormal teardown.
    HandleTable::Release(id_);
}

const std::string& Component::TypeName() const {
    return type_->name();
}

Transform& Component::transform() const {
    return owner_->transform();
}

World& Component::world() const {
    return owner_->world();
}

RoutineId Component::StartRoutine(Routine routine) {
    World& w = world();
    // The component's own enabled flag is not checked here, so a disabled one on an active object
    // may still start a routine.
    if (!owner_->activeInHierarchy() || destroying_) {
        Log::Error("routine",
                   TypeName() + " on '" + owner_->name() +
                       "' cannot start a routine while its object is hidden or destroyed");
        return {};
    }
    return w.routines().Start(*this, std::move(routine), w.time().timeExact(),
                              w.time().frameCount());
}

void Component::StopRoutine(RoutineId id) {
    world().routines().Stop(id);
}

void Component::StopAllRoutines() {
    world().routines().StopAll(*this);
}

void Component::Invoke(std::string_view operation, float delaySeconds) {
    World& w = world();
    // The due time is absolute: 0.5 asked for at 100.0 is due at 100.5.
    w.delayedCalls().Schedule(*this, operation,
                              w.time().timeExact() + static_cast<double>(delaySeconds));
}

void Component::CancelInvoke(std::string_view operation) {
    world().delayedCalls().Cancel(*this, operation);
}

void Component::CancelInvoke() {
    world().delayedCalls().CancelAll(*this);
}

bool Component::IsInvoking(std::string_view operation) const {
    return world().delayedCalls().IsScheduled(*this, operation);
}

bool Component::IsInvoking() const {
    return world().delayedCalls().IsScheduled(*this);
}

void Component::SetEnabled(bool enabled) {
    if (enabledSelf_ == enabled) return;
    enabledSelf_ = enabled;
    // Without an owner there is no world to tell, and only the flag changes.
    if (owner_) owner_->world().RefreshComponent(*this);
}

}  // namespace engine
