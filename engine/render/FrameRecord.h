#pragma once
// What a renderer is about to draw, written down as plain numbers (the draw list, the view, the
// vertices), next to the record of the frame it last drew. Everything a renderer sends to the
// GPU comes from its record, so two frames with equal records put the same pixels on screen:
// a frame whose record matches the drawn one need not be drawn again. The test is exact, not a
// hash: a changed frame can never read as unchanged. Steady frames allocate nothing (the two
// records swap their storage).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace engine {

// Copies `from` into `to`, growing `to` as far as `from` has grown (not only to its size): a
// copy kept of a list that comes and goes in length then allocates only when the list does.
template <class T>
void CopyKept(std::vector<T>& to, const std::vector<T>& from) {
    if (to.capacity() < from.capacity()) to.reserve(from.capacity());
    to.assign(from.begin(), from.end());
}

class FrameRecord {
public:
    // Starts this frame's record.
    void Begin() { current_.clear(); }

    // Adds plain values to this frame's record. Only types whose every byte is a value may go in
    // (floats, integers, vectors, matrices); a struct with padding would compare its garbage.
    template <class T>
    void Add(const T& value) {
        AddAll(std::span<const T>(&value, 1));
    }
    template <class T>
    void AddAll(std::span<const T> values) {
        static_assert(std::is_arithmetic_v<T> ||
                          (std::is_trivially_copyable_v<T> && alignof(T) == alignof(float) &&
                           sizeof(T) % sizeof(float) == 0),
                      "numbers, or types made of floats: padding would be compared too");
        const std::size_t bytes = values.size_bytes();
        const std::size_t at = current_.size();
        current_.resize(at + bytes);
        if (bytes > 0) std::memcpy(current_.data() + at, values.data(), bytes);
    }

    // Whether this frame's record differs from the last one kept (always, before any was kept
    // and after Forget).
    bool Changed() const { return !kept_ || current_ != drawn_; }
    // This frame was drawn: its record is what the next frames compare with.
    void Keep() {
        current_.swap(drawn_);
        // Both grow to the largest record alike, so a steady run never allocates.
        if (current_.capacity() < drawn_.capacity()) current_.reserve(drawn_.capacity());
        kept_ = true;
    }
    // What is on screen is no longer what was drawn (a new surface, a lost one): the next frame
    // draws whatever it holds.
    void Forget() { kept_ = false; }

private:
    std::vector<std::uint8_t> current_;
    std::vector<std::uint8_t> drawn_;
    bool kept_ = false;
};

}  // namespace engine
