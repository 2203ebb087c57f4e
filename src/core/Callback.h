#pragma once

#include <functional>
#include <utility>

// A callback value that may be empty; calling an empty one does nothing.
class Callback {
public:
    Callback() = default;
    template <class F>
    requires std::is_invocable_v<F&> Callback(F f) : fn_(std::move(f)) {}

    void operator()() const {
        if (fn_) fn_();
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }

private:
    std::function<void()> fn_;
};
