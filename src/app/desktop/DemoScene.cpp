/*
 * Builds a complete sample scene in code: a camera, a ground mesh with props, walking figures,
 * floating effects and a phone-shaped HUD. Build creates the objects through small helpers that
 * each add one kind of object and return what the caller still has to adjust. Movement comes from
 * the DemoWalker components, and the button reports its clicks to a DemoRecorder. World positions
 * are in units with the island's top at y = 1, while HUD positions are in the canvas's reference
 * pixels.
 */
#include "app/desktop/DemoScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/desktop/DemoRecorder.h"
#include "app/desktop/DemoWalker.h"
#include "core/TeamType.h"
#include "host/physics/MeshCollider.h"
#include "host/render/AnimationController.h"
#include "host/render/Camera.h"
#include "host/render/ParticleEffect.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/TextMeshLabel.h"
#include "presentation/BillBoard.h"

namespace {

// Indexed by TeamType's numeric value: Build casts the same index to TeamType for the names, so
// colours and names match only while the order here follows it.
const Color kTeams[] = {{0.20f, 0.45f, 0.95f, 1},
                        {0.92f, 0.22f, 0.20f, 1},
                        {0.98f, 0.82f, 0.15f, 1},
                        {0.93f, 0.36f, 0.78f, 1}};

// The mesh is chosen by name and the heading is in degrees about the vertical axis.
GameObject& Shape(Scene& s, const std::string& name, const std::string& mesh, Vector3 at,
                  std::vector<Material> materials, Vector3 scale = {1, 1, 1}, float heading = 0) {
    GameObject& o = s.CreateObject(name);
    o.transform().localPosition = at;
    o.transform().localScale = scale;
    o.transform().SetLocalEulerAngles({0, heading, 0});
    auto& r = o.AddComponent<Renderer>();
    r.mesh = mesh;
    r.materials = std::move(materials);
    return o;
}

// Builds a wavy disc with a skirt that widens downwards. Vertex 0 is the middle of the top; corner
// i then has its top vertex at 1 + 2i and its bottom one at 2 + 2i. The shape exists as collider
// triangles, and the renderer beside it only names the mesh "ground".
void Ground(Scene& s) {
    constexpr int kCorners = 48;
    constexpr float kRadius = 14, kTop = 1, kBottom = -2;
    std::vector<Vector3> v{{0, kTop, 0}};
    for (int i = 0; i < kCorners; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kCorners;
        // Two waves of 3 and 5 periods keep the outline from being a plain circle, and whole
        // periods make it close without a step. At a = 0 the radius is 14 * 1.04 = 14.56.
        const float r = kRadius * (1 + 0.06f * std::sin(3 * a) + 0.04f * std::cos(5 * a));
        v.push_back({r * std::sin(a), kTop, r * std::cos(a)});
        v.push_back({r * 1.08f * std::sin(a), kBottom, r * 1.08f * std::cos(a)});
    }
    std::vector<std::uint32_t> idx;
    for (std::uint32_t i = 0; i < kCorners; ++i) {
        const std::uint32_t top = 1 + 2 * i, bottom = top + 1;
        // The modulo joins the last corner to the first: for i = 47 the top vertex is 95 and the
        // next one is 1 again, not 97, which is past the end.
        const std::uint32_t nextTop = 1 + 2 * ((i + 1) % kCorners), nextBottom = nextTop + 1;
        // One triangle of the top fan, then two for the side wall. Their winding decides which way
        // the faces look, so the index order matters.
        idx.insert(idx.end(), {0, top, nextTop, top, bottom, nextBottom, top, nextBottom, nextTop});
    }
    GameObject& g = s.CreateObject("Ground");
    g.AddComponent<MeshCollider>().SetMesh(v, idx);
    auto& r = g.AddComponent<Renderer>();
    r.mesh = "ground";
    r.materials = {{"Grass", {0.56f, 0.80f, 0.38f, 1}}};
}

// Both anchors sit on one point, so size is the real size and position is the offset of the
// widget's centre from that point of the parent.
RectTransform& Widget(Scene& s, const std::string& name, Transform& parent, Vector2 anchor,
                      Vector2 position, Vector2 size) {
    GameObject& o = s.CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = {0.5f, 0.5f};
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(position);
    return rt;
}

Text& Label(Scene& s, const std::string& name, Transform& parent, const std::string& text,
            float size, Color color) {
    GameObject& o = s.CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    // Anchors at opposite corners with no size difference make the label fill its parent, whatever
    // size that has.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    return t;
}

void HealthBar(Scene& s, Transform& head, Color team) {
    GameObject& root = s.CreateObject("HealthBar");
    auto& billboard = root.AddComponent<BillBoard>();
    // The bar is not a child of the head; it is tied to it only through the billboard's
    // _bindTransform, so the head has to exist first.
    billboard._bindTransform = &head;
    GameObject& bar = s.CreateObject("Slider", &root.transform());
    auto& rt = bar.AddComponent<RectTransform>();
    rt.sizeDelta = {1.4f, 0.22f};
    auto& back = bar.AddComponent<Image>();
    back.color = {0.12f, 0.12f, 0.16f, 0.85f};
    back.sprite = "pill";
    auto& slider = bar.AddComponent<Slider>();
    GameObject& fill = s.CreateObject("Fill", &bar.transform());
    slider.fillRect = &fill.AddComponent<RectTransform>();
    // No extra size beyond the anchors: the fill's extent is then left to the slider that owns
    // fillRect.
    slider.fillRect->sizeDelta = {0, 0};
    auto& fillImage = fill.AddComponent<Image>();
    fillImage.color = team;
    fillImage.sprite = "pill";
    slider.SetValue(0.7f);
}

}  // namespace

void DemoScene::Build(Scene& s) {
    Time::SetTargetFrameRate(60);
    GameObject& cam = s.CreateObject("Main Camera");
    cam.transform().localPosition = {0, 17, -19};
    cam.transform().LookAt({0, 0, 1.5f});
    cam.AddComponent<Camera>().fieldOfView = 50;

    Ground(s);
    const Color wood{0.62f, 0.42f, 0.25f, 1};
    Shape(s, "House", "house", {-7, 1, 5}, {}, {4, 3.5f, 3.5f}, 20);
    Shape(s, "Market", "market", {5, 1, 6}, {{"Wood", wood}, {"Awning", kTeams[0]}}, {3.5f, 3, 3},
          -15);
    Shape(s, "Column", "column", {0, 1, 3}, {{"ColumnBlue", kTeams[0]}});
    for (int t = 0; t < 4; ++t) {
        const std::string flag = std::string("Flag") + TeamTypeName(static_cast<TeamType>(t));
        // The four flags stand 4 units apart, at x = -6, -2, 2 and 6.
        Shape(s, flag, "flag", {-6.0f + 4.0f * static_cast<float>(t), 1, -8},
              {{"Pole", {0.4f, 0.28f, 0.18f, 1}}, {flag, kTeams[t]}});
    }
    Shape(s, "Depot", "depot", {8, 1, -1}, {{"Wood", wood}}, {2, 1, 2});
    // Five coins stacked over the depot at heights 1.25, 1.5, 1.75, 2 and 2.25, all sharing one
    // name.
    for (int i = 0; i < 5; ++i)
        Shape(s, "Coin", "coin", {8, 1.25f + 0.25f * static_cast<float>(i), -1},
              {{"Gold", {1, 0.8f, 0.2f, 1}}}, {0.9f, 1, 0.9f});
    Shape(s, "Mine", "mine", {-9, 1, -2}, {}, {2.5f, 2, 2.5f});
    Shape(s, "Tree", "tree", {-3, 1, 10}, {});
    Shape(s, "Tree", "tree", {10, 1, 6}, {}, {0.8f, 0.8f, 0.8f});
    Shape(s, "Ship", "ship", {0, 0, -20}, {{"Hull", wood}, {"Sail", kTeams[1]}}, {1, 1, 1}, 90);

    const char* const kinds[] = {"player", "fighter", "hunter", "miner"};
    for (int t = 0; t < 4; ++t) {
        const char* team = TeamTypeName(static_cast<TeamType>(t));
        GameObject& walker = Shape(s, std::string(kinds[t]) + team, kinds[t], {0, 1, 0},
                                   {{std::string("Player") + team, kTeams[t]}});
        auto& anim = walker.AddComponent<AnimationController>();
        anim.DeclareFloat("Speed");
        anim.DeclareTrigger("Intersect");
        auto& w = walker.AddComponent<DemoWalker>();
        w._animator = &anim;
        w.radius = 5.5f;
        // Quarter turns of the circle in radians (0, 1.57, 3.14, 4.71), so walkers moving at the
        // same speed never catch up with each other.
        w.phase = 1.5707963f * static_cast<float>(t);
        w.speed = t == 1 ? 0 : 2.2f;
        w.strikeEvery = t == 1 ? 0.9f : 0;
        // The second walker stands still and strikes every 0.9 s. Its radius must be 0: DemoWalker
        // sets position and heading each frame for a positive radius, which would undo the two
        // values set here.
        if (t == 1) {
            w.radius = 0;
            walker.transform().localPosition = {3, 1, -3};
            walker.transform().SetLocalEulerAngles({0, -140, 0});
        }
        GameObject& head = s.CreateObject("Head", &walker.transform());
        head.transform().localPosition = {0, 2.1f, 0};
        if (t < 2) HealthBar(s, head.transform(), kTeams[t]);
    }
    GameObject& deer = Shape(s, "Deer", "deer", {-4, 1, -3}, {{"Coat", {0.72f, 0.48f, 0.28f, 1}}});
    auto& deerAnim = deer.AddComponent<AnimationController>();
    // The deer's walk is this bool, on from the start. Its DemoWalker gets no _animator, so it
    // never sets "Speed", which is not declared here.
    deerAnim.DeclareBool("Walk", true);
    auto& deerWalk = deer.AddComponent<DemoWalker>();
    // The circle's centre, not the deer's place: the first update moves it from the position above
    // onto the circle.
    deerWalk.centre = {-4, 1, -1};
    deerWalk.radius = 2.5f;
    deerWalk.speed = 1.2f;

    GameObject& plus = s.CreateObject("AnimatedText");
    plus.transform().localPosition = {8, 3.4f, -1};
    auto& label = plus.AddComponent<TextMeshLabel>();
    label.text = "+5";
    label.color = {1, 0.85f, 0.2f, 1};
    label.fontSize = 1.1f;
    GameObject& splash = Shape(s, "Blood", "", {2, 1, -1}, {{"BloodRed", {0.75f, 0.08f, 0.1f, 1}}});
    auto& effect = splash.AddComponent<ParticleEffect>();
    effect.loop = true;
    effect.Play();

    // The HUD: laid out for a 1080 x 1920 phone, scaled to the window.
    GameObject& canvasObject = s.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.5f;
    Transform& canvas = canvasObject.transform();
    // Offsets are measured from the anchored edge to the centre. This panel covers 45 to 175 below
    // the top, and the tap counter at -230 with height 70 covers 195 to 265, leaving a gap of 20.
    RectTransform& top = Widget(s, "TopPanel", canvas, {0.5f, 1}, {0, -110}, {760, 130});
    auto& panel = top.gameObject().AddComponent<Image>();
    panel.color = {0.10f, 0.16f, 0.32f, 0.78f};
    panel.sprite = "panel";
    Label(s, "Title", top.transform(), "Islands", 72, Color::White());
    RectTransform& count = Widget(s, "Taps", canvas, {0.5f, 1}, {0, -230}, {600, 70});
    auto& recorder = count.gameObject().AddComponent<DemoRecorder>();
    recorder._label = &Label(s, "TapsLabel", count.transform(), "Taps: 0", 52, {1, 0.9f, 0.3f, 1});

    RectTransform& button = Widget(s, kButton, canvas, {0.5f, 0}, {0, 260}, {520, 150});
    auto& face = button.gameObject().AddComponent<Image>();
    face.color = {0.30f, 0.78f, 0.32f, 1};
    face.sprite = "button";
    auto& b = button.gameObject().AddComponent<Button>();
    DemoRecorder* witness = &recorder;
    // The listener keeps a bare pointer, so the recorder has to live as long as the button can be
    // clicked.
    b.onClick.AddListener([witness] { witness->OnClick(); });
    Label(s, "ButtonLabel", button.transform(), "Tap me", 64, Color::White());

    RectTransform& bar = Widget(s, "Bar", canvas, {0.5f, 0}, {0, 110}, {820, 44});
    auto& barBack = bar.gameObject().AddComponent<Image>();
    barBack.color = {0.1f, 0.1f, 0.15f, 0.7f};
    barBack.sprite = "pill";
    float x = 0;
    for (int t = 0; t < 4; ++t) {
        // The shares add up to 1: the bands start at 0, 0.4, 0.6 and 0.8 of the bar's width.
        const float share = t == 0 ? 0.4f : 0.2f;
        GameObject& band = s.CreateObject("Band", &bar.transform());
        auto& rt = band.AddComponent<RectTransform>();
        rt.anchorMin = {x, 0};
        rt.anchorMax = {x + share, 1};
        // A negative size insets the band from its anchors. The first one is 0.4 * 820 - 6 = 322
        // wide and 44 - 10 = 34 high.
        rt.sizeDelta = {-6, -10};
        auto& img = band.AddComponent<Image>();
        img.color = kTeams[t];
        img.sprite = "pill";
        x += share;
    }
}
