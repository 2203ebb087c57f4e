#include "host/physics/Collider.h"

#include <sstream>
#include <utility>

#include "host/physics/PhysicsWorld.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"

Collider::~Collider() {
    // Normally gone already through OnDisable; this only covers a world that outlived an
    // object freed without going dormant. Nobody is told: the other side may be freed too.
    if (PhysicsWorld* w = std::exchange(world_, nullptr)) w->Unregister(*this, false);
}

std::string Collider::Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

int Collider::layer() const { return gameObject().layer; }

const char* Collider::kindName() const {
    switch (kind()) {
        case Kind::Sphere:
            return "SphereCollider";
        case Kind::Box:
            return "BoxCollider";
        case Kind::Capsule:
            return "CapsuleCollider";
        case Kind::Mesh:
            return "MeshCollider";
    }
    return "Collider";
}

void Collider::OnEnable() {
    PhysicsWorld* w = PhysicsWorld::Of(scene());
    if (!w) {
        Log::Warning(std::string(kindName()) + " on '" + gameObject().name +
                     "': the scene has no physics world, so it takes no part in queries or "
                     "triggers (register one in Scene::Phase::Physics before loading)");
        return;
    }
    world_ = w;
    w->Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = std::exchange(world_, nullptr)) w->Unregister(*this, true);
}
