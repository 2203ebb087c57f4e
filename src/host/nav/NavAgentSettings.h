#pragma once

// The agent a navigation mesh is built for, and how finely it is built. Units are world units
// (metres), angles degrees. The mesh keeps `radius` away from its edges and from carved
// obstacles, so an agent's centre on the mesh never brings its body into them.
struct NavAgentSettings {
    float radius = 0.5f;     // > 0
    float height = 2.0f;     // clearance the agent needs above the ground, > 0
    float maxClimb = 0.4f;   // highest step it walks up or down, >= 0
    float maxSlope = 45.0f;  // steepest ground it walks on, in (0, 90)
    // Voxel size of the build: smaller follows shapes more closely and builds slower.
    // A few cells per agent radius is plenty.
    float cellSize = 0.25f;  // horizontal, > 0
    // Vertical, > 0. Mesh heights come out up to this much above the surfaces (exact for
    // those at the lowest surface's height and whole numbers of cells above it).
    float cellHeight = 0.1f;
    // Agents of this kind steered in full detail at once, > 0: past it, those with nowhere to
    // go are steered coarsely. The crowd itself holds as many as are placed (it doubles).
    int maxAgents = 512;
};
