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
#include "presentation/PoolObject.h"
#include "presentation/PoolQueues.h"

class Transform;

// Named pools of ready-made, hidden PoolObjects. Idle objects wait, oldest first, under
// `_poolObjectsParent`; handed-out objects belong to whoever asked until they are given
// back. The pooler keeps no record of what it has handed out. A pool has no upper bound:
// an empty pool grows by one object per request.
class ObjectPooler : public Behaviour, public Singleton<ObjectPooler> {
public:
    // One pool's configuration, set in the scene.
    struct Pool {
        std::string _name;  // the key that requests and give-backs name
        // Builds an object whose root carries a PoolObject. (`template` is a C++ keyword.)
        Template template_;
        int size = 0;  // copies made at set-up when there are no made-ahead objects
        // Objects made ahead of time; when present (even empty) they replace the set-up
        // copies and `size` is not used. Pooled objects are never destroyed during play.
        std::optional<std::vector<PoolObject*>> _preSpawnedObjects;
    };
    using Queue = std::deque<PoolObject*>;

    ObjectPooler();

    Transform* _poolObjectsParent = nullptr;  // none: idle objects wait at the scene root
    std::vector<Pool> pools;

    // Builds the queues, pools in list order. Called once by the game controller while the
    // level loads, before anything is generated. A second pool under a name already
    // registered is a configuration error and stops the set-up there.
    void CustumAwake();
    // The oldest idle object of the pool, placed at the world position and rotation under
    // `_parent` (none: the scene root), after SpawnPoolObject has run. None (and an error
    // in the log) when there is no such pool.
    PoolObject* SpawnFromPool(const std::string& _name, Vector3 position, Quaternion rotation,
                              Transform* _parent);
    // Runs DestroyPoolObject (always) and queues the object at the back, unless it is idle
    // already. Under a name without a pool the object is hidden but not queued.
    void PoolDestroy(const std::string& _name, PoolObject& _object);

    // Design-time tools, not called by the game. PreSpawn makes `size` hidden copies per
    // pool and stores them as the pool's made-ahead objects (replacing the old array);
    // PreDestroy destroys the made-ahead objects (at the end of the frame: the host has no
    // immediate destruction) and drops the array, so that the pool makes `size` copies
    // again.
    void PreSpawn();
    void PreDestroy();

    // The idle objects of each pool, front = idle longest.
    const std::map<std::string, Queue>& poolDictionary() const { return poolDictionary_.queues(); }

private:
    // Every object goes through OnInstanceCreated once, when it first joins a queue; the
    // copies stay shown until then (it hides them).
    PoolQueues<PoolObject, Pool, &Pool::_name, &Pool::_preSpawnedObjects> poolDictionary_;
    bool setUp_ = false;
};
