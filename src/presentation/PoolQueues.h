#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/scene/Behaviour.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Template.h"
#include "host/services/Log.h"

class Transform;

// The idle queues of a pooler's named pools, and everything the object pooler and the
// feedback pooler do with them alike: building them from the configured pools, growing an
// empty one, taking the oldest idle object, queueing a given-back one once, and the
// design-time made-ahead copies. What each pooler does to an object it hands out or takes
// back (the pool calls, showing, hiding, placing) stays with the pooler.
//
// `Pool` is the pooler's configuration record; `kName` and `kMadeAhead` are its key and its
// made-ahead array. The pooler owns this beside its `pools` and `_poolObjectsParent`, which
// are read at each call.
template <class T, class Pool, std::string Pool::*kName,
          std::optional<std::vector<T*>> Pool::*kMadeAhead>
class PoolQueues {
public:
    using Queue = std::deque<T*>;

    // What differs between the poolers.
    struct Rules {
        const char* pooler;     // its class, as the log names it
        const char* component;  // what a template must make
        bool hideCopies;        // a fresh copy is hidden as soon as it is made
        void (*adopt)(T&);      // once per object, when it first joins a queue; may be none
    };

    PoolQueues(Behaviour& owner, const std::vector<Pool>& pools, Transform* const& parent,
               Rules rules)
        : owner_(owner), pools_(pools), parent_(parent), rules_(rules) {}

    // The queues of every pool in list order: the made-ahead objects when a pool has an
    // array (even an empty one), else `size` fresh copies. A name registered twice stops it
    // there.
    void SetUp() {
        for (const Pool& pool : pools_) {
            const std::string& name = pool.*kName;
            if (queues_.contains(name)) {
                Log::Error(std::string(rules_.pooler) + " on '" + owner_.gameObject().name +
                           "': the pool '" + name +
                           "' is configured twice; the pools from there on are not set up");
                return;
            }
            Queue queue;
            if (const auto& madeAhead = pool.*kMadeAhead) {
                for (T* object : *madeAhead) {
                    if (!object) {
                        Log::Error(std::string(rules_.pooler) + ": pool '" + name +
                                   "' has an empty made-ahead entry; it is skipped");
                        continue;
                    }
                    Adopt(*object);
                    queue.push_back(object);
                }
            } else {
                if (pool.size < 0)
                    Log::Error(std::string(rules_.pooler) + ": pool '" + name +
                               "' has the negative size " + std::to_string(pool.size) +
                               "; it starts empty");
                for (int i = 0; i < pool.size; ++i) {
                    T* object = MakeCopy(pool);
                    if (!object) break;  // MakeCopy said why; the pool still grows on demand
                    Adopt(*object);
                    queue.push_back(object);
                }
            }
            queues_.emplace(name, std::move(queue));
        }
    }

    // The object idle longest, taken off its queue; an empty pool first grows by one fresh
    // copy. None, logged, when no pool has the name or it can no longer grow.
    T* TakeOldest(const std::string& name) {
        auto it = queues_.find(name);
        if (it == queues_.end()) {
            Log::Error(kMissingPoolBefore + name + kMissingPoolAfter);
            return nullptr;
        }
        Queue& queue = it->second;
        if (queue.empty()) {
            auto pool = std::find_if(pools_.begin(), pools_.end(),
                                     [&](const Pool& p) { return p.*kName == name; });
            if (pool == pools_.end()) {
                Log::Error(std::string(rules_.pooler) + ": the pool '" + name +
                           "' is empty and no longer configured, so it cannot grow");
                return nullptr;
            }
            T* object = MakeCopy(*pool);
            if (!object) return nullptr;
            Adopt(*object);
            queue.push_back(object);
        }
        T* object = queue.front();
        queue.pop_front();
        return object;
    }

    // Under the idle parent at the back of its queue, unless it is idle already. Under a name
    // without a pool it is reported and not queued.
    void GiveBack(const std::string& name, T& object) {
        auto it = queues_.find(name);
        if (it == queues_.end()) {
            Log::Error(kMissingPoolBefore + name + kMissingPoolAfter + "; '" +
                       object.gameObject().name + "' was given back to it and is not queued");
            return;
        }
        Queue& queue = it->second;
        if (std::find(queue.begin(), queue.end(), &object) != queue.end()) return;
        object.transform().SetParent(parent_, true);
        queue.push_back(&object);
    }

    // Design-time: `size` hidden copies per pool as its made-ahead array (replacing the old).
    void PreSpawn(std::vector<Pool>& pools) {
        for (Pool& pool : pools) {
            std::vector<T*> made;
            for (int i = 0; i < pool.size; ++i) {
                T* object = MakeCopy(pool);
                if (!object) break;
                object->gameObject().SetActive(false);
                made.push_back(object);
            }
            pool.*kMadeAhead = std::move(made);
        }
    }

    // Design-time: the made-ahead objects destroyed (at the end of the frame) and dropped.
    void PreDestroy(std::vector<Pool>& pools) {
        for (Pool& pool : pools) {
            auto& madeAhead = pool.*kMadeAhead;
            if (!madeAhead) continue;
            auto queue = queues_.find(pool.*kName);
            for (T* object : *madeAhead) {
                if (!object) continue;
                // Nothing may hand out an object that is on its way out.
                if (queue != queues_.end()) std::erase(queue->second, object);
                owner_.scene().Destroy(object->gameObject());
            }
            madeAhead.reset();
        }
    }

    const std::map<std::string, Queue>& queues() const { return queues_; }

    static inline const std::string kMissingPoolBefore = "Pool with tag ";
    static inline const std::string kMissingPoolAfter = " doesn't exist";

private:
    void Adopt(T& object) {
        if (rules_.adopt) rules_.adopt(object);
    }

    // A fresh copy of the pool's template under the idle parent; none (logged) when the
    // template is empty or makes no T.
    T* MakeCopy(const Pool& pool) {
        const std::string& name = pool.*kName;
        if (!pool.template_) {
            Log::Error(std::string(rules_.pooler) + ": pool '" + name +
                       "' has no template to copy");
            return nullptr;
        }
        GameObject& copy = owner_.scene().Instantiate(pool.template_, parent_);
        T* object = copy.GetComponent<T>();
        if (!object) {
            Log::Error(std::string(rules_.pooler) + ": the template '" + pool.template_.name +
                       "' of pool '" + name + "' makes no " + rules_.component +
                       "; the copy is destroyed");
            owner_.scene().Destroy(copy);
            return nullptr;
        }
        if (rules_.hideCopies) copy.SetActive(false);
        return object;
    }

    Behaviour& owner_;
    const std::vector<Pool>& pools_;
    Transform* const& parent_;
    Rules rules_;
    std::map<std::string, Queue> queues_;
};
