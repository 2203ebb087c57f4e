/*
 * Draws flat marks over the 3D view in two passes. Visit walks the scene tree and notes labels,
 * widget roots and playing effects with their depth in marks_; Draw then sorts these far to near
 * and sends each to its own drawing method. The marks hold plain object pointers, so Draw empties
 * the list before it gathers again. A widget is one mark, and DrawWidget walks the tree below it
 * itself. Sizes in world units become pixels through PixelsPerUnit, then ImGui units through
 * ScreenSpace.
 */
#include "app/desktop/WorldOverlay.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/TextPainter.h"
#include "host/render/Camera.h"
#include "host/render/ParticleEffect.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/Text.h"
#include "host/ui/TextMeshLabel.h"

namespace {

constexpr Color kBlood{0.62f, 0.05f, 0.08f, 1};
constexpr int kDroplets = 14;

// Pixels per world unit at a distance in front of the camera.
float PixelsPerUnit(const Camera& camera, float depth) {
    // With a 60 degree view, 1080 pixels high, a depth of 10 gives 1080 / (2 * 10 * 0.577), about
    // 94 pixels per unit. The floor on depth keeps the division from reaching zero.
    const float tanHalf = std::tan(camera.fieldOfView * 0.5f * Math::Deg2Rad);
    return static_cast<float>(Screen::height()) / (2 * std::max(depth, 0.01f) * tanHalf);
}

// A fixed scatter per effect, so that a splash does not flicker from frame to frame.
float Scatter(std::uint64_t seed, int i, int salt) {
    // Gives 0 to 0.9999, the same for the same three inputs. The salt tells apart the uses within
    // one effect; kept below 131, it cannot make two droplets share a number.
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(i * 131 + salt);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return static_cast<float>(x % 10000) / 10000.0f;
}

}  // namespace

void WorldOverlay::Visit(GameObject& o, const Camera& camera, bool underCanvas) {
    if (!o.activeSelf()) return;
    // The flag passes down to the children. It only stops widgets from being marked: labels and
    // effects under a canvas still are.
    if (auto* c = o.GetComponent<Canvas>(); c && c->isRootOverlay()) underCanvas = true;
    // The top of a world widget (a bar): drawn whole, in hierarchy order, at its depth.
    const bool widgetRoot = !underCanvas && o.GetComponent<RectTransform>();
    // Set after widgetRoot is decided, so that RectTransforms further down do not become marks
    // too. DrawWidget reaches them from this root, and they would be drawn twice.
    if (widgetRoot) underCanvas = true;
    const auto* l = o.GetComponent<TextMeshLabel>();
    const bool label = l && l->enabled() && !l->text.empty();
    const auto* e = o.GetComponent<ParticleEffect>();
    const bool effect = e && e->isPlaying();
    // Only what is drawn is projected: most objects are none of these.
    if (label || widgetRoot || effect) {
        const float depth = camera.WorldToScreenPoint(o.transform().position()).z;
        // A point at or behind the near plane has no usable place on the screen.
        if (depth > camera.nearClipPlane) {
            if (label) marks_.push_back({depth, &o, 0});
            if (widgetRoot) marks_.push_back({depth, &o, 1});
            if (effect) marks_.push_back({depth, &o, 2});
        }
    }
    for (Transform* child : o.transform().children())
        Visit(child->gameObject(), camera, underCanvas);
}

void WorldOverlay::Draw(Scene& scene, const Camera& camera, ImDrawList& list,
                        const ScreenSpace& screen) {
    marks_.clear();
    // Visit goes down to the children itself, so only roots start it; starting at a child would
    // mark it again and lose the canvas flag.
    for (const auto& o : scene.objects())
        if (!o->transform().parent()) Visit(*o, camera, false);
    // Stable, so that marks at equal depth keep the order of the hierarchy from one frame to the
    // next.
    std::stable_sort(marks_.begin(), marks_.end(),
                     [](const Mark& a, const Mark& b) { return a.depth > b.depth; });
    for (const Mark& m : marks_) {
        if (m.kind == 0) DrawLabel(*m.object, camera, list, screen);
        if (m.kind == 1) DrawWidget(*m.object, camera, list, screen);
        if (m.kind == 2) DrawEffect(*m.object, camera, list, screen);
    }
}

void WorldOverlay::DrawLabel(GameObject& o, const Camera& camera, ImDrawList& list,
                             const ScreenSpace& s) {
    const auto* label = o.GetComponent<TextMeshLabel>();
    const Vector3 at = camera.WorldToScreenPoint(o.transform().position());
    const float size = label->fontSize * o.transform().lossyScale().y * PixelsPerUnit(camera, at.z);
    // Text under two pixels high could not be read, so it is not drawn.
    if (size < 2) return;
    text_.DrawCentred(list, label->text, s.ToImGui({at.x, at.y}), s.Length(size), label->color);
}

void WorldOverlay::DrawWidget(GameObject& o, const Camera& camera, ImDrawList& list,
                              const ScreenSpace& s) {
    if (!o.activeSelf()) return;
    if (auto* rt = o.GetComponent<RectTransform>()) {
        auto* image = o.GetComponent<Image>();
        auto* text = o.GetComponent<Text>();
        const bool drawImage = image && image->enabled();
        const bool drawText = text && text->enabled() && !text->text.empty();
        std::array<ImVec2, 4> q;
        bool visible = drawImage || drawText;
        if (visible) {
            const auto corners = rt->worldCorners();
            // One corner at or behind the near plane drops this image and text, since the quad
            // would come out twisted. The children are still tried below.
            for (int i = 0; i < 4 && visible; ++i) {
                const Vector3 p = camera.WorldToScreenPoint(corners[i]);
                visible = p.z > camera.nearClipPlane;
                q[i] = s.ToImGui({p.x, p.y});
            }
        }
        if (visible) {
            const float alpha = ButtonGroup::GroupAlpha(o.transform());
            if (drawImage) images_.Draw(list, q, *image, alpha);
            if (drawText) {
                // The text gets the upright box round the four corners, so it stays level even
                // when the image is turned.
                const auto [lo, hi] = ScreenSpace::Bounds(q);
                const float depth = camera.WorldToScreenPoint(o.transform().position()).z;
                const float size =
                    text->fontSize * o.transform().lossyScale().y * PixelsPerUnit(camera, depth);
                text_.Draw(list, text->text, lo, hi, s.Length(size), text->alignment, text->color,
                           alpha);
            }
        }
    }
    // Children come after their parent and so paint over it, as a bar's fill does over its back.
    for (Transform* child : o.transform().children())
        DrawWidget(child->gameObject(), camera, list, s);
}

void WorldOverlay::DrawEffect(GameObject& o, const Camera& camera, ImDrawList& list,
                              const ScreenSpace& s) {
    const auto* effect = o.GetComponent<ParticleEffect>();
    Color c = kBlood;
    // The search starts at the effect's own object and stops at the nearest renderer with a
    // material.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (const auto* r = t->gameObject().GetComponent<Renderer>(); r && r->material()) {
            c = r->material()->color;
            break;
        }
    const float t = effect->time();
    // A looping effect starts over every 1.2 seconds: at time 3.0 its phase is 0.6. The least
    // duration of 0.1 keeps the fade below from dividing by zero.
    const float life = effect->loop ? 1.2f : std::max(effect->duration, 0.1f);
    const float phase = effect->loop ? std::fmod(t, life) : t;
    const Vector3 origin = o.transform().position();
    const std::uint64_t seed = effect->creationIndex();
    // A pool on the ground that spreads quickly and fades in the last third of the effect.
    const float spread = Math::Clamp01(phase / 0.5f);
    // With a life of 2 seconds the pool is whole until 1.32, half gone at 1.66 and gone at 2.
    const float fade =
        effect->loop ? 1.0f : 1 - Math::Clamp01((phase - life * 0.66f) / (life * 0.34f));
    if (spread > 0 && fade > 0) {
        ImVec2 ring[16];
        bool visible = true;
        for (int i = 0; i < 16; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 16;
            // Each rim point has its own fixed radius, 0.44 to 0.63 units once spread, which makes
            // the outline uneven.
            const float r = 0.55f * spread * (0.8f + 0.35f * Scatter(seed, i, 7));
            const Vector3 p = camera.WorldToScreenPoint(
                origin + Vector3{r * std::cos(a), 0.03f, -r * std::sin(a)});
            if (p.z <= camera.nearClipPlane) visible = false;
            ring[i] = s.ToImGui({p.x, p.y});
        }
        if (visible) list.AddConvexPolyFilled(ring, 16, ScreenSpace::Pack(c, 0.85f * fade));
    }
    // Droplets thrown up and out, falling back within half a second.
    const float fly = phase / 0.5f;
    if (fly < 1) {
        for (int i = 0; i < kDroplets; ++i) {
            const float a = 6.2831853f * Scatter(seed, i, 1);
            const float out = (0.4f + 0.8f * Scatter(seed, i, 2)) * fly;
            // fly * (1 - fly) is an arc that peaks at a quarter halfway through, so a droplet
            // rises 0.3 to 0.55 above its start at 0.4 and is back at that height when fly reaches
            // 1.
            const float up = (1.2f + 1.0f * Scatter(seed, i, 3)) * fly * (1 - fly);
            const Vector3 p = camera.WorldToScreenPoint(
                origin + Vector3{out * std::cos(a), 0.4f + up, out * std::sin(a)});
            // Droplets stand alone, so only the one too near is skipped, not the whole splash as
            // with the pool.
            if (p.z <= camera.nearClipPlane) continue;
            const float r = (0.06f + 0.06f * Scatter(seed, i, 4)) * PixelsPerUnit(camera, p.z);
            list.AddCircleFilled(s.ToImGui({p.x, p.y}), s.Length(std::max(r, 1.0f)),
                                 ScreenSpace::Pack(c, 1 - fly * 0.5f));
        }
    }
}
