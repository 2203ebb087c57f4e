#pragma once

// How ships board, sail and land (a tuning asset made in the scene and shared by reference).
class ShipStats {
public:
    float jumpForce = 3;  // height of the boarding and landing jumps, units
    float jumpTime = 1;   // seconds each jump takes
    // The standard crew grid on deck: rows and columns. Both at least 1.
    int zCount = 6;
    int xCount = 2;
    float delayAfterInteraction = 5;  // seconds the sail button stays locked after a press
    float navAccel = 5;               // units per second squared, speeding up and slowing down
    float navSpeed = 10;              // top speed, units per second
    float navRSpeed = 40;             // top turn rate (the slerp factor per second)
    float navRAccel = 60;             // how fast the turn rate builds up and decays, per second
};
