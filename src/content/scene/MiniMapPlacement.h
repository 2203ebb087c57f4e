#pragma once

#include <cstdint>
#include <vector>

#include "host/scene/Behaviour.h"
#include "host/ui/Rect.h"

class Camera;
class Island;
class MeshCollider;
class MiniMap;
class RectTransform;

// Moves the mini-map to a corner of the screen where it covers no island while the player
// sails: the island he steers for is somewhere ahead, and a map over it would hide the very
// thing the map is there to find. The corners are tried in `corners`' order and the first
// that covers no island in view (nor a piece of `keepClear`) is taken; when each covers one,
// the one covering least. On the map's own object; only runs while the map is shown.
class MiniMapPlacement : public Behaviour {
public:
    struct Corner {
        Vector2 anchor;    // and pivot: (1, 1) the top-right corner of the screen
        Vector2 position;  // offset from it, canvas units
    };
    MiniMap* _map = nullptr;
    Camera* _camera = nullptr;
    std::vector<Corner> corners;
    std::vector<RectTransform*> keepClear;

    // The screen pixels an island covers as `_camera` sees it (empty when behind it); of an
    // island filling much of the screen, the part about its centre (30% of the screen). The
    // island's ground is the MeshColliders on its object and its own children, as levels
    // build it.
    Rect IslandOnScreen(Island& island) const;
    void Place();

protected:
    void LateUpdate() override { Place(); }

private:
    // A ground's vertices in the world, kept while the ground neither moved nor got a new mesh:
    // thousands of points, looked at every frame of a voyage.
    struct Outline {
        const MeshCollider* ground = nullptr;
        std::uint64_t stamp = 0, meshVersion = 0;
        std::vector<Vector3> points;
    };
    const std::vector<Vector3>& OutlineOf(const MeshCollider& ground) const;
    mutable std::vector<Outline> outlines_;
};
