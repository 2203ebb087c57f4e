#pragma once

#include <glm/mat4x4.hpp>

#include "app/desktop/ShapeMesh.h"

class AnimationController;

// How a drawn object moves on top of its transform, played from its animation parameters:
// a bobbing walk that follows "Speed" (or the "Walk" bool), a lean and a swing of the tool on
// "Intersect", a hop on "React" and "Collect", a nod while "Eating", a fall on "Death" (kept
// until "Return", a walk or the object going away), and a flag's cloth going down and back
// up on "Change". The triggers it plays are consumed, as a clip starting would.
class AnimationPose {
public:
    // Advances by `dt` seconds of frame time, reading (and consuming triggers of) `animator`.
    void Update(AnimationController* animator, float dt);
    // Back to standing still (the object was away, or is new).
    void Reset() { *this = AnimationPose{}; }

    // Applied in the object's space, between its rotation and its scale.
    glm::mat4 Body() const;
    // Applied to a moving part, in the shape's space.
    glm::mat4 PartMatrix(ShapeMesh::Motion motion, Vector3 pivot) const;
    // 1 standing, 0 lying flat: how much of a blob shadow it throws.
    float upright() const;

private:
    float walkPhase_ = 0;   // radians
    float walkAmount_ = 0;  // 0..1
    float stroke_ = -1;     // seconds since the stroke began; < 0: none
    float hop_ = -1;
    float death_ = -1;
    float change_ = -1;
    float eating_ = 0;  // nod phase, radians; 0 when not eating
};
