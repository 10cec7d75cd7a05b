#pragma once
// Multicast events: a list of actions that listeners join and leave, raised "if it has
// listeners". Leaving takes effect at once, even in the middle of a raise (a listener that has
// left is not called any more); a listener that joins during a raise is first called by the
// next raise. The list is safe to change from inside a listener.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    struct Token {
        std::uint64_t value = 0;
        explicit operator bool() const { return value != 0; }
    };

    // `owner` (optional) lets a listener leave by owner, e.g. every listener of one component.
    Token Join(Listener listener, const void* owner = nullptr) {
        const Token t{next_++};
        entries_.push_back({t.value, owner, std::move(listener)});
        return t;
    }
    void Leave(Token token) {
        for (Entry& e : entries_)
            if (e.id == token.value) Drop(e);
        Sweep();
    }
    void LeaveAll(const void* owner) {
        for (Entry& e : entries_)
            if (owner && e.owner == owner) Drop(e);
        Sweep();
    }
    void Clear() {
        for (Entry& e : entries_) Drop(e);
        Sweep();
    }

    bool HasListeners() const {
        for (const Entry& e : entries_)
            if (e.id) return true;
        return false;
    }

    void Raise(Args... args) {
        ++raising_;
        const std::size_t n = entries_.size();  // joiners wait for the next raise
        for (std::size_t i = 0; i < n; ++i) {
            if (!entries_[i].id) continue;
            // Copy: the listener may leave (and so clear its own entry) while it runs.
            Listener call = entries_[i].listener;
            call(args...);
        }
        --raising_;
        Sweep();
    }

private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        Listener listener;
    };
    void Drop(Entry& e) {
        e.id = 0;
        dirty_ = true;
    }
    // Removal is deferred while a raise walks the list, so indices stay valid.
    void Sweep() {
        if (raising_ || !dirty_) return;
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
        dirty_ = false;
    }

    std::vector<Entry> entries_;
    std::uint64_t next_ = 1;
    int raising_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
