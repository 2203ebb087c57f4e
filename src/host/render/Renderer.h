#pragma once

#include <string>
#include <vector>

#include "host/render/Material.h"
#include "host/scene/Component.h"

// Draws its object's shape with a list of materials, one per sub-mesh. Disabling the
// component hides the shape; the object and its other components are unaffected.
class Renderer : public Component {
public:
    // What the desktop renderer draws (one of its shape names); empty draws nothing.
    std::string mesh;
    std::vector<Material> materials;

    // The first material, or nullptr when the list is empty.
    const Material* material() const { return materials.empty() ? nullptr : &materials.front(); }
    // Replaces the first material (adds it to an empty list).
    void SetMaterial(const Material& m);
};
