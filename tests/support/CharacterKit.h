#pragma once

#include <string>

#include "core/LivingType.h"

class GameObject;
class LivingCharacter;
class Scene;

// What a character template gives its character beyond the scene's usual parts.
struct CharacterKit {
    bool walking = false;  // a NavMeshAgent
    bool body = false;     // a sphere collider one unit up, on kCharacterLayer
};

// Gives `c` on `o` what a test scene's characters are made of: `type`, the pool `name` to go
// back to, an animation controller with the characters' parameters, a body renderer, a head
// point, a shooting point 1.5 units up and a Bag (of 5), plus the kit.
void DressCharacter(Scene& s, GameObject& o, LivingCharacter& c, const std::string& name,
                    LivingType type, CharacterKit kit);
