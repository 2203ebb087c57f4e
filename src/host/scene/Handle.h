#pragma once

#include <memory>

// A reference to a scene object (or one of its components) that reads as empty once the
// object is destroyed. Use it for anything that can go away under the holder: a ship that
// sinks, a pointer's target, a flying icon's destination.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    template <class U>
    Handle(U* p) : ptr_(p), alive_(p ? p->lifeToken() : std::weak_ptr<const void>{}) {}

    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> alive_;
};
