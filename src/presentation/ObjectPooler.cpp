/*
 * Lends pooled objects and takes them back, leaving the queues to poolDictionary_ and adding
 * placement and life counting. CustumAwake has to build the queues before the first request.
 * Hand-out and give-back each move life_ on, which is what makes an older PoolHandle read as
 * empty.
 */
#include "presentation/ObjectPooler.h"

#include "host/scene/Scene.h"
#include "host/services/Log.h"

ObjectPooler::ObjectPooler()
    : poolDictionary_(*this, pools, _poolObjectsParent,
                      {"ObjectPooler", "PoolObject", false,
                       [](PoolObject& object) { object.OnInstanceCreated(); }}) {}

void ObjectPooler::CustumAwake() {
    if (setUp_) {
        Log::Warning("ObjectPooler on '" + gameObject().name +
                     "': CustumAwake ran twice; the pools are kept as they are");
        return;
    }
    setUp_ = true;
    poolDictionary_.SetUp();
}

PoolObject* ObjectPooler::SpawnFromPool(const std::string& _name, Vector3 position,
                                        Quaternion rotation, Transform* _parent) {
    PoolObject* object = poolDictionary_.TakeOldest(_name);
    if (!object) return nullptr;  // TakeOldest said why
    Transform& t = object->transform();
    t.SetParent(_parent, true);
    t.SetPosition(position);
    t.SetRotation(rotation);
    // Raised before SpawnPoolObject, so a handle taken inside that call already belongs to the new
    // life: 0 becomes 1 here, then 2 at the give-back.
    ++object->life_;
    object->SpawnPoolObject();
    return object;
}

void ObjectPooler::PoolDestroy(const std::string& _name, PoolObject& _object) {
    // The life ends first: what its last moments raise already sees it over.
    ++_object.life_;
    _object.DestroyPoolObject();
    poolDictionary_.GiveBack(_name, _object);
}

void ObjectPooler::PreSpawn() { poolDictionary_.PreSpawn(pools); }

void ObjectPooler::PreDestroy() { poolDictionary_.PreDestroy(pools); }
