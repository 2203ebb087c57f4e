#pragma once

#include "host/scene/Behaviour.h"

// A marker the scene places where screenshots are framed; it does nothing at run time.
class ScreenshotTrigger : public Behaviour {};
