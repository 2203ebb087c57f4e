#pragma once

#include <glm/mat4x4.hpp>
#include <vector>

#include "host/math/Math.h"

// What the world renderer does so that the player always sees his hero: furniture standing
// between the eye and the hero (or the people round him, a unit just bought at the market)
// is drawn see-through, and an eye that has come to sit inside a ship's hull (the camera
// swinging round behind a ship it boards) is drawn from just above the deck instead. Only the
// drawing changes; the camera and the scene stay as the game left them.
class OcclusionFade {
public:
    struct Box {  // world axis-aligned
        Vector3 lo{0, 0, 0}, hi{0, 0, 0};
    };

    static constexpr float kFaded = 0.3f;      // alpha of furniture in the way
    static constexpr float kRate = 8;          // per second, easing toward it and back
    static constexpr float kNear = 8;          // the people this near the hero count too
    static constexpr float kDeckClear = 0.6f;  // the eye kept this far above a deck

    // The world box round the local box (lo, hi) turned and moved by `model`.
    static Box WorldBox(const glm::mat4& model, Vector3 lo, Vector3 hi);
    // Whether the segment from `a` to `b` passes through `box` (its ends inside count).
    static bool SegmentHits(Vector3 a, Vector3 b, const Box& box);
    // Whether any of `points`, seen from `eye`, lies behind `box` (a point inside the box is
    // standing in the building, not behind it).
    static bool Hides(Vector3 eye, const Box& box, const std::vector<Vector3>& points);
    // The eye to draw from: `eye` itself, or, when it lies inside the hull (`toLocal` takes
    // world to the ship's space, `hull` the hull's local box, its top the deck), the point
    // kDeckClear above the deck straight over it (returned in the ship's space through
    // `toWorld`).
    static Vector3 AboveDeck(Vector3 eye, const glm::mat4& toLocal, const glm::mat4& toWorld,
                             const Box& hull);
    // Eases `alpha` toward `target` by kRate over `dt`.
    static float Ease(float alpha, float target, float dt);
};
