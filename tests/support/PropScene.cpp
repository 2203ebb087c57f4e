/*
 * Lays a flat square that serves as both collision and navigation ground, built from one vertex
 * and index list so the two agree. Layer names are shared beyond this scene, so the constructor
 * saves the two it overwrites and the destructor restores them.
 */
#include "support/PropScene.h"

#include <cstdint>
#include <vector>

#include "engine/nav/DetourNavigationWorld.h"
#include "host/nav/NavBuildInput.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/MeshCollider.h"
#include "host/render/AnimationController.h"
#include "host/scene/LayerMask.h"
#include "host/scene/Scene.h"

PropScene::PropScene(float groundSize)
    : oldGroundName_(LayerMask::LayerToName(kGroundLayer)),
      oldRockName_(LayerMask::LayerToName(kRockLayer)) {
    LayerMask::SetLayerName(kGroundLayer, "Ground");
    LayerMask::SetLayerName(kRockLayer, "Rock");
    // Half the side: the default size of 30 puts the corners at -15 and 15 on x and z.
    const float h = groundSize * 0.5f;
    const std::vector<Vector3> vertices = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    // Two triangles sharing the 0-2 diagonal, both wound so that (second - first) x (third -
    // first) points up, along +y.
    const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3};

    scene.Load([&](Scene& s) {
        ground = &s.CreateObject("Ground");
        ground->layer = kGroundLayer;
        auto& mesh = ground->AddComponent<MeshCollider>();
        mesh.vertices = vertices;
        mesh.indices = indices;
    });

    NavBuildInput input;
    NavSurface surface;
    surface.name = "ground";
    surface.vertices = vertices;
    surface.indices.assign(indices.begin(), indices.end());
    input.walkers.surfaces.push_back(surface);
    systems.navigation().Build(input);
}

PropScene::~PropScene() {
    LayerMask::SetLayerName(kGroundLayer, oldGroundName_);
    LayerMask::SetLayerName(kRockLayer, oldRockName_);
}

void PropScene::AddAgent(GameObject& o, float speed, float stoppingDistance) {
    auto& agent = o.AddComponent<NavMeshAgent>();
    agent.speed = speed;
    agent.stoppingDistance = stoppingDistance;
}

AnimationController* PropScene::Animator(const GameObject& o) {
    return o.GetComponent<AnimationController>();
}

// Add calls this before attaching the prop, so the parameters are already declared when the prop
// wakes.
void PropScene::DeclarePropParameters(GameObject& o) {
    auto& a = o.AddComponent<AnimationController>();
    a.DeclareTrigger("React");
    a.DeclareTrigger("Death");
    a.DeclareTrigger("Return");
    a.DeclareBool("Walk");
}
