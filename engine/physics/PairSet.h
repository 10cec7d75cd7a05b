#pragma once
// PairSet: the touching pairs of one step, by pair key (never 0: collider ids start at 1).
// Open addressing in storage that only grows, so a steady scene reuses it without allocating.
// Private to the PhysicsWorld sources.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PairSet {
public:
    // Empties the set and makes room for `count` keys.
    void Reset(std::size_t count) {
        std::size_t want = 16;
        while (want < count * 2) want *= 2;
        if (slots_.size() < want)
            slots_.assign(want, 0);
        else
            std::fill(slots_.begin(), slots_.end(), 0);
        mask_ = slots_.size() - 1;
    }
    // False when the key was already in.
    bool Insert(std::uint64_t key) {
        for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
            if (slots_[i] == key) return false;
            if (slots_[i] == 0) {
                slots_[i] = key;
                return true;
            }
        }
    }
    bool Contains(std::uint64_t key) const {
        if (slots_.empty()) return false;
        for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) return false;
        }
    }

private:
    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }
    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
};

}  // namespace engine
