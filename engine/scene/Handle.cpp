#include "engine/scene/Handle.h"

namespace engine {

HandleTable::Id HandleTable::Register(void* target) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].target = target;
    return {index, slots_[index].generation};
}

void HandleTable::Release(Id id) {
    if (id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    if (s.generation != id.generation) return;
    s.target = nullptr;
    // Skip 0 on wrap-around so a default Id never matches a live slot.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
}

}  // namespace engine
