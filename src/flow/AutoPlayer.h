#pragma once

#include "host/scene/Behaviour.h"

// A component the display may carry. It has no effect on play and no behaviour of its own;
// a scene that has one keeps working unchanged.
class AutoPlayer : public Behaviour {};
