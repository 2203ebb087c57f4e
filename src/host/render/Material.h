#pragma once

#include <string>

#include "host/math/Color.h"

// How a surface looks: a named colour. A plain value: renderers hold copies, and two
// materials are the same when their name and colour are.
struct Material {
    std::string name;
    Color color;

    bool operator==(const Material&) const = default;
};
