#pragma once

#include <coroutine>
#include <exception>
#include <utility>

// A delayed routine: a C++20 coroutine owned by a Behaviour (Behaviour::StartCoroutine).
// Its first step runs at once; `co_await Wait(seconds)` and `co_await NextFrame()` suspend
// it, and the scene resumes it at the routine phase of a later frame. It ends when it
// returns, when its owner stops its routines, becomes inactive, or is destroyed.
class Routine {
public:
    struct promise_type {
        double wakeAt = 0;          // scene time (seconds) at which it may resume
        long long suspendedOn = 0;  // frame number of the last suspension

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }  // the logic throws nothing
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(h_, {}); }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Suspends for `seconds` of scene time; resumes at the first later frame whose time has
// reached it.
struct Wait {
    explicit Wait(float s) noexcept : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends until the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
