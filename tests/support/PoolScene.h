#pragma once

#include <string>
#include <vector>

#include "host/math/Math.h"
#include "host/scene/Scene.h"
#include "host/scene/Template.h"
#include "host/services/Log.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PoolObject.h"

// A pooled object that records each pooler call, with where it stood when handed out.
class ProbePoolObject : public PoolObject {
public:
    std::vector<std::string> calls;  // "created", "spawned", "destroyed"
    Vector3 positionAtSpawn{0};
    Quaternion rotationAtSpawn{1, 0, 0, 0};
    Transform* parentAtSpawn = nullptr;

    void OnInstanceCreated() override;
    void SpawnPoolObject() override;
    void DestroyPoolObject() override;
};

// A template making one object named `name` that carries a ProbePoolObject.
Template ProbeTemplate(const std::string& name);

// A scene holding an object pooler with the given pools under an idle holder "Pool",
// set up with CustumAwake. Errors and warnings go to `log` while it lives.
class PoolScene {
public:
    explicit PoolScene(std::vector<ObjectPooler::Pool> pools, bool setUp = true);
    ~PoolScene();
    PoolScene(const PoolScene&) = delete;
    PoolScene& operator=(const PoolScene&) = delete;

    static ObjectPooler::Pool ProbePool(const std::string& name, int size);
    ProbePoolObject* Spawn(const std::string& name, Vector3 position = {0, 0, 0},
                           Quaternion rotation = {1, 0, 0, 0}, Transform* parent = nullptr);
    const ObjectPooler::Queue& Idle(const std::string& name) const;

    CapturingLogSink log;
    Scene scene;
    ObjectPooler* pooler = nullptr;
    Transform* idleParent = nullptr;

private:
    LogSink* previousSink_;
};
