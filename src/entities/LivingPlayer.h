#pragma once

#include "entities/LivingCharacter.h"

// The character the human player steers.
class LivingPlayer : public LivingCharacter {};
