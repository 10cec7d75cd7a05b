#pragma once
// Handles: the only way one object refers to another. A handle is a slot index plus a
// generation; when its target is destroyed the slot's generation moves on and every handle
// to it reads as none. Slots are process-wide, so a handle can never alias an object of a
// later world either.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class HandleTable {
public:
    struct Id {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;  // 0 is never issued: a default Id reads as none
        friend bool operator==(Id, Id) = default;
    };

    static Id Register(void* target);
    static void Release(Id id);
    static void* Lookup(Id id) {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.target : nullptr;
    }

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
    };
    static inline std::vector<Slot> slots_;
    static inline std::vector<std::uint32_t> free_;
};

// A typed handle. `Get()` returns the target or nullptr; never keep the pointer beyond the
// current call.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? target->HandleId() : HandleTable::Id{}) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        // Slots hold a pointer to the handle base (GameObject or Component); going through
        // it keeps the cast right even when T has other bases before it.
        using Base = typename T::HandleBase;
        return static_cast<T*>(static_cast<Base*>(Lookup()));
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Lookup() != nullptr; }
    bool IsNone() const { return Lookup() == nullptr; }
    void Reset() { id_ = {}; }

    HandleTable::Id Id() const { return id_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.IsNone(); }

private:
    void* Lookup() const { return HandleTable::Lookup(id_); }
    HandleTable::Id id_;
};

}  // namespace engine
