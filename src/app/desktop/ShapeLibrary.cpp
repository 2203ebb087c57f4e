/*
 * Builds the meshes of the game's things from simple solids, looked up by name. Make finds the
 * name in the table of Makers and runs its function, which drives a MeshBuilder: Part opens a
 * group with its own colour and motion, Place positions the solid that follows, and Build gives
 * the mesh. Place's point is the middle of a solid's underside, so stacked pieces start where the
 * one below ends; y is up and the figures face +z. Parts are numbered by the order of the Part
 * calls. Ground does without the table and makes its mesh from a list of triangles.
 */
#include "app/desktop/ShapeLibrary.h"

#include <cmath>
#include <functional>
#include <map>

#include "app/desktop/MeshBuilder.h"

namespace {

using Motion = ShapeMesh::Motion;

constexpr Color kSkin{0.98f, 0.80f, 0.64f, 1};
constexpr Color kDark{0.16f, 0.13f, 0.15f, 1};
constexpr Color kSteel{0.80f, 0.84f, 0.90f, 1};
constexpr Color kWood{0.58f, 0.38f, 0.22f, 1};
constexpr Color kDarkWood{0.40f, 0.25f, 0.14f, 1};
constexpr Color kGold{1.00f, 0.80f, 0.20f, 1};
constexpr Color kStone{0.60f, 0.60f, 0.64f, 1};
constexpr Color kCanvas{0.97f, 0.95f, 0.88f, 1};
constexpr Color kLeaf{0.30f, 0.66f, 0.30f, 1};

// Pivots are scaled with the positions so that a moving part still turns about the same spot of
// the shape. Shadow and layer keep their values.
ShapeMesh Scaled(ShapeMesh m, Vector3 scale) {
    for (Vector3& p : m.positions) p *= scale;
    for (ShapeMesh::Part& part : m.parts) part.pivot *= scale;
    return m;
}

// What a character holds. Each value but None adds one part that moves as Motion::Tool about the
// hand, and so shifts the crown's part number by one.
enum class Tool { None, Sword, Bow, Pick };

// A round little person: boots, a body in the team's colours, a big head with eyes and hair;
// leaders wear a crown.
ShapeMesh Character(Tool tool, bool crown = false) {
    MeshBuilder b;
    b.Part();  // 0: clothes
    b.Place({0, 0.30f, 0}).Capsule(0.36f, 0.95f);
    b.Place({-0.36f, 0.75f, 0.02f}, {0, 0, 25}).Capsule(0.11f, 0.5f);  // arms
    b.Place({0.36f, 0.75f, 0.02f}, {0, 0, -25}).Capsule(0.11f, 0.5f);
    b.Part(kSkin);  // 1: skin
    b.Place({0, 1.08f, 0}).Sphere(0.40f);
    b.Part(kDark);  // 2: eyes and boots
    b.Place({-0.14f, 1.30f, 0.34f}).Sphere(0.07f, 4, 6);
    b.Place({0.14f, 1.30f, 0.34f}).Sphere(0.07f, 4, 6);
    b.Place({-0.16f, 0, 0.04f}).Capsule(0.13f, 0.42f, 8);
    b.Place({0.16f, 0, 0.04f}).Capsule(0.13f, 0.42f, 8);
    // Slightly larger than the head but set higher and further back: its front reaches z 0.35 and
    // the head's 0.40, which leaves the face uncovered. It belongs to the dark part because it
    // shares the colour of eyes and boots.
    b.Place({0, 1.16f, -0.07f}).Sphere(0.42f);  // hair
    // Both the pivot of the tool's part and the origin its pieces are placed from, so moving it
    // moves the tool and its turning point together.
    const Vector3 hand{0.48f, 0.62f, 0.15f};
    switch (tool) {
        case Tool::None:
            break;
        case Tool::Sword:
            b.Part(kSteel, Motion::Tool, hand);
            // Turned 80 degrees about x, the blade points forward and almost level: its 0.9 ends
            // about 0.89 ahead of its start and 0.16 above it.
            b.Place(hand + Vector3{0, 0, 0.05f}, {80, 0, 0}).Box({0.08f, 0.9f, 0.03f});
            b.Place(hand, {80, 0, 0}).Box({0.3f, 0.06f, 0.08f});
            break;
        case Tool::Bow:
            b.Part(kWood, Motion::Tool, hand);
            for (int i = 0; i < 5; ++i) {
                const float a = -50.0f + 25.0f * static_cast<float>(i);
                const float r = 0.45f;
                // Taking r away again puts the middle of the arc, not its centre, in front of the
                // hand: the middle piece (a = 0) is at 0.1, the end pieces (a = -50 and 50) at 0.1
                // + 0.29 - 0.45 = -0.06.
                b.Place(hand + Vector3{0, r * std::sin(a * Math::Deg2Rad) - 0.05f,
                                       0.1f + r * std::cos(a * Math::Deg2Rad) - r},
                        {a, 0, 0})
                    .Box({0.05f, 0.22f, 0.05f});
            }
            break;
        case Tool::Pick:
            b.Part(kWood, Motion::Tool, hand);
            b.Place(hand, {70, 0, 0}).Box({0.06f, 0.8f, 0.06f});
            // The handle's far end is 0.8 * sin 70 = 0.75 ahead of the hand and 0.8 * cos 70 =
            // 0.27 above it. This offset lies close to that, so a new length or angle for the
            // handle needs a new offset here.
            b.Place(hand + Vector3{0, 0.25f, 0.7f}, {0, 0, 0}).Box({0.07f, 0.08f, 0.5f});
            break;
    }
    if (crown) {
        b.Part(kGold);  // 4 (3 without a tool): the crown
        b.Place({0, 1.80f, -0.02f}).Frustum(0.24f, 0.28f, 0.16f, 10);
        // Five cones, 72 degrees apart, make the full circle. They start at 1.95, just under the
        // band's top at 1.80 + 0.16 = 1.96, so no gap shows.
        for (int i = 0; i < 5; ++i) {
            const float a = 72.0f * static_cast<float>(i) * Math::Deg2Rad;
            b.Place({0.25f * std::sin(a), 1.95f, -0.02f + 0.25f * std::cos(a)})
                .Frustum(0.07f, 0, 0.16f, 4);
        }
    }
    ShapeMesh m = b.Build();
    m.shadow = 0.9f;
    return m;
}

// The body starts at 0.62 and the legs are 0.66 high, so they end inside it and leave no gap.
ShapeMesh Deer() {
    MeshBuilder b;
    b.Part();  // 0: coat
    b.Place({0, 0.62f, 0}).Box({0.5f, 0.45f, 1.1f});
    b.Place({0, 0.9f, 0.5f}, {-35, 0, 0}).Box({0.24f, 0.55f, 0.24f});        // neck
    b.Place({0, 1.25f, 0.72f}).Box({0.3f, 0.28f, 0.42f});                    // head
    b.Place({-0.13f, 1.48f, 0.62f}, {0, 0, 30}).Box({0.08f, 0.18f, 0.04f});  // ears
    b.Place({0.13f, 1.48f, 0.62f}, {0, 0, -30}).Box({0.08f, 0.18f, 0.04f});
    b.Part(Color{0.30f, 0.20f, 0.14f, 1});  // 1: legs and nose
    for (float x : {-0.17f, 0.17f})
        for (float z : {-0.4f, 0.4f}) b.Place({x, 0, z}).Box({0.1f, 0.66f, 0.1f});
    b.Place({0, 1.27f, 0.95f}).Box({0.12f, 0.1f, 0.06f});
    b.Part(Color{0.93f, 0.88f, 0.76f, 1});  // 2: antlers
    // `side` mirrors the turn as well as the position, so both antlers and their branches lean
    // outwards.
    for (float side : {-1.0f, 1.0f}) {
        b.Place({0.1f * side, 1.38f, 0.66f}, {0, 0, -25 * side}).Box({0.05f, 0.4f, 0.05f});
        b.Place({0.22f * side, 1.58f, 0.66f}, {0, 0, -70 * side}).Box({0.04f, 0.2f, 0.04f});
    }
    ShapeMesh m = b.Build();
    m.shadow = 1.3f;
    return m;
}

// The game's ship: a hull 2.4 wide and 6 long whose deck is at 1.2 (its keel 0.4 under the
// sea), a mast near the bow with a sail, rails round the deck.
ShapeMesh Ship() {
    MeshBuilder b;
    b.Part(kWood);  // 0: hull, narrower at the keel, with a pointed bow and a raised stern
    // The keel at -0.4 plus the height of 1.6 gives the deck at 1.2, where stern, mast and rails
    // start. The deck runs from z -3.0 to 2.0.
    b.Place({0, -0.4f, -0.5f}).Taper({1.5f, 4.4f}, {2.4f, 5.0f}, 1.6f);
    // A triangle with corners 1.39 from its centre has sides of 1.39 * 1.732 = 2.41, about the
    // deck's 2.4, so bow and hull are equally wide at the top.
    b.Place({0, -0.4f, 2.0f}, {0, 0, 0}, {1, 1, 1.5f}).Frustum(0.75f, 1.39f, 1.6f, 3);
    b.Place({0, 1.2f, -2.55f}).Box({2.4f, 0.45f, 0.9f});
    b.Part(kCanvas);  // 1: sail, bellied forward by the wind, and the pennant on the mast
    for (int i = 0; i < 5; ++i) {
        // The panels are centred at x -0.92, -0.46, 0, 0.46 and 0.92, and at 0.48 wide they
        // overlap by 0.02. The belly is 0.35 in the middle and about 0.14 at the ends, and the
        // turn of up to 17 degrees swings the outer edges back to follow that curve.
        const float x = -0.92f + 0.46f * static_cast<float>(i);
        const float belly = 0.35f * (1 - (x * x) / (1.2f * 1.2f));
        b.Place({x, 2.1f, 2.2f + belly}, {0, x * 18.0f, 0}).Box({0.48f, 2.4f, 0.08f});
    }
    b.Place({0.45f, 4.85f, 2.05f}).Box({0.9f, 0.3f, 0.04f});
    b.Part(kDarkWood);  // 2: mast, yard and rails
    b.Place({0, 1.2f, 2.05f}).Cylinder(0.09f, 3.9f, 8);
    b.Place({0, 4.35f, 2.05f}).Box({2.6f, 0.1f, 0.1f});
    b.Place({-1.16f, 1.2f, -0.5f}).Box({0.08f, 0.3f, 5.0f});
    b.Place({1.16f, 1.2f, -0.5f}).Box({0.08f, 0.3f, 5.0f});
    // It spans sea level, from -0.05 to 0.07. The hull is about 1.70 to 1.76 wide there, so a band
    // of 1.95 to 2.05 stands out from it and is not hidden inside.
    b.Place({0, -0.05f, -0.5f}).Taper({1.95f, 4.7f}, {2.05f, 4.75f}, 0.12f);  // the wet line
    ShapeMesh m = b.Build();
    // The index of the sail's part; a Part call added before the sail's would make it point at
    // something else.
    m.teamPart = 1;
    return m;
}

// A pole with a ball on top and cloth that flies towards +x. The cloth is a part of its own,
// without a colour, so that Motion::Cloth moves it and not the pole.
ShapeMesh Flag() {
    MeshBuilder b;
    b.Part(kDarkWood);  // 0: pole
    b.Cylinder(0.06f, 3.0f, 8);
    b.Place({0, 3.0f, 0}).Sphere(0.1f, 4, 8);
    b.Part(std::nullopt, Motion::Cloth);  // 1: cloth
    // Four panels, each turned a little, for the look of cloth in the wind.
    for (int i = 0; i < 4; ++i) {
        // The first panel starts at the pole's surface, 0.06 from its axis. Panels are 0.28 apart
        // and 0.29 wide, so neighbours overlap slightly.
        const float x = 0.06f + 0.28f * static_cast<float>(i);
        b.Place({x + 0.14f, 2.2f, 0.06f * std::sin(static_cast<float>(i) * 1.7f)},
                {0, (i % 2 ? 10.0f : -10.0f), 0})
            .Box({0.29f, 0.72f, 0.04f});
    }
    return b.Build();
}

// Base, shaft, capital and a pointed top, stacked: each height is the sum of those below (0.3,
// then 0.3 + 2.3 = 2.6, then 2.6 + 0.25 = 2.85). Changing one piece means moving those above it.
ShapeMesh Column() {
    MeshBuilder b;
    b.Part();
    b.Box({1.0f, 0.3f, 1.0f});
    b.Place({0, 0.3f, 0}).Cylinder(0.35f, 2.3f, 12);
    b.Place({0, 2.6f, 0}).Box({0.9f, 0.25f, 0.9f});
    b.Place({0, 2.85f, 0}).Frustum(0.3f, 0, 0.5f, 4);
    return b.Build();
}

// Walls of 0.62 and a roof of 0.38 make a house 1 high on a base of 1 by 1, so a scale gives its
// size directly, apart from the roof's overhang of 0.06 on each side.
ShapeMesh House() {
    MeshBuilder b;
    b.Part(Color{0.96f, 0.90f, 0.78f, 1});  // 0: walls
    b.Box({1.0f, 0.62f, 1.0f});
    b.Part(Color{0.80f, 0.36f, 0.26f, 1});  // 1: roof
    b.Place({0, 0.62f, 0}).Prism({1.12f, 0.38f, 1.12f});
    b.Part(kDarkWood);  // 2: door and windows
    // The wall's face is at z 0.5. Door and windows are 0.01 thick about 0.505, so their fronts
    // lie at 0.51 and do not flicker against the wall.
    b.Place({0, 0, 0.505f}).Box({0.2f, 0.34f, 0.01f});
    b.Place({-0.3f, 0.32f, 0.505f}).Box({0.14f, 0.14f, 0.01f});
    b.Place({0.3f, 0.32f, 0.505f}).Box({0.14f, 0.14f, 0.01f});
    return b.Build();
}

// A stall open to +z: a counter with goods, four posts, a striped awning.
ShapeMesh Market() {
    MeshBuilder b;
    b.Part(kWood);  // 0: counter and posts
    b.Place({0, 0, 0.25f}).Box({1.0f, 0.32f, 0.28f});
    for (float x : {-0.46f, 0.46f})
        for (float z : {-0.42f, 0.36f}) b.Place({x, 0, z}).Box({0.06f, 0.72f, 0.06f});
    b.Place({0, 0, -0.42f}).Box({0.98f, 0.22f, 0.04f});  // the back rail
    constexpr int kStripes = 7;
    const float stripe = 1.1f / kStripes;
    // The two passes are the awning's two colours: red takes stripes 0, 2, 4 and 6, canvas takes
    // 1, 3 and 5. The goods are added at the end of the first pass, which makes them part 2 and
    // the canvas stripes part 3.
    for (int part : {1, 3}) {
        b.Part(part == 1 ? std::optional<Color>(Color{0.92f, 0.30f, 0.30f, 1})
                         : std::optional<Color>(kCanvas));
        for (int i = part == 1 ? 0 : 1; i < kStripes; i += 2)
            b.Place({-0.55f + stripe * (static_cast<float>(i) + 0.5f), 0.72f, -0.03f})
                .Prism({stripe, 0.16f, 0.95f});
        if (part == 1) {
            b.Part(Color{1.0f, 0.62f, 0.20f, 1});  // 2: goods
            b.Place({-0.25f, 0.32f, 0.25f}).Sphere(0.08f, 4, 6);
            b.Place({0, 0.32f, 0.25f}).Sphere(0.08f, 4, 6);
            b.Place({0.25f, 0.32f, 0.25f}).Box({0.14f, 0.1f, 0.14f});
        }
    }
    return b.Build();
}

// A depot: a low platform of boards with a rim, and a sign in the colour of what it keeps.
ShapeMesh Depot(Color sign) {
    MeshBuilder b;
    b.Part(kWood);  // 0: boards
    // Boards 0.36 deep at steps of 0.4 leave gaps of 0.04. The rim below closes three sides and
    // leaves +z open.
    for (int i = 0; i < 5; ++i)
        b.Place({0, 0, -0.8f + 0.4f * static_cast<float>(i)}).Box({2.1f, 0.08f, 0.36f});
    for (float x : {-1.05f, 1.05f}) b.Place({x, 0, 0}).Box({0.12f, 0.2f, 2.1f});
    b.Place({0, 0, -1.05f}).Box({2.1f, 0.2f, 0.12f});
    b.Part(kDarkWood);  // 1: the sign's posts
    for (float x : {-0.6f, 0.6f}) b.Place({x, 0, -1.05f}).Box({0.1f, 1.4f, 0.1f});
    b.Part(sign);  // 2: the sign
    // Its top, 0.95 + 0.45 = 1.4, is level with the posts, and its width of 1.5 covers both of
    // them.
    b.Place({0, 0.95f, -1.05f}).Box({1.5f, 0.45f, 0.08f});
    return b.Build();
}

// One coin of a pile. It is 0.105 high and `layer` is 0.12, so coins set one layer apart keep a
// gap of 0.015 and stay distinct.
ShapeMesh GoldLayer() {
    ShapeMesh m = MeshBuilder().Part(kGold).Cylinder(0.3f, 0.105f, 12).Build();
    m.layer = 0.12f;
    return m;
}

ShapeMesh MeatLayer() {
    ShapeMesh m = MeshBuilder()
                      .Part(Color{0.80f, 0.27f, 0.22f, 1})
                      .Place({0, 0, 0}, {0, 25, 0})
                      .Box({0.5f, 0.105f, 0.34f})
                      .Build();
    m.layer = 0.12f;
    return m;
}

ShapeMesh Mine() {
    MeshBuilder b;
    b.Part(kStone);  // 0: rock
    b.Place({0, 0, 0}, {0, 20, 0}, {1, 0.9f, 1}).Frustum(0.5f, 0.22f, 0.8f, 6);
    b.Place({0.25f, 0, 0.2f}, {0, 0, 0}, {1, 1, 1}).Frustum(0.3f, 0.1f, 0.5f, 5);
    b.Part(kGold);  // 1: gold veins
    b.Place({0.1f, 0.45f, 0.36f}).Sphere(0.09f, 3, 5);
    b.Place({-0.25f, 0.3f, 0.3f}).Sphere(0.07f, 3, 5);
    b.Place({0.32f, 0.4f, -0.1f}).Sphere(0.08f, 3, 5);
    return b.Build();
}

// The 90 degree turn about x lays the pieces along +z. The shaft runs from -0.45 to 0.35, where
// the head begins, and the upright feather starts at -0.07 so that its 0.14 is centred on the
// shaft.
ShapeMesh Arrow() {
    MeshBuilder b;
    b.Part(kWood);  // 0: shaft
    b.Place({0, 0, -0.45f}, {90, 0, 0}).Cylinder(0.025f, 0.8f, 6);
    b.Part(kSteel);  // 1: head
    b.Place({0, 0, 0.35f}, {90, 0, 0}).Frustum(0.06f, 0, 0.12f, 4);
    b.Part(kCanvas);  // 2: feathers
    b.Place({0, 0, -0.42f}).Box({0.14f, 0.01f, 0.14f});
    b.Place({0, -0.07f, -0.42f}).Box({0.01f, 0.14f, 0.14f});
    return b.Build();
}

// The cones overlap, from 1.2 to 3.0 and from 2.1 to 3.7, and the trunk reaches 0.1 into the lower
// one, so the tree has no gaps.
ShapeMesh Tree() {
    MeshBuilder b;
    b.Part(kLeaf);  // 0: leaves
    b.Place({0, 1.2f, 0}).Frustum(1.1f, 0, 1.8f, 7);
    b.Place({0, 2.1f, 0}).Frustum(0.8f, 0, 1.6f, 7);
    b.Part(kDarkWood);  // 1: trunk
    b.Cylinder(0.16f, 1.3f, 6);
    return b.Build();
}

ShapeMesh Meat() {
    return MeshBuilder()
        .Part(Color{0.78f, 0.30f, 0.22f, 1})
        .Place({0, 0, 0.08f}, {0, 0, 0}, {1, 0.8f, 1.3f})
        .Sphere(0.2f, 5, 8)
        .Part(kCanvas)
        .Place({0, 0.16f, -0.1f}, {90, 0, 0})
        .Cylinder(0.05f, 0.25f, 6)
        .Build();
}

// The table is made once, at the first call, and holds functions rather than meshes, so a shape is
// built only when it is asked for. Case matters: "mine" is the plain shape, "Mine" the same one
// scaled.
const std::map<std::string, std::function<ShapeMesh()>>& Makers() {
    static const std::map<std::string, std::function<ShapeMesh()>> makers = {
        {"box",
         [] {
             return MeshBuilder().Box({1, 1, 1}).Build();
         }},
        {"sphere", [] { return MeshBuilder().Sphere(0.5f, 10, 16).Build(); }},
        {"cylinder", [] { return MeshBuilder().Cylinder(0.5f, 1).Build(); }},
        {"cone", [] { return MeshBuilder().Frustum(0.5f, 0, 1).Build(); }},
        {"capsule",
         [] {
             ShapeMesh m = MeshBuilder().Capsule(0.5f, 2).Build();
             m.shadow = 0.9f;
             return m;
         }},
        {"plane",
         [] {
             return MeshBuilder().Plane({1, 1}).Build();
         }},
        {"character", [] { return Character(Tool::None); }},
        {"fighter", [] { return Character(Tool::Sword); }},
        {"hunter", [] { return Character(Tool::Bow); }},
        {"miner", [] { return Character(Tool::Pick); }},
        {"player", [] { return Character(Tool::None, true); }},
        {"leader", [] { return Character(Tool::Sword, true); }},
        {"deer", Deer},
        {"ship", Ship},
        {"flag", Flag},
        {"column", Column},
        {"house", House},
        {"market", Market},
        {"depot", [] { return Depot(kWood); }},
        {"mine", Mine},
        {"coin", [] { return MeshBuilder().Part(kGold).Cylinder(0.5f, 0.25f, 14).Build(); }},
        {"meat", Meat},
        {"gold",
         [] {
             return MeshBuilder()
                 .Part(kGold)
                 .Place({0, 0, 0}, {0, 30, 0}, {1, 0.7f, 1})
                 .Sphere(0.25f, 3, 5)
                 .Build();
         }},
        {"arrow", Arrow},
        {"tree", Tree},
        {"rock",
         [] {
             return MeshBuilder()
                 .Part(kStone)
                 .Place({0, 0, 0}, {0, 15, 0}, {1, 0.7f, 1})
                 .Sphere(0.5f, 3, 6)
                 .Build();
         }},
        {"goldstack", GoldLayer},
        {"meatstack", MeatLayer},

        // The game's own names, each at the size the game's scene gives the thing.
        {"Player", [] { return Character(Tool::None, true); }},
        {"PlayerFighter", [] { return Character(Tool::Sword, true); }},
        {"Fighter", [] { return Character(Tool::Sword); }},
        {"Hunter", [] { return Character(Tool::Bow); }},
        {"Miner", [] { return Character(Tool::Pick); }},
        {"Deer", Deer},
        {"Arrow", Arrow},
        {"Ship", Ship},
        {"Flag", Flag},
        {"Column", Column},
        {"Building", House},
        {"Market",
         [] {
             // Scaled so, the awning is 1.1 * 4 = 4.4 wide and its top is (0.72 + 0.16) * 3 = 2.64
             // high.
             return Scaled(Market(), {4, 3, 3});
         }},
        {"MeatDepot",
         [] {
             // MeatLayer writes out the same red itself, so sign and pile match only while both
             // are changed together.
             return Depot(Color{0.80f, 0.27f, 0.22f, 1});
         }},
        {"GoldDepot", [] { return Depot(kGold); }},
        {"MeatStack", MeatLayer},
        {"GoldStack", GoldLayer},
        {"Mine",
         [] {
             return Scaled(Mine(), {2, 1.6f, 2});
         }},
        {"AnimatedMeat",
         [] {
             return Scaled(Meat(), {1.4f, 1.4f, 1.4f});
         }},
        {"AnimatedGold",
         [] {
             // The turn stands the coin on its edge, with its flat sides towards +z and -z and its
             // middle at the origin's height.
             return MeshBuilder()
                 .Part(kGold)
                 .Place({0, 0, 0}, {90, 0, 0})
                 .Cylinder(0.3f, 0.1f, 14)
                 .Build();
         }},
    };
    return makers;
}

}  // namespace

// Gives nothing for an unknown name. Each call builds a new mesh, so a caller may change its own
// freely.
std::optional<ShapeMesh> ShapeLibrary::Make(const std::string& name) {
    const auto& makers = Makers();
    const auto it = makers.find(name);
    if (it == makers.end()) return std::nullopt;
    return it->second();
}

// Writes out three positions for each triangle, moved by `center`, so corners that triangles share
// are repeated: 6 valid indices give 6 positions. A triangle with an index outside `vertices` is
// left out whole, and one or two indices left over at the end are ignored.
ShapeMesh ShapeLibrary::Ground(const std::vector<Vector3>& vertices,
                               const std::vector<std::uint32_t>& indices, Vector3 center) {
    ShapeMesh mesh;
    mesh.parts.push_back({});
    // Written as i + 2 < size because size - 2 would wrap round to a huge number for an empty
    // list.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size())
            continue;
        for (std::size_t k = 0; k < 3; ++k)
            mesh.positions.push_back(vertices[indices[i + k]] + center);
    }
    // Counted after the loop, since triangles may have been left out; with none kept the mesh
    // still has its one part, with a count of 0.
    mesh.parts.back().count = static_cast<int>(mesh.positions.size());
    return mesh;
}
