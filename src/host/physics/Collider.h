#pragma once

#include <cstdint>
#include <string>

#include "host/math/Math.h"
#include "host/scene/Component.h"

class PhysicsWorld;

// A collision shape on its object, for queries (Physics::OverlapSphere, SphereCast) and trigger
// volumes. It takes its object's world position, rotation, scale and layer at every physics
// phase of the frame; between those phases queries see it where the last one put it.
//
// It takes part while it is live (enabled, on an object active in the hierarchy) and the
// scene has a PhysicsWorld in its Physics phase. A shape that cannot take part (a radius that
// is not positive, an empty mesh, a position that is not finite, a layer outside 0-31) is
// reported through Log, naming the object, and sits out until it is fixed.
//
// Trigger contacts: a pair of colliders on different objects, at least one of them a
// trigger and neither a MeshCollider (ground), whose shapes touch (touching counts). Every
// Behaviour on both objects, enabled or not, gets OnTriggerEnter(other) once when the contact
// begins and OnTriggerExit(other) once when it ends. When one side stops taking part
// (switched off, disabled, destroyed), the contact ends at once and only the other side hears
// the exit; an object that is not active receives nothing. No rigid body is needed: a moving
// character's collider is seen by the trigger volumes it walks into.
class Collider : public Component {
public:
    enum class Kind { Sphere, Box, Capsule, Mesh };

    ~Collider() override;

    // A trigger volume reports contacts; every collider, trigger or not, is seen by queries
    // (queries can leave triggers out).
    bool isTrigger = false;
    // Offset of the shape's centre from the object's origin, in the object's local space
    // (so it turns and scales with the object).
    Vector3 center{0, 0, 0};

    virtual Kind kind() const = 0;
    // What keeps the shape's own fields from making a shape ("radius -1 is not a positive
    // number"), or empty when they are fine. The object's transform is checked by the world.
    virtual std::string ShapeProblem() const = 0;

    int layer() const;
    // "SphereCollider", "BoxCollider"...: for messages.
    const char* kindName() const;
    // The world this collider has joined, or nullptr (not live, or the scene has none).
    PhysicsWorld* world() const { return world_; }

protected:
    Collider() = default;
    // A number as people write it ("0.5", "nan"), for the problems above.
    static std::string Number(float v);
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::uint32_t worldSlot_ = 0;  // the world's own index for it
};
