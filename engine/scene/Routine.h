#pragma once
// Timed routines: C++20 coroutines owned by a component, resumed by the world after every
// update of the frame. A routine function returns `Routine` and waits with co_await:
//
//     Routine Blink() {
//         WaitForSeconds tick{0.1f};           // one wait object may be reused
//         for (int i = 0; i < 5; ++i) co_await tick;
//         co_await NextFrame{};
//         auto loaded = [this] { return load.isDone(); };
//         co_await WaitUntil{loaded};              // the predicate must be a named local
//     }
//     StartRoutine(Blink());
//
// Waits count game time (scaled). A routine runs at once, inside StartRoutine, up to its first
// wait. Routines of a destroyed or hidden object stop for good.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class RoutineScheduler;

// What a suspended routine waits for; written by the awaitables, read by the scheduler.
struct RoutineWait {
    enum class Kind : std::uint8_t { None, Seconds, Frame, Until };
    Kind kind = Kind::None;
    double resumeAt = 0.0;         // game time (Seconds)
    std::int64_t resumeFrame = 0;  // frame count (Frame)
    std::function<bool()> until;   // predicate (Until)
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr failure;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Suspended at birth: StartRoutine registers it, then runs it to its first wait.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over (the scheduler owns it from then on).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Identifies a started routine, to stop it. Reads as finished once it is done or stopped.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

namespace detail {
// The clock the awaitables read; set by the scheduler around each resumption.
struct RoutineClock {
    static inline double now = 0.0;
    static inline std::int64_t frame = 0;
};
}  // namespace detail

// Waits `seconds` of game time. Reusable: each co_await starts a fresh wait.
struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait.kind = RoutineWait::Kind::Seconds;
        h.promise().wait.resumeAt = detail::RoutineClock::now + static_cast<double>(seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait.kind = RoutineWait::Kind::Frame;
        h.promise().wait.resumeFrame = detail::RoutineClock::frame + 1;
    }
    void await_resume() const noexcept {}
};

// Resumes in the first routine phase (from the next frame on) where the predicate holds.
// The predicate must be a named local of the routine:
//
//     auto loaded = [load] { return load->isDone(); };
//     co_await WaitUntil{loaded};
//
// GCC 12 mishandles temporaries with destructors inside a co_await (it releases them twice),
// so a lambda written inline there would corrupt what it captured; taking only lvalues makes
// that mistake a compile error. The awaiter itself holds plain pointers.
struct WaitUntil {
    template <class F>
    requires std::is_invocable_r_v<bool, F&> WaitUntil(F& predicate)
        : context_(&predicate), call_([](const void* p) {
              return static_cast<bool>((*static_cast<F*>(const_cast<void*>(p)))());
          }) {}
    template <class F>
    requires(!std::is_lvalue_reference_v<F>) WaitUntil(F&&)
    = delete;  // name the predicate first (see above)

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait.kind = RoutineWait::Kind::Until;
        h.promise().wait.resumeFrame = detail::RoutineClock::frame + 1;
        h.promise().wait.until = [context = context_, call = call_] { return call(context); };
    }
    void await_resume() const noexcept {}

private:
    const void* context_;  // the routine's own local: lives as long as the wait
    bool (*call_)(const void*);
};

}  // namespace engine
