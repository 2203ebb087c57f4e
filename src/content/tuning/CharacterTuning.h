#pragma once

// What one kind of character is made with: its LivingCharacter values, its navigation
// agent and its bag. Reaches are in units as a designer thinks of them; the character
// squares them itself when it is made.
struct CharacterTuning {
    int fullValue = 10;              // health
    int damage = 10;                 // of a blow, an arrow or a pick stroke (gold per stroke)
    float attackSpeed = 1.5f;        // seconds between blows, shots and pick strokes
    float intersectionDelay = 0.2f;  // seconds from the swing to the blow
    float attackRange = 2;           // units: blows, shots, pick strokes
    float intersectionRange = 3;     // units: delivering to a depot
    float arrowFlyingTime = 1.5f;    // seconds
    float speed = 3.5f;              // the agent's top speed, units per second
    float acceleration = 8;          // units per second squared
    float stoppingDistance = 0;      // units short of a destination the agent stops
    int bagSize = 5;                 // the most it carries
};
