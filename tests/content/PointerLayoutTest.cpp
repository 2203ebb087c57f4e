// Many screen-edge pointers crowding one spot: each must end up exactly where the plain
// search puts it (every candidate shift sorted by distance, ties in the order made, the
// first that fits).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/scene/PointerLayout.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/Text.h"
#include "presentation/CamController.h"
#include "presentation/ObjectUIPointer.h"
#include "support/GameScene.h"

namespace {

Rect Grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

bool Overlap(const Rect& a, const Rect& b) {
    return std::min(a.xMax(), b.xMax()) > std::max(a.x, b.x) &&
           std::min(a.yMax(), b.yMax()) > std::max(a.y, b.y);
}

// The shift the plain search picks for `wanted` among `taken` on `screen`.
Vector2 PlainShift(const Rect& wanted, const std::vector<Rect>& taken, const Rect& screen) {
    const auto fits = [&](const Rect& r) {
        if (r.x < screen.x || r.y < screen.y || r.xMax() > screen.xMax() ||
            r.yMax() > screen.yMax())
            return false;
        return std::none_of(taken.begin(), taken.end(),
                            [&](const Rect& t) { return Overlap(r, t); });
    };
    if (fits(wanted)) return {0, 0};
    std::vector<float> xs{0, screen.x - wanted.x, screen.xMax() - wanted.xMax()};
    std::vector<float> ys{0, screen.y - wanted.y, screen.yMax() - wanted.yMax()};
    for (const Rect& t : taken) {
        xs.push_back(t.x - wanted.xMax());
        xs.push_back(t.xMax() - wanted.x);
        ys.push_back(t.y - wanted.yMax());
        ys.push_back(t.yMax() - wanted.y);
    }
    struct Shift {
        float distance, dx, dy;
    };
    std::vector<Shift> shifts;
    for (float dy : ys)
        for (float dx : xs) shifts.push_back({dx * dx + dy * dy, dx, dy});
    std::stable_sort(shifts.begin(), shifts.end(),
                     [](const Shift& a, const Shift& b) { return a.distance < b.distance; });
    for (const Shift& s : shifts)
        if (fits({wanted.x + s.dx, wanted.y + s.dy, wanted.width, wanted.height}))
            return {s.dx, s.dy};
    return {0, 0};
}

RectTransform& Widget(Scene& s, const std::string& name, Transform* parent, Vector2 size,
                      Vector2 at) {
    GameObject& o = s.CreateObject(name, parent);
    auto& r = o.AddComponent<RectTransform>();
    r.sizeDelta = size;
    r.SetAnchoredPosition(at);
    return r;
}

TEST(PointerLayoutTest, ACrowdOfPointersIsPlacedAsThePlainSearchPlacesIt) {
    Screen::SetResolution(1000, 2000);
    GameScene g;
    g.Load();
    g.camera->SetEnabled(false);
    Camera& cam = *g.camera->GetComponent<Camera>();
    cam.transform().SetPositionAndRotation({0, 0, 0}, Math::Identity());
    g.pointerCanvas->scaleFactor = 1.5f;
    Scene& s = g.scene;

    auto& layout = g.pointerCanvas->gameObject().AddComponent<PointerLayout>();
    layout._pointerCanvas = g.pointerCanvas;
    layout.SetEnabled(false);  // arranged by hand below, once the pointers have placed themselves
    Transform& canvas = g.pointerCanvas->transform();
    // Two pieces of the display near the right edge, where the pointers gather.
    Widget(s, "Counters", &canvas, {120, 90}, {560, 640}).gameObject().AddComponent<Image>();
    Widget(s, "Map", &canvas, {80, 200}, {600, 760}).gameObject().AddComponent<Image>();
    for (const char* piece : {"Counters", "Map"})
        layout.keepClear.push_back(canvas.Find(piece)->gameObject().GetComponent<RectTransform>());

    // Twenty pointers, every third with its number shown, most at one target off the right
    // edge and some just above or below it.
    std::vector<ObjectUIPointer*> pointers;
    for (int i = 0; i < 20; ++i) {
        GameObject& root = s.CreateObject("Pointer" + std::to_string(i));
        root.AddComponent<RectTransform>().sizeDelta = {40, 40};
        Widget(s, "Arrow", &root.transform(), {40, 40}, {0, 0}).gameObject().AddComponent<Image>();
        RectTransform& label = Widget(s, "Label", &root.transform(), {50, 24}, {0, -30});
        label.gameObject().AddComponent<Text>();
        auto& pointer = root.AddComponent<ObjectUIPointer>();
        pointer.m_ShowText = i % 3 == 0;
        pointer.m_MarginSize = 0.05f;
        label.gameObject().SetActive(pointer.m_ShowText);
        GameObject& target = s.CreateObject("Target" + std::to_string(i));
        const float y = i % 4 == 3 ? 900.0f + 40.0f * (i % 5) : 1000.0f;
        target.transform().SetPosition(cam.ScreenToWorldPoint({1400, y, 10}));
        pointer.m_Target = &target;
        pointers.push_back(&pointer);
    }
    // Each frame the pointers put themselves back on the edge and are arranged again: kept
    // footprints must follow whatever changed in between.
    const auto arrangeAndCompare = [&](const char* frame) {
        SCOPED_TRACE(frame);
        g.Step();
        std::vector<Rect> wanted;
        std::vector<Vector2> placed;
        for (ObjectUIPointer* p : pointers) {
            ASSERT_TRUE(p->m_Visuals->activeSelf());
            wanted.push_back(PointerLayout::Footprint(*p->m_RectTransform));
            placed.push_back(p->m_RectTransform->anchoredPosition());
        }
        layout.Arrange();

        const Rect screen{0, 0, 1000, 2000};
        std::vector<Rect> taken;
        for (RectTransform* piece : layout.keepClear)
            taken.push_back(Grown(piece->screenRect(), layout.gap));
        int moved = 0;
        for (std::size_t i = 0; i < pointers.size(); ++i) {
            SCOPED_TRACE(pointers[i]->name());
            const Vector2 shift = PlainShift(wanted[i], taken, screen);
            moved += shift != Vector2{0, 0} ? 1 : 0;
            const Vector2 expected =
                shift != Vector2{0, 0} ? (placed[i] * 1.5f + shift) / 1.5f : placed[i];
            EXPECT_EQ(pointers[i]->m_RectTransform->anchoredPosition(), expected);
            taken.push_back(
                Grown(PointerLayout::Footprint(*pointers[i]->m_RectTransform), layout.gap * 0.5f));
        }
        EXPECT_GE(moved, 15) << "too little crowding to try the search with";
    };
    // Long enough standing still for every footprint to be found again.
    for (int frame = 0; frame < 20; ++frame) arrangeAndCompare("nothing changed");
    // A number shown and a label grown, neither moved through its transform.
    pointers[4]->m_Text->gameObject().SetActive(true);
    pointers[6]->m_Text->GetComponent<RectTransform>()->sizeDelta = {140, 60};
    arrangeAndCompare("a number shown, another grown");
    // A counter grown where the pointers gather.
    layout.keepClear[0]->sizeDelta = {200, 300};
    arrangeAndCompare("a counter grown");
    Screen::Reset();
}

}  // namespace
