#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A multicast event. Listeners run in the order they were added; a listener added with an
// owner's liveness token is skipped once that owner is gone. Raising walks a snapshot, so
// listeners added or removed while it runs take effect from the next raise.
template <class... Args>
class BasicSignal {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id that RemoveListener takes.
    int AddListener(Listener fn) { return Add(std::move(fn), {}, false); }
    int AddListener(std::weak_ptr<const void> owner, Listener fn) {
        return Add(std::move(fn), std::move(owner), true);
    }
    void RemoveListener(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    std::size_t listenerCount() const { return entries_.size(); }

    void Invoke(Args... args) const {
        const auto snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (e.owned && e.owner.expired()) continue;
            e.fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        int id;
        Listener fn;
        std::weak_ptr<const void> owner;
        bool owned;
    };
    int Add(Listener fn, std::weak_ptr<const void> owner, bool owned) {
        // Listeners of destroyed owners would otherwise pile up on long-lived signals.
        std::erase_if(entries_, [](const Entry& e) { return e.owned && e.owner.expired(); });
        entries_.push_back({nextId_, std::move(fn), std::move(owner), owned});
        return nextId_++;
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

// The parameterless event most of the game uses.
using Signal = BasicSignal<>;
