/*
 * Builds the recipe for a pooled deer: a hidden object with its LivingDeer, animator, agent, body
 * and renderer, plus a child marking the point others aim at. Calling Deer makes no object yet;
 * the returned Template carries a function that builds one deer in the scene it is given. The
 * parts meet in LivingDeer, which takes its numbers from the tuning and a pointer to the child's
 * transform.
 */
#include "content/templates/DeerTemplates.h"

#include "content/GameContent.h"
#include "content/scene/GameLayers.h"
#include "entities/LivingDeer.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/SphereCollider.h"
#include "host/render/AnimationController.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace {
// Shared by the agent, the sphere and the sphere's height, so the three stay in step.
constexpr float kBodyRadius = 0.5f;
const Vector3 kSpot{0, 0.7f, 0};
}  // namespace

Template DeerTemplates::Deer(GameContent& content) {
    // The pointer is captured, not the tuning, so a deer built later reads the values of that
    // time.
    GameContent* c = &content;
    return Template{kDeer, [c](Scene& s) -> GameObject& {
                        const GameTuning& t = c->tuning;
                        GameObject& o = s.CreateObject(kDeer);
                        o.SetActive(false);  // wakes when first placed (see CharacterTemplates)
                        o.layer = GameLayers::kDeer;
                        auto& deer = o.AddComponent<LivingDeer>();
                        deer.destroyName = kDeer;
                        deer.fullValue = t.deerValue;
                        deer.pointRadius = t.deerPointRadius;
                        deer.castRadius = t.deerCastRadius;
                        deer.stoppingTime = t.deerStoppingTime;
                        deer._mask = LayerMask::Bit(GameLayers::kGround);
                        auto& a = o.AddComponent<AnimationController>();
                        a.DeclareBool("Walk");
                        a.DeclareTrigger("React");
                        a.DeclareTrigger("Death");
                        auto& agent = o.AddComponent<NavMeshAgent>();
                        agent.speed = t.deerSpeed;
                        agent.radius = kBodyRadius;
                        auto& body = o.AddComponent<SphereCollider>();
                        body.radius = kBodyRadius;
                        // Raised by its own radius, the sphere spans heights 0 to 1 and rests on
                        // the object's origin instead of sinking halfway below it.
                        body.center = {0, kBodyRadius, 0};
                        auto& r = o.AddComponent<Renderer>();
                        r.mesh = kDeer;
                        r.materials = {Material{"Hide", {0.55f, 0.38f, 0.2f, 1}}};
                        GameObject& spot = s.CreateObject("Spot", &o.transform());
                        spot.transform().localPosition = kSpot;
                        deer.intersectionPoint = &spot.transform();
                        return o;
                    }};
}
