#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Scene.h"  // Singleton::instance() needs FindObjectOfType's body
#include "host/scene/Template.h"
#include "presentation/PoolQueues.h"

class AnimatedFeedBack;
class Transform;

// Named pools of flying icons and number labels. Unlike the object pooler it places what it
// hands out relative to the requested parent and only shows and hides: feedbacks destroy
// themselves when they land, so each pool's first stock is used once and later requests
// make fresh copies.
class ParticlePooler : public Behaviour, public Singleton<ParticlePooler> {
public:
    struct Pool {
        std::string _type;  // the pool's key
        // Builds an object whose root carries an AnimatedFeedBack. (`template` is a C++
        // keyword.)
        Template template_;
        int size = 0;  // copies made at set-up when there are no made-ahead objects
        // Made ahead of time; when present (even empty) they replace the set-up copies.
        std::optional<std::vector<AnimatedFeedBack*>> _preSpawnedFeedbacks;
    };
    using Queue = std::deque<AnimatedFeedBack*>;

    ParticlePooler();

    Transform* _poolObjectsParent = nullptr;  // none: idle feedbacks wait at the scene root
    std::vector<Pool> pools;

    // The oldest idle feedback, re-parented under `_parent` (none: the scene root) at the
    // *local* position and rotation, and shown. None (and an error in the log) when there is
    // no such pool, which is also the case before this pooler's first frame.
    AnimatedFeedBack* SpawnFromPool(const std::string& _name, Vector3 position, Quaternion rotation,
                                    Transform* _parent);
    // Hides the feedback and queues it at the back, unless it is idle already.
    void PoolDestroy(const std::string& _name, AnimatedFeedBack& _object);

    // Design-time tools, as on the object pooler: PreSpawn stores `size` hidden copies per
    // pool as its made-ahead feedbacks; PreDestroy destroys them (at the end of the frame)
    // and drops the array.
    void PreSpawn();
    void PreDestroy();

    const std::map<std::string, Queue>& poolDictionary() const { return poolDictionary_.queues(); }

protected:
    // The queues are built on the first frame. A pool name registered twice stops it there.
    void Start() override;

private:
    // Copies are hidden as soon as they are made; made-ahead feedbacks are taken as they are.
    PoolQueues<AnimatedFeedBack, Pool, &Pool::_type, &Pool::_preSpawnedFeedbacks> poolDictionary_;
};
