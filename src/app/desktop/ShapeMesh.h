#pragma once

#include <optional>
#include <vector>

#include "host/math/Color.h"
#include "host/math/Math.h"

// Triangles of one drawable shape, in the object's local space: three positions per
// triangle, no index. Cut into parts, one per material: part i is drawn with the renderer's
// material i; a part the renderer has no material for uses its own colour when it has one
// (the eyes of a character, the roof of a house), else the first material. Normals come
// from the triangles themselves when drawn (flat shading), so either winding is fine.
//
// A part may move on its own when the object's animation says so: a tool swings about its
// pivot on a stroke, a flag's cloth slides down its pole and back up on a change of team.
struct ShapeMesh {
    enum class Motion { None, Tool, Cloth };
    struct Part {
        int first = 0;  // first vertex
        int count = 0;  // vertices, a multiple of 3
        std::optional<Color> color;
        Motion motion = Motion::None;
        Vector3 pivot{0, 0, 0};  // what a tool swings about, in the shape's space
    };
    std::vector<Vector3> positions;
    std::vector<Part> parts;
    // Above 0: a pile (a depot's coin stack). The shape is one layer, rising from y = 0; it is
    // drawn once every `layer` units from the object's origin down to its parent's, so the
    // pile grows as the logic raises the object.
    float layer = 0;
    // Above 0: the radius of the blob shadow it throws (a walker, a deer), in shape units.
    float shadow = 0;
    // A part drawn in its ship's team colour when the renderer has no material for it (the
    // sail); -1: none.
    int teamPart = -1;
};
