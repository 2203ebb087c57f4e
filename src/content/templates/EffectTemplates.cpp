/*
 * Makes the recipes of small pooled effects and the pool names they go by. Each Template pairs a
 * name with a function that builds one object, without a parent, in the scene it is given. Blood
 * and Feedback take their names from BloodPool and FeedbackPool, so a caller that asks for a pool
 * through the same functions gets the same name.
 */
#include "content/templates/EffectTemplates.h"

#include "entities/Arrow.h"
#include "host/render/ParticleEffect.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/TextMeshLabel.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/BloodParticle.h"

namespace {
constexpr float kBloodSeconds = 5.5f;  // a splash plays this long, then returns to its pool
constexpr float kLabelSize = 0.6f;     // units
}  // namespace

std::string EffectTemplates::BloodPool(TeamType team) {
    return std::string("Blood") + TeamTypeName(team);
}

std::string EffectTemplates::FeedbackPool(ResourceType type) {
    return std::string("Animated") + ResourceTypeName(type);
}

Template EffectTemplates::Arrow() {
    return Template{kArrow, [](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject(kArrow);
                        // The leading :: is needed: inside this class plain Arrow means the
                        // method, not the component.
                        o.AddComponent<::Arrow>();
                        auto& shaft = o.AddComponent<Renderer>();
                        shaft.mesh = kArrow;
                        shaft.materials = {Material{"Shaft", {0.45f, 0.3f, 0.15f, 1}}};
                        return o;
                    }};
}

Template EffectTemplates::Blood(TeamType team) {
    const std::string pool = BloodPool(team);
    // The name is captured by value because the function runs after this local is gone.
    return Template{pool, [pool](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject(pool);
                        auto& blood = o.AddComponent<BloodParticle>();
                        // The same string as the Template's name, since the splash returns to the
                        // pool of this name; the two must not drift apart.
                        blood._name = pool;
                        blood._particle = &o.AddComponent<ParticleEffect>();
                        blood._particle->duration = kBloodSeconds;
                        return o;
                    }};
}

Template EffectTemplates::Feedback(ResourceType type) {
    const std::string pool = FeedbackPool(type);
    return Template{pool, [pool, type](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject(pool);
                        o.AddComponent<AnimatedFeedBack>();
                        auto& icon = o.AddComponent<Renderer>();
                        icon.mesh = pool;
                        // Any type other than Meat takes the gold material, so a new resource
                        // needs its own case here to look different.
                        icon.materials = {type == ResourceType::Meat
                                              ? Material{"Meat", {0.8f, 0.25f, 0.2f, 1}}
                                              : Material{"Gold", {1, 0.8f, 0.1f, 1}}};
                        return o;
                    }};
}

Template EffectTemplates::FloatingText() {
    return Template{kText, [](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject(kText);
                        auto& f = o.AddComponent<AnimatedFeedBack>();
                        auto& label =
                            s.CreateObject("Label", &o.transform()).AddComponent<TextMeshLabel>();
                        label.fontSize = kLabelSize;
                        // The label sits on a child object, so it is linked here; Feedback leaves
                        // numberText unset.
                        f.numberText = &label;
                        return o;
                    }};
}
