#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/scene/GameObject.h"  // Component::lifeToken

// A reference to a pooled object for one of its lives: it reads as empty once the object
// has gone back to its pool or been handed out again since the reference was taken (the
// body a pool gives out anew is somebody else), and once the object is destroyed. For
// objects no pool moves it is a plain reference that knows when its object is destroyed.
// T derives from PoolObject.
template <class T>
class PoolHandle {
public:
    PoolHandle() = default;
    PoolHandle(std::nullptr_t) {}
    PoolHandle(T* p) : ptr_(p), life_(p ? p->life() : 0) {
        if (p) alive_ = p->lifeToken();
    }

    T* get() const {
        if (!ptr_ || alive_.expired() || ptr_->life() != life_) return nullptr;
        return ptr_;
    }
    T* operator->() const { return get(); }
    // Reads as the pointer of the life it holds (none once over), so it stands in for one.
    operator T*() const { return get(); }

private:
    T* ptr_ = nullptr;
    std::uint32_t life_ = 0;
    std::weak_ptr<const void> alive_;
};
