#pragma once

#include <vector>

#include "host/math/Math.h"
#include "host/scene/Template.h"

// How a grove of trees is laid out (a tuning asset made in the scene). Every read draws
// from Random anew.
class TreeStats {
public:
    std::vector<Template> instances;  // the tree kinds to choose from
    Vector2 scale{0.8f, 1.2f};        // uniform size factor, both ends included
    Vector2Int _treeCount{20, 50};    // trees in a grove, upper end excluded
    Vector2 radius{8, 13};            // reach of the grove, units, both ends included

    float Radius() const;
    int Count() const;
    float Scale() const;
    // One of instances at random; nullptr (logged) when there are none.
    const Template* Tree() const;
};
