/*
 * Builds a scene around one ObjectPooler whose pooled probes note the calls they get. The
 * constructor redirects the log, fills the scene and optionally runs CustumAwake; tests then hand
 * out probes and look into the idle queues, and the destructor puts the old sink back.
 */
#include "support/PoolScene.h"

#include <utility>

#include "host/scene/GameObject.h"

void ProbePoolObject::OnInstanceCreated() {
    calls.push_back("created");
    gameObject().SetActive(false);
}

void ProbePoolObject::SpawnPoolObject() {
    calls.push_back("spawned");
    // Recorded before switching on, so the values show what the pooler had set by the time it made
    // this call.
    positionAtSpawn = transform().position();
    rotationAtSpawn = transform().rotation();
    parentAtSpawn = transform().parent();
    gameObject().SetActive(true);
}

void ProbePoolObject::DestroyPoolObject() {
    calls.push_back("destroyed");
    gameObject().SetActive(false);
}

Template ProbeTemplate(const std::string& name) {
    return Template{name, [name](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject(name);
                        o.AddComponent<ProbePoolObject>();
                        return o;
                    }};
}

PoolScene::PoolScene(std::vector<ObjectPooler::Pool> pools, bool setUp)
    : previousSink_(Log::SetSink(&log)) {
    scene.MakeCurrent();
    scene.Load([&](Scene& s) {
        GameObject& holder = s.CreateObject("Pool");
        idleParent = &holder.transform();
        pooler = &s.CreateObject("ObjectPooler").AddComponent<ObjectPooler>();
        pooler->_poolObjectsParent = idleParent;
        pooler->pools = std::move(pools);
    });
    // Without setUp the pooler's fields are filled, but running CustumAwake is left to the test.
    if (setUp) pooler->CustumAwake();
}

// Runs before the members are destroyed, so the log no longer points at `log` when that goes.
PoolScene::~PoolScene() { Log::SetSink(previousSink_); }

ObjectPooler::Pool PoolScene::ProbePool(const std::string& name, int size) {
    ObjectPooler::Pool pool;
    pool._name = name;
    pool.template_ = ProbeTemplate(name);
    pool.size = size;
    return pool;
}

ProbePoolObject* PoolScene::Spawn(const std::string& name, Vector3 position, Quaternion rotation,
                                  Transform* parent) {
    // Null when the pooled object is not a ProbePoolObject.
    return dynamic_cast<ProbePoolObject*>(pooler->SpawnFromPool(name, position, rotation, parent));
}

const ObjectPooler::Queue& PoolScene::Idle(const std::string& name) const {
    // Static, so the reference returned for an unknown name stays valid.
    static const ObjectPooler::Queue none;
    auto it = pooler->poolDictionary().find(name);
    return it == pooler->poolDictionary().end() ? none : it->second;
}
