/*
 * Sets the first material and leaves any later ones alone.
 */
#include "host/render/Renderer.h"

void Renderer::SetMaterial(const Material& m) {
    if (materials.empty())
        materials.push_back(m);
    else
        materials.front() = m;
}
