/*
 * Checks how a transform's world values follow from its own local values and those of its parents.
 * The first test builds parent chains from a table, compares a child's world position with numbers
 * worked out by hand and then takes that point back into the parent's space. The second changes
 * one chain step by step and compares what the transforms return with a separate calculation that
 * keeps nothing between calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace {

constexpr float kNear = 1e-4f;

// One link of a parent chain, outermost first.
struct Link {
    // A link left at its defaults changes nothing, so a case spells out just the parts it is
    // about. Angles are in degrees.
    Vector3 position{0, 0, 0};
    Vector3 euler{0, 0, 0};
    Vector3 scale{1, 1, 1};
};

struct Case {
    std::string what;
    std::vector<Link> parents;
    // The child's place under the innermost link, and the same point in the world. The test checks
    // the conversion between them in both directions.
    Vector3 local;
    Vector3 world;
};

TEST(Transform, PointsGoThroughEveryParentsPlaceTurnAndScale) {
    // Each link scales first, then turns, then adds its place, from the innermost outward. For the
    // scaled parent, (1, 1, 1) becomes (2, 3, 4) and adding (0, 1, 0) gives (2, 4, 4). For the
    // turned grandparent, (0, 1, 1) plus (0, 0, 3) is (0, 1, 4), and the quarter turn about y
    // carries +z to +x, giving (4, 1, 0).
    const std::vector<Case> cases = {
        {"plain parents add up", {{{1, 2, 3}}, {{10, 0, 0}}}, {1, 1, 1}, {12, 3, 4}},
        {"a zero coordinate under plain parents",
         {{{1, 2, 3}}, {{10, 0, 0}}},
         {0, 5, 0},
         {11, 7, 3}},
        {"a parent turned to face +x", {{{5, 0, 0}, {0, 90, 0}}}, {0, 0, 2}, {7, 0, 0}},
        {"a turned grandparent turns the plain parent's place too",
         {{{0, 0, 0}, {0, 90, 0}}, {{0, 0, 3}}},
         {0, 1, 1},
         {4, 1, 0}},
        // A turn so small that its quaternion's w rounds to 1 still moves a far point.
        {"a parent turned a hair",
         {{{0, 0, 0}, {0, 0.02f, 0}}},
         {1, 1, 1000},
         {1.3490658f, 1, 999.99959f}},
        {"a scaled parent", {{{0, 1, 0}, {0, 0, 0}, {2, 3, 4}}}, {1, 1, 1}, {2, 4, 4}},
        {"a parent scaled along y alone",
         {{{0, 0, 0}, {0, 0, 0}, {1, 3, 1}}},
         {1, 1, 1},
         {1, 3, 1}},
        {"scale under a plain parent",
         {{{1, 1, 1}}, {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}}},
         {1, -1, 0.5f},
         {3, -1, 2}},
    };
    for (const Case& c : cases) {
        Scene scene;
        // Null makes the first link a root. Each link then becomes the parent of the next, so
        // after the loop this is the innermost one.
        Transform* parent = nullptr;
        Transform* child = nullptr;
        scene.Load([&](Scene& s) {
            for (const Link& l : c.parents) {
                Transform& t = s.CreateObject("link", parent).transform();
                t.localPosition = l.position;
                t.localRotation = Math::Euler(l.euler);
                t.localScale = l.scale;
                parent = &t;
            }
            child = &s.CreateObject("child", parent).transform();
            child->localPosition = c.local;
        });
        const Vector3 world = child->position();
        EXPECT_NEAR(world.x, c.world.x, kNear) << c.what;
        EXPECT_NEAR(world.y, c.world.y, kNear) << c.what;
        EXPECT_NEAR(world.z, c.world.z, kNear) << c.what;
        // The way back needs a parent, so each case must list at least one link.
        const Vector3 back = parent->InverseTransformPoint(world);
        EXPECT_NEAR(back.x, c.local.x, kNear) << c.what;
        EXPECT_NEAR(back.y, c.local.y, kNear) << c.what;
        EXPECT_NEAR(back.z, c.local.z, kNear) << c.what;
    }
}

// World values are kept between reads: each change of a local value anywhere up the chain,
// and each new parent, shows in the next read exactly as a fresh computation gives it.
TEST(Transform, WorldValuesFollowEveryChangeUpTheChain) {
    Scene scene;
    Transform *top = nullptr, *middle = nullptr, *child = nullptr, *other = nullptr;
    scene.Load([&](Scene& s) {
        top = &s.CreateObject("top").transform();
        middle = &s.CreateObject("middle", top).transform();
        child = &s.CreateObject("child", middle).transform();
        other = &s.CreateObject("other").transform();
    });
    // Unequal coordinates away from the origin, so that a turn or a scale further up the chain
    // visibly moves the child.
    child->localPosition = {1, 2, 3};
    // The chain's own arithmetic, link by link from the child up, with nothing kept.
    const auto fresh = [&] {
        Vector3 p = child->localPosition;
        Quaternion r = child->localRotation;
        Vector3 sc = child->localScale;
        for (const Transform* t = child->parent(); t; t = t->parent()) {
            // Scale, turn, place, in that order. The parent's rotation multiplies from the left
            // because it applies after the child's own.
            p = t->localRotation * (t->localScale * p) + t->localPosition;
            r = t->localRotation * r;
            sc = t->localScale * sc;
        }
        return std::tuple{p, r, sc};
    };
    // The changes build on each other: each case starts from what the former ones left. The move
    // along x and the move back cancel out, and the last case returns the child to the middle, so
    // the second pass begins with the same parents as the first.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"the top moves",
         [&] {
             top->localPosition = {10, 0, 0};
         }},
        {"the top turns",
         [&] {
             top->localRotation = Math::Euler({0, 90, 0});
         }},
        {"the middle is scaled",
         [&] {
             middle->localScale = {2, 3, 4};
         }},
        {"the middle moves along x alone", [&] { middle->localPosition.x += 1; }},
        {"the child turns",
         [&] {
             child->localRotation = Math::Euler({10, 0, 0});
         }},
        {"the middle moves back", [&] { middle->localPosition.x -= 1; }},
        {"the child hangs on another parent", [&] { child->SetParent(other, false); }},
        {"that parent turns",
         [&] {
             other->localRotation = Math::Euler({0, 0, 30});
         }},
        {"the child goes back", [&] { child->SetParent(middle, false); }},
    };
    // Read one way before each change and the other after it, so that each way finds the
    // values the other kept.
    for (const bool together : {false, true}) {
        // The read before the change gives the transform something to keep; without it a stale
        // value could not show up.
        for (const auto& c : cases) {
            if (together)
                (void)child->position(), (void)child->rotation(), (void)child->lossyScale();
            else
                (void)child->world();
            c.change();
            const auto [p, r, sc] = fresh();
            const Transform::World w =
                together
                    ? child->world()
                    : Transform::World{child->position(), child->rotation(), child->lossyScale()};
            const auto& [position, rotation, scale] = w;
            EXPECT_NEAR(glm::distance(position, p), 0, kNear) << c.what;
            // Compares the four components, which is stricter than comparing the turns: a
            // quaternion and its negative mean the same turn but would fail here.
            EXPECT_NEAR(glm::length(rotation - r), 0, kNear) << c.what;
            EXPECT_NEAR(glm::distance(scale, sc), 0, kNear) << c.what;
        }
    }
}

}  // namespace
