#pragma once

#include "host/math/Math.h"

// An axis-aligned rectangle: its lower-left corner (x, y) and its size. Screen rectangles are
// in pixels with the origin at the bottom-left; layout rectangles are in canvas units.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect MinMax(Vector2 min, Vector2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Lower and left edges inside, upper and right edges outside, so that rectangles that
    // share an edge never both contain a point.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }

    bool operator==(const Rect&) const = default;
};
