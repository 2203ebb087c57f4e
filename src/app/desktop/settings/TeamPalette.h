#pragma once

class Scene;

// Puts one of the two team palettes (the default, or the colour-blind-safe one) on the game:
// the palette's materials and interface colours, and what is already painted with the
// other palette (bodies, flags and columns by their material names, "Body" + team and so
// on; interface images by their colour). It repaints only: nothing the game decides reads
// a colour.
class TeamPalette {
public:
    static void Apply(Scene& scene, bool colourBlindSafe);
};
