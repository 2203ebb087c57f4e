#pragma once

#include <cstdint>
#include <vector>

#include "host/scene/Behaviour.h"
#include "host/ui/Rect.h"

class Canvas;
class ObjectUIPointer;
class RectTransform;

// Keeps the screen-edge pointers off the display's own pieces and off one another. Each
// pointer places itself on the screen's edge every frame (Update); after that this moves
// every shown one, in the pointer canvas' order, to the nearest spot where neither it nor its
// number covers a piece of `keepClear` (while that piece is shown) or a pointer placed before
// it: a pointer in the counters' corner goes below them, two pointers at one spot stand side
// by side. Its arrow is turned again toward its target from where it ends up. The pieces
// are taken by their own rectangles: whatever a piece draws outside it (the strength bar's
// legend) must be a piece of its own.
class PointerLayout : public Behaviour {
public:
    Canvas* _pointerCanvas = nullptr;       // whose child pointers are laid out
    std::vector<RectTransform*> keepClear;  // pieces of the display, in screen pixels
    float gap = 6;                          // pixels between a pointer and what it avoids

    // Screen pixels covered by a widget's shown pieces (a pointer's arrow and its number),
    // each taken upright about its middle.
    static Rect Footprint(RectTransform& pointer);

    void Arrange();

protected:
    void LateUpdate() override { Arrange(); }

private:
    // Scratch kept between frames, so that a frame allocates nothing.
    std::vector<ObjectUIPointer*> shown_;
    std::vector<Rect> taken_;
    std::vector<float> xs_, ys_;
    struct Shift {
        float distance, dx, dy;  // squared distance, pixels
        std::uint32_t order;     // made before the larger
    };
    std::vector<Shift> shifts_;
    struct Column {
        float square, value;  // dx * dx, dx
        std::uint32_t index;  // in xs_
    };
    std::vector<Column> columns_;
    struct Head {
        float distance;  // squared, of the row's next shift
        std::uint32_t row, column;
    };
    std::vector<Head> heads_;
    Rect wanted_;  // the footprint being placed
    // Per shown pointer, in order: its last two footprints and what they came from.
    struct Kept {
        struct State {
            bool known = false;
            std::vector<std::uint32_t> key;
            Rect footprint;
        };
        State states[2];
        int next = 0;
        int misses = 0;  // looked for and not found in a row, up to 2
    };
    std::uint64_t arranged_ = 0;  // frames with a pointer shown
    std::vector<Kept> kept_;
    std::vector<std::uint32_t> key_;
    static void FootprintKey(RectTransform& pointer, std::vector<std::uint32_t>& key);
    Rect KeptFootprint(std::size_t i, RectTransform& pointer);

    template <class Fits>
    void NearestFitting(const Fits& fits, Vector2& best);
    template <class Fits>
    void AllSorted(const Fits& fits, Vector2& best);
};
