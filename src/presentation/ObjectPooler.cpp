#include "presentation/ObjectPooler.h"

#include <algorithm>

#include "host/scene/Scene.h"
#include "host/services/Log.h"

namespace {
const std::string kMissingPoolBefore = "Pool with tag ";
const std::string kMissingPoolAfter = " doesn't exist";
}  // namespace

void ObjectPooler::CustumAwake() {
    if (setUp_) {
        Log::Warning("ObjectPooler on '" + gameObject().name +
                     "': CustumAwake ran twice; the pools are kept as they are");
        return;
    }
    setUp_ = true;
    for (const Pool& pool : pools) {
        if (poolDictionary_.contains(pool._name)) {
            Log::Error("ObjectPooler on '" + gameObject().name + "': the pool '" + pool._name +
                       "' is configured twice; the pools from there on are not set up");
            return;
        }
        Queue queue;
        if (pool._preSpawnedObjects) {
            for (PoolObject* object : *pool._preSpawnedObjects) {
                if (!object) {
                    Log::Error("ObjectPooler: pool '" + pool._name +
                               "' has an empty made-ahead entry; it is skipped");
                    continue;
                }
                object->OnInstanceCreated();
                queue.push_back(object);
            }
        } else {
            if (pool.size < 0)
                Log::Error("ObjectPooler: pool '" + pool._name + "' has the negative size " +
                           std::to_string(pool.size) + "; it starts empty");
            for (int i = 0; i < pool.size; ++i) {
                PoolObject* object = MakeCopy(pool);
                if (!object) break;  // MakeCopy said why; the pool still grows on demand
                object->OnInstanceCreated();
                queue.push_back(object);
            }
        }
        poolDictionary_.emplace(pool._name, std::move(queue));
    }
}

PoolObject* ObjectPooler::SpawnFromPool(const std::string& _name, Vector3 position,
                                        Quaternion rotation, Transform* _parent) {
    auto it = poolDictionary_.find(_name);
    if (it == poolDictionary_.end()) {
        Log::Error(kMissingPoolBefore + _name + kMissingPoolAfter);
        return nullptr;
    }
    Queue& queue = it->second;
    if (queue.empty()) {
        auto pool = std::find_if(pools.begin(), pools.end(),
                                 [&](const Pool& p) { return p._name == _name; });
        if (pool == pools.end()) {
            Log::Error("ObjectPooler: the pool '" + _name +
                       "' is empty and no longer configured, so it cannot grow");
            return nullptr;
        }
        PoolObject* object = MakeCopy(*pool);
        if (!object) return nullptr;
        object->OnInstanceCreated();
        queue.push_back(object);
    }
    PoolObject* object = queue.front();
    queue.pop_front();
    Transform& t = object->transform();
    t.SetParent(_parent, true);
    t.SetPosition(position);
    t.SetRotation(rotation);
    ++object->life_;
    object->SpawnPoolObject();
    return object;
}

void ObjectPooler::PoolDestroy(const std::string& _name, PoolObject& _object) {
    // The life ends first: what its last moments raise already sees it over.
    ++_object.life_;
    _object.DestroyPoolObject();
    auto it = poolDictionary_.find(_name);
    if (it == poolDictionary_.end()) {
        Log::Error(kMissingPoolBefore + _name + kMissingPoolAfter + "; '" +
                   _object.gameObject().name + "' was given back to it and is not queued");
        return;
    }
    Queue& queue = it->second;
    if (std::find(queue.begin(), queue.end(), &_object) != queue.end()) return;
    _object.transform().SetParent(_poolObjectsParent, true);
    queue.push_back(&_object);
}

void ObjectPooler::PreSpawn() {
    for (Pool& pool : pools) {
        std::vector<PoolObject*> made;
        for (int i = 0; i < pool.size; ++i) {
            PoolObject* object = MakeCopy(pool);
            if (!object) break;
            object->gameObject().SetActive(false);
            made.push_back(object);
        }
        pool._preSpawnedObjects = std::move(made);
    }
}

void ObjectPooler::PreDestroy() {
    for (Pool& pool : pools) {
        if (!pool._preSpawnedObjects) continue;
        auto queue = poolDictionary_.find(pool._name);
        for (PoolObject* object : *pool._preSpawnedObjects) {
            if (!object) continue;
            // Nothing may hand out an object that is on its way out.
            if (queue != poolDictionary_.end()) std::erase(queue->second, object);
            scene().Destroy(object->gameObject());
        }
        pool._preSpawnedObjects.reset();
    }
}

PoolObject* ObjectPooler::MakeCopy(const Pool& pool) {
    if (!pool.template_) {
        Log::Error("ObjectPooler: pool '" + pool._name + "' has no template to copy");
        return nullptr;
    }
    GameObject& copy = scene().Instantiate(pool.template_, _poolObjectsParent);
    auto* object = copy.GetComponent<PoolObject>();
    if (!object) {
        Log::Error("ObjectPooler: the template '" + pool.template_.name + "' of pool '" +
                   pool._name + "' makes no PoolObject; the copy is destroyed");
        scene().Destroy(copy);
    }
    return object;
}
