#pragma once

#include <cstdint>

// Tuning of one kind of AI character (a tuning asset made in the scene, shared by every
// controller that points at it; read-only during play).
class AIStats {
public:
    // Radius (units) of the sphere searched for a teammate who shows a Blue refill.
    float overlapRadius = 70;
    std::uint32_t playerMask = 0;  // layers searched in that sphere; empty finds nobody
    // How close (units) an idle fighter keeps to the character it follows.
    float DistanceFromPlayer = 2.5f;
    float delayTimestep = 1;      // seconds of pause after a failed search or a delivery
    float eatingTimeStep = 0.5f;  // seconds of pause after each bite
    float delayStun = 0.5f;       // seconds of pause after a shot that started
    float maxHunger = 100;        // full satiety, > 0
    float criticalHunger = 0.3f;  // fraction of maxHunger at or below which one is hungry
    float foodValue = 20;         // satiety one unit of meat restores, > 0
    // Satiety lost per second; 0 switches the hunger model off.
    float hungerDecreaseSpeed = 1;
};
