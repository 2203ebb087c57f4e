/*
 * Supplies the templates from which character objects are made. For pairs a pool name with a
 * factory; when run, the factory calls Build, which asks KindOf for the type's tuning, AI and
 * layer and assembles one hidden object. Each type gets the same body, agent, bag and child
 * points, while the AI controller and hunger bar are added only where KindOf gives AI stats. The
 * pool name also becomes the object's name, its destroyName and its mesh, so changing it affects
 * all of these.
 */
#include "content/templates/CharacterTemplates.h"

#include "ai/StateController.h"
#include "content/GameContent.h"
#include "content/scene/GameLayers.h"
#include "content/templates/WidgetTemplates.h"
#include "content/wiring/SceneWiring.h"
#include "entities/Bag.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/CapsuleCollider.h"
#include "host/render/AnimationController.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Slider.h"

namespace {
constexpr float kBodyRadius = 0.4f;  // keeps off others' bodies in the crowd too
constexpr float kBodyHeight = 1.8f;
const Vector3 kHead{0, 2.1f, 0};
const Vector3 kSpot{0, 1, 0};
const Vector3 kBow{0, 1.4f, 0.4f};
const Vector3 kHungerBar{0, 2.5f, 0};

// The pointers refer into GameContent rather than to copies. `ai` and `graph` are set or null
// together: Build tests only `ai` before it reads the graph's start state.
struct Kind {
    const CharacterTuning* tuning;
    AIStats* ai;        // none: the human steers it
    StateGraph* graph;  // the AI's graph
    int layer;
};

Kind KindOf(LivingType type, GameContent& c) {
    GameTuning& t = c.tuning;
    switch (type) {
        case LivingType::Player:
            return {&t.player, nullptr, nullptr, GameLayers::kLeaders};
        case LivingType::PlayerFighter:
            // Runs the same graph as a Fighter; its own tuning, stats and layer set it apart.
            return {&t.leader, &t.leaderAI, &c.fighterGraph, GameLayers::kLeaders};
        case LivingType::Fighter:
            return {&t.fighter, &t.fighterAI, &c.fighterGraph, GameLayers::kTroops};
        case LivingType::Hunter:
            return {&t.hunter, &t.hunterAI, &c.hunterGraph, GameLayers::kTroops};
        case LivingType::Miner:
            return {&t.miner, &t.minerAI, &c.minerGraph, GameLayers::kTroops};
    }
    // Reached only by a value outside the cases above, which is built as a Fighter; PoolName falls
    // back the same way, so name and build agree.
    return {&t.fighter, &t.fighterAI, &c.fighterGraph, GameLayers::kTroops};
}

void DeclareParameters(AnimationController& a) {
    a.DeclareFloat("Speed");
    a.DeclareTrigger("Intersect");
    a.DeclareTrigger("EndIntersect");
    a.DeclareTrigger("Collect");
    a.DeclareBool("Eating");
    a.DeclareTrigger("React");
    a.DeclareTrigger("Death");
}

// `at` is relative to the character, so the point follows as it moves and turns.
Transform& Child(Scene& s, GameObject& o, const char* name, Vector3 at) {
    GameObject& child = s.CreateObject(name, &o.transform());
    child.transform().localPosition = at;
    return child.transform();
}

GameObject& Build(Scene& s, const std::string& pool, LivingType type, GameContent& content) {
    const Kind kind = KindOf(type, content);
    const CharacterTuning& t = *kind.tuning;
    GameObject& o = s.CreateObject(pool);
    // Made hidden: a pooled copy wakes (and its agent looks for a mesh) when it is first
    // handed out, where it stands on its island; the pools are filled before any level exists.
    o.SetActive(false);
    o.layer = kind.layer;

    // A base pointer for both classes: the player's extra fields are filled in while its own type
    // is at hand, and the shared ones once below.
    LivingCharacter* c = nullptr;
    if (type == LivingType::Player) {
        auto& player = o.AddComponent<LivingPlayer>();
        player.mineDamage = content.tuning.playerMineDamage;
        player.deerDamage = content.tuning.playerDeerDamage;
        player._miningDelay = content.tuning.playerMiningDelay;
        c = &player;
    } else {
        c = &o.AddComponent<LivingCharacter>();
    }
    c->_type = type;
    c->destroyName = pool;
    c->multiTargeted = content.tuning.charactersMultiTargeted;
    c->fullValue = t.fullValue;
    c->damage = t.damage;
    c->attackSpeed = t.attackSpeed;
    c->intersectionDelay = t.intersectionDelay;
    c->attackRange = t.attackRange;
    c->intersectionRange = t.intersectionRange;
    c->arrowFlyingTime = t.arrowFlyingTime;

    DeclareParameters(o.AddComponent<AnimationController>());
    auto& agent = o.AddComponent<NavMeshAgent>();
    agent.speed = t.speed;
    agent.acceleration = t.acceleration;
    agent.stoppingDistance = t.stoppingDistance;
    agent.radius = kBodyRadius;
    auto& body = o.AddComponent<CapsuleCollider>();
    body.radius = kBodyRadius;
    body.height = kBodyHeight;
    // Half of 1.8 puts the middle at 0.9, so the capsule stands on the object's origin instead of
    // being centred on it.
    body.center = {0, kBodyHeight * 0.5f, 0};
    c->_renderer = &o.AddComponent<Renderer>();
    c->_renderer->mesh = pool;
    c->_renderer->materials = {Material{"Body", {}}};
    o.AddComponent<Bag>().maxValue = t.bagSize;

    c->_headPoint = &Child(s, o, "Head", kHead);
    c->intersectionPoint = &Child(s, o, "Spot", kSpot);
    c->shootingPoint = &Child(s, o, "Bow", kBow);

    if (kind.ai) {
        auto& ai = o.AddComponent<StateController>();
        // Characters of one type share a single AIStats, so a change to it reaches all of them.
        ai.stats = kind.ai;
        ai.state = kind.graph->start;
        GameObject& bar = WidgetTemplates::WorldBar(s, "HungerBar", &o.transform(), kHungerBar);
        // The character is already inactive here, so the search has to include inactive objects.
        ai._slider = bar.GetComponentInChildren<Slider>(true);
        ai._canvas = &bar;
        bar.SetActive(false);
        SceneWiring::Character(*c, ai);
    }
    return o;
}
}  // namespace

const std::string& CharacterTemplates::PoolName(LivingType type) {
    switch (type) {
        case LivingType::Player:
            return kPlayer;
        case LivingType::PlayerFighter:
            return kLeader;
        case LivingType::Fighter:
            return kFighter;
        case LivingType::Hunter:
            return kHunter;
        case LivingType::Miner:
            return kMiner;
    }
    return kFighter;
}

Template CharacterTemplates::For(LivingType type, GameContent& content) {
    const std::string pool = PoolName(type);
    GameContent* c = &content;
    // Pool and type are copied into the factory, but the content is held by address: it must
    // outlive the template and stay where it is.
    return Template{pool,
                    [pool, type, c](Scene& s) -> GameObject& { return Build(s, pool, type, *c); }};
}
