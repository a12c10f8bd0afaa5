#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

using RoutineId = uint64_t;

// A timed routine: a C++20 coroutine that suspends with co_await on WaitSeconds, WaitUntil or
// NextFrame. Start it with Component::startRoutine; the World resumes it after the frame's
// Update calls.
class Routine {
public:
    enum class WaitKind { None, Seconds, Until, Frame };
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double resumeAt = 0.0;             // world time for Seconds
        std::function<bool()> condition;   // for Until
        bool failed = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failed = true; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Current world time, for the awaiters (defined in World.cpp).
double routineClock();

// Suspends for a number of game seconds (resumes on the first frame at or past the deadline).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().kind = Routine::WaitKind::Seconds;
        h.promise().resumeAt = routineClock() + seconds;
    }
    void await_resume() const noexcept {}
};

// Suspends until the condition holds (tested once a frame, after Update).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().kind = Routine::WaitKind::Until;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

// Suspends until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().kind = Routine::WaitKind::Frame; }
    void await_resume() const noexcept {}
};

}  // namespace eng
