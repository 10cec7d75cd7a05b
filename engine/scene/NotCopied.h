#pragma once
// NotCopied<T>: a member that is the object's run-time state, never part of what a copy
// takes. Components are copied when a template or an object is instanced, and the copy must
// start with the scene data alone: no listeners, cached pointers, physics handles or timers of
// the original. With that state marked, the class's default copy constructor copies every
// other member and starts this one afresh, so there is no list of fields to forget one from.
//
//     NotCopied<std::function<void()>> onImpact;  // a copy has no listener
//     NotCopied<std::int32_t, -1> slot_;          // -1 on a new object and on every copy
//
// The value starts as T{RESET...} (T{} without RESET), and a copy starts there again,
// whatever the original holds. Moving moves the value, and assigning a T (or anything T
// takes) stores it. Copy assignment from another marker is left out: it would reset, and
// `a.slot_ = b.slot_` is almost always meant to copy the value, so write that out
// (`a.slot_ = b.slot_.get()`, or through `const T&` for a class type).
//
// A class type is inherited, so the member keeps its own interface (its operations,
// range-for, function templates that deduce it, conversion to T&); any other type is held
// and converts to T& (plus get(), and -> for a pointer).
#include <concepts>
#include <type_traits>
#include <utility>

namespace engine {

namespace not_copied_detail {
// What a marker of T may be assigned: anything T takes, but not another marker (see above).
template <class U, class Marker, class T>
concept ValueFor = !std::same_as<std::remove_cvref_t<U>, Marker> && std::is_assignable_v<T&, U>;
}  // namespace not_copied_detail

template <class T, auto... RESET>
class NotCopied {
public:
    NotCopied() = default;
    NotCopied(const NotCopied& /*other*/) {}
    NotCopied(NotCopied&&) = default;
    NotCopied& operator=(const NotCopied&) = delete;  // see above
    NotCopied& operator=(NotCopied&&) = default;
    NotCopied& operator=(T value) {
        value_ = value;
        return *this;
    }

    T& get() { return value_; }
    const T& get() const { return value_; }
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    T operator->() const requires std::is_pointer_v<T> { return value_; }

private:
    T value_{RESET...};
};

template <class T, auto... RESET>
requires std::is_class_v<T>
class NotCopied<T, RESET...> : public T {
    static_assert(!std::is_final_v<T>, "a marked class type is inherited, so it cannot be final");

public:
    NotCopied() : T{RESET...} {}
    NotCopied(const NotCopied& /*other*/) : NotCopied() {}
    NotCopied(NotCopied&&) = default;
    NotCopied& operator=(const NotCopied&) = delete;  // see above
    NotCopied& operator=(NotCopied&&) = default;
    template <not_copied_detail::ValueFor<NotCopied, T> U>
    NotCopied& operator=(U&& value) {
        static_cast<T&>(*this) = std::forward<U>(value);
        return *this;
    }
};

}  // namespace engine
