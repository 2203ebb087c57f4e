#pragma once

// OpenGL 3.3 core, straight from the system's GL library (which exports every entry point
// on the platforms the game is built for).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
