#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/physics/PhysicsWorld.h"

class BulletBody;
class BulletWorld;
class Collider;

// The scene's collision world on Bullet (collision detection only, no dynamics). Register it
// before the scene loads and keep it alive longer than the scene:
//     BulletPhysicsWorld physics;
//     Scene scene;
//     scene.SetSystem(Scene::Phase::Physics, &physics);
//
// Each Step (the frame's physics phase): every collider takes its object's world pose and
// scale, and is checked (a bad one is logged once and sits out until fixed); then every
// trigger is tested against the world and the contacts that ended and began since the last
// Step are sent: all exits first, then all enters, each list in collider creation order,
// to every Behaviour of both objects in component order. A contact that ends because one
// side leaves (switched off, destroyed) ends at once, and only the side that stays hears it.
// Callbacks may switch objects on and off or make new ones: a collider that joins takes part
// from the next Step, one that leaves hears nothing more.
//
// Cost: a Step walks every live collider; a trigger costs one broadphase test per Step (a
// trigger that stood still, a box test per collider that moved) plus a yes/no GJK test per
// nearby collider that it or the trigger moved or changed since the last Step (ground meshes
// are left out of trigger contacts).
// Sphere casts against large triangle ground cost some microseconds: for occasional
// queries, not per character per frame.
class BulletPhysicsWorld : public PhysicsWorld {
public:
    BulletPhysicsWorld();
    ~BulletPhysicsWorld() override;
    BulletPhysicsWorld(const BulletPhysicsWorld&) = delete;
    BulletPhysicsWorld& operator=(const BulletPhysicsWorld&) = delete;

    void Step(float dt) override;
    // Drops every collider and contact, telling nobody (the scene is being reloaded).
    void Clear() override;

    std::size_t colliderCount() const override;
    // Trigger contacts current right now.
    std::size_t contactCount() const { return contacts_.size(); }

protected:
    std::vector<Collider*> QueryOverlapSphere(Vector3 centre, float radius, std::uint32_t layerMask,
                                              bool includeTriggers) override;
    std::optional<RaycastHit> QuerySphereCast(Vector3 origin, float radius, Vector3 direction,
                                              float maxDistance, std::uint32_t layerMask,
                                              bool includeTriggers) override;
    void Register(Collider& c) override;
    void Unregister(Collider& c, bool notify) override;

private:
    // A trigger contact between two colliders, `a` the earlier created. Each side is told of
    // the exit only if it was told of the enter.
    struct Contact {
        Collider* a;
        Collider* b;
        std::uint64_t keyA;
        std::uint64_t keyB;
        bool enteredA = false;
        bool enteredB = false;
    };

    BulletBody* BodyOf(const Collider& c) const;
    void Sync(BulletBody& body);
    void FindContacts(std::vector<Contact>& out);
    Contact* FindContact(std::uint64_t keyA, std::uint64_t keyB);
    void SendEnter(std::uint64_t keyA, std::uint64_t keyB);
    void SendExit(const Contact& c);
    static void Tell(Collider& receiver, Collider& other, bool enter);

    std::unique_ptr<BulletWorld> bullet_;
    std::vector<std::unique_ptr<BulletBody>> slots_;  // by Collider slot; empty ones are free
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Contact> contacts_;  // sorted by (keyA, keyB)
    std::vector<BulletBody*> scratch_;
    std::vector<BulletBody*> triggers_;
    std::vector<BulletBody*> changed_;  // bodies in the world that changed since the last pass
    bool bodiesGone_ = false;           // a body was dropped since the last pass
    // Contact passes so far plus one: the number of the next.
    std::uint64_t pass_ = 1;
    // Which (trigger, other) creation keys touched in the last pass, sorted: a pair neither
    // of whose bodies changed since touches as it did then, without the shape test.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touched_, touching_;
};
