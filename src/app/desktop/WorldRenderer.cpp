/*
 * Draws the 3D world through OpenGL with a single shader program. Each Draw walks the scene into
 * lists of solid items, see-through items, blob shadows and grounds, then draws the sea, the shore
 * bands, the solids, the shadows and last the see-through items. The lists point at renderers,
 * meshes and poses, so Collect rebuilds them each time. Shape meshes are cached by name; grounds,
 * poses and fades are cached by object address, with a life token that tells when the object
 * behind the address is gone.
 */
#include "app/desktop/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/MeshBuilder.h"
#include "app/desktop/ShapeLibrary.h"
#include "economy/Ship.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/render/AnimationController.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "presentation/PalletManger.h"

namespace {

// No normals are sent. The world position is passed on because the fragment shader works out the
// normal, the distance to the eye and the swell of the sea from it.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
}
)";

// Flat shading from the triangle itself (its screen-space slopes), turned to face the eye,
// so that any winding and any mesh reads the same. Mode 0: lit; 1: the sea; 2: unlit; 3: lit
// ground, whose steep faces (the cliffs) show sand and earth instead of grass.
const char* const kFragment = R"(#version 330 core
in vec3 vWorld;
out vec4 oColor;
uniform vec4 uColor;
uniform vec3 uLight;
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec2 uFogRange;
uniform int uMode;
uniform float uTime;
void main() {
    vec3 toEye = uEye - vWorld;
    vec3 n = cross(dFdx(vWorld), dFdy(vWorld));
    n = length(n) > 0.0 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    if (dot(n, toEye) < 0.0) n = -n;
    vec3 base = uColor.rgb;
    vec3 lit;
    if (uMode == 1) {
        // Slow swells near the eye, calming to an even blue toward the horizon.
        float d = length(toEye);
        float near = 1.0 - smoothstep(25.0, 140.0, d);
        float w = sin(vWorld.x * 0.21 + uTime * 0.9) * sin(vWorld.z * 0.17 - uTime * 0.7)
                + 0.5 * sin((vWorld.x - vWorld.z) * 0.45 + uTime * 1.3);
        float glint = pow(max(0.0, w - 1.0), 2.0) * 0.5 * near;
        lit = base * (1.0 + 0.035 * w * near) + vec3(glint);
    } else if (uMode == 2) {
        lit = base;
    } else {
        if (uMode == 3) base = mix(vec3(0.86, 0.74, 0.50), base, smoothstep(0.5, 0.8, n.y));
        float diffuse = max(dot(n, uLight), 0.0);
        float sky = 0.5 + 0.5 * n.y;
        lit = base * (0.42 + 0.18 * sky + 0.52 * diffuse);
    }
    float d = length(toEye);
    float f = clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    oColor = vec4(mix(lit, uFog, f * f), uColor.a);
}
)";

constexpr Color kSea{0.13f, 0.58f, 0.80f, 1};
constexpr Color kShallow{0.36f, 0.80f, 0.86f, 1};
constexpr Color kFoam{0.70f, 0.92f, 0.90f, 1};
constexpr Color kGroundDefault{0.55f, 0.78f, 0.36f, 1};
// The disc reaches about 2000 units from the eye, well past the 600 at which the haze is whole, so
// its edge does not show.
constexpr float kSeaSize = 4000;   // a square kept under the camera
// The shader squares the share of haze, so it comes in slowly: at 360 units the share is 240 / 480
// = 0.5 and the colour is a quarter haze.
constexpr Vector2 kFog{120, 600};  // units from the eye where the haze starts and is whole
// Points from the ground toward the light. It must have length 1, since the shader uses its dot
// product with the normal as the brightness.
const Vector3 kLight = glm::normalize(Vector3{-0.45f, 0.8f, -0.35f});
// Shapes that stand tall enough to hide a character behind them.
bool Furniture(const std::string& mesh) {
    // The names must match exactly, so the lower-case shapes do not fade.
    return mesh == "Market" || mesh == "Building" || mesh == "Mine";
}

glm::mat4 ModelOf(const Transform& t) {
    // Leaves the scale out, so that callers can put a pose or a layer's offset between the placing
    // and the scaling. The rightmost matrix acts on a vertex first.
    return glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
}

}  // namespace

// Needs a current OpenGL context. When the shaders do not build, it returns null and the reason is
// left in `error`.
std::unique_ptr<WorldRenderer> WorldRenderer::Make(std::string& error) {
    auto program = ShaderProgram::Make(kVertex, kFragment, error);
    if (!program) return nullptr;
    return std::unique_ptr<WorldRenderer>(new WorldRenderer(std::move(*program)));
}

WorldRenderer::WorldRenderer(ShaderProgram program) : program_(std::move(program)) {
    uModel_ = program_.Location("uModel");
    uViewProj_ = program_.Location("uViewProj");
    uColor_ = program_.Location("uColor");
    uLight_ = program_.Location("uLight");
    uEye_ = program_.Location("uEye");
    uFog_ = program_.Location("uFog");
    uFogRange_ = program_.Location("uFogRange");
    uMode_ = program_.Location("uMode");
    uTime_ = program_.Location("uTime");
    // A flat disc one unit across at y = 0, scaled up for the sea and down for the blob shadows.
    MeshBuilder disc;
    for (int i = 0; i < 20; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / 20;
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / 20;
        disc.Triangle({0, 0, 0}, {0.5f * std::sin(a0), 0, 0.5f * std::cos(a0)},
                      {0.5f * std::sin(a1), 0, 0.5f * std::cos(a1)});
    }
    disc_ = std::make_unique<GpuMesh>(disc.Build());
}

const GpuMesh* WorldRenderer::MeshFor(Renderer& r) {
    // Shapes are shared by name between renderers, so what belongs to one object, such as its
    // colour or pose, has to stay in its Item.
    if (auto it = shapes_.find(r.mesh); it != shapes_.end()) return it->second.get();
    std::optional<ShapeMesh> shape = ShapeLibrary::Make(r.mesh);
    if (!shape) {
        // A failed name is not cached and is tried again at the next visit; the set keeps the
        // warning to one per name.
        if (reportedMeshes_.insert(r.mesh).second)
            Log::Warning("Renderer on '" + r.gameObject().name + "': no shape called '" + r.mesh +
                         "' to draw; it stays invisible (shapes: see ShapeLibrary.h)");
        return nullptr;
    }
    auto& slot = shapes_[r.mesh];
    slot = std::make_unique<GpuMesh>(*shape);
    if (!shape->positions.empty()) {
        OcclusionFade::Box& box = bounds_[r.mesh];
        // Starts from a real vertex, so that a shape lying away from its origin does not get the
        // origin into its box. FadeOccluders reads these bounds, in the shape's own space.
        box.lo = box.hi = shape->positions.front();
        for (const Vector3& p : shape->positions) {
            box.lo = glm::min(box.lo, p);
            box.hi = glm::max(box.hi, p);
        }
    }
    return slot.get();
}

const GpuMesh* WorldRenderer::GroundFor(Renderer& r, MeshCollider& c, Ground*& entry) {
    Ground& g = grounds_[&c];
    // Builds the mesh anew when the entry is fresh, when the collider's version has moved on, or
    // when the collider that stood at this address is gone.
    if (!g.mesh || g.version != c.meshVersion() || g.alive.expired()) {
        ShapeMesh mesh = ShapeLibrary::Ground(c.vertices, c.indices, c.center);
        if (mesh.positions.empty()) {
            if (reportedGrounds_.insert(r.gameObject().name).second)
                Log::Warning("Renderer on '" + r.gameObject().name +
                             "': its MeshCollider has no triangles to draw as ground");
            // An entry without a mesh is not kept, so the next visit looks again in case the
            // collider has been filled since. `g` is dead after this, and `entry` is left as the
            // caller set it.
            grounds_.erase(&c);
            return nullptr;
        }
        Vector3 lo = mesh.positions.front(), hi = lo;
        for (const Vector3& p : mesh.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        g.centre = (lo + hi) * 0.5f;
        // Half the longer horizontal side: a ground 40 by 30 has a radius of 20. DrawShallows
        // sizes its bands by it.
        g.radius = 0.5f * std::max(hi.x - lo.x, hi.z - lo.z);
        g.mesh = std::make_unique<GpuMesh>(mesh);
        g.version = c.meshVersion();
        g.alive = c.lifeToken();
    }
    // The caller keeps this pointer until the shallows are drawn, so the entry must neither move
    // nor be erased before then.
    entry = &g;
    return g.mesh.get();
}

AnimationPose& WorldRenderer::PoseFor(Renderer& r, float dt) {
    PoseSlot& slot = poses_[&r];
    // A renderer that was not drawn in the last frame starts from a fresh pose: one last seen in
    // frame 10 and back in frame 15 does not carry on an old stroke.
    if (slot.alive.expired() || slot.seen != frame_ - 1) {
        slot.pose.Reset();
        slot.alive = r.lifeToken();
    }
    if (slot.seen != frame_) {
        slot.seen = frame_;
        auto* animator = r.GetComponent<AnimationController>();
        // A body part without a controller of its own follows the one above it. With none at all,
        // Update gets null.
        if (!animator) animator = r.gameObject().GetComponentInParent<AnimationController>();
        slot.pose.Update(animator, dt);
    }
    return slot.pose;
}

// Entries of destroyed objects go first, so that a new object at a freed address starts
// afresh.
void WorldRenderer::Prune() {
    std::erase_if(grounds_, [](const auto& kv) { return kv.second.alive.expired(); });
    std::erase_if(poses_, [this](const auto& kv) {
        // Dropping a pose unseen for more than 120 frames loses nothing, since PoseFor would reset
        // it anyway after a gap of one.
        return kv.second.alive.expired() || kv.second.seen < frame_ - 120;
    });
    std::erase_if(fades_, [](const auto& kv) { return kv.second.alive.expired(); });
}

void WorldRenderer::Visit(GameObject& o, Vector3 eye, float dt) {
    // An inactive object hides everything below it as well.
    if (!o.activeSelf()) return;
    for (Renderer* r : o.GetComponents<Renderer>()) {
        if (!r->enabled() || r->mesh.empty()) continue;
        const Transform& t = o.transform();
        Item item{r, nullptr, ModelOf(t), nullptr, glm::length(t.position() - eye)};
        const Vector3 scale = t.lossyScale();
        if (ShapeLibrary::IsGround(r->mesh)) {
            auto* collider = o.GetComponent<MeshCollider>();
            if (!collider) {
                if (reportedGrounds_.insert(o.name).second)
                    Log::Warning("Renderer on '" + o.name +
                                 "': draws 'ground' but its object has no MeshCollider");
                continue;
            }
            Ground* ground = nullptr;
            item.mesh = GroundFor(*r, *collider, ground);
            if (!item.mesh) continue;
            item.model = item.model * glm::scale(glm::mat4(1), scale);
            item.ground = true;
            shallows_.push_back({item.model, ground});
        } else {
            item.mesh = MeshFor(*r);
            if (!item.mesh) continue;
            // A pile takes no pose, team colour or shadow, and its layers go straight to the solid
            // list.
            if (item.mesh->layer() > 0) {
                AddPile(item, t, scale);
                continue;
            }
            if (const int part = item.mesh->teamPart();
                part >= 0 && r->materials.size() <= static_cast<std::size_t>(part))
                if (const auto* ship = o.GetComponentInParent<Ship>())
                    if (const Color* c = TeamColor(ship->team)) {
                        // Reached only when the materials stop short of this part: with teamPart
                        // 1, one material leaves the sail to the team, two do not. The colour is
                        // copied, so the item does not depend on the palette.
                        item.tintPart = part;
                        item.tint = *c;
                    }
            const AnimationPose& pose = PoseFor(*r, dt);
            // Points into poses_, so that entry must stay in place until the item has been drawn.
            item.pose = &pose;
            // The shape is scaled first, then posed, then turned and placed, so the pose moves it
            // in world units whatever its scale.
            item.model = item.model * pose.Body() * glm::scale(glm::mat4(1), scale);
            if (item.mesh->shadow() > 0) {
                const float radius = item.mesh->shadow() * std::max(scale.x, scale.z);
                const Vector3 p = t.position();
                // Built from the position alone, so the blob stays flat when the body tips over.
                // The lift of 0.03 keeps it from lying in the same plane as the ground.
                shadows_.push_back({glm::translate(glm::mat4(1), {p.x, p.y + 0.03f, p.z}) *
                                        glm::scale(glm::mat4(1), {radius, 1, radius}),
                                    pose.upright()});
            }
        }
        // One material decides for the whole item. Without one it counts as solid.
        const Material* m = r->material();
        (m && m->color.a < 0.999f ? transparent_ : opaque_).push_back(item);
    }
    for (Transform* child : o.transform().children()) Visit(child->gameObject(), eye, dt);
}

// One layer every `layer` units from the object down to its parent: a stack the logic raises
// a layer at a time. Layers sit a little askew, as coins piled by hand do.
void WorldRenderer::AddPile(const Item& item, const Transform& t, Vector3 scale) {
    const float layer = item.mesh->layer();
    const float height = t.parent() ? t.position().y - t.parent()->position().y : t.position().y;
    // Rounds to the nearest layer, so that a height of 0.599 with layers of 0.12 still gives 5,
    // not 4. An object at or below its parent gives none, and 400 bounds the number of draw calls.
    const int layers = std::min(400, static_cast<int>(std::floor(height / layer + 0.5f)));
    for (int k = 1; k <= layers; ++k) {
        Item piece = item;
        const float fk = static_cast<float>(k);
        // Layer k hangs k layers below the object, so the last one stands at the parent's height.
        // The offsets and the turn depend on k alone, which keeps the pile still from frame to
        // frame.
        piece.model = item.model *
                      glm::translate(glm::mat4(1), {0.025f * std::sin(fk * 2.3f), -layer * fk,
                                                    0.025f * std::cos(fk * 1.7f)}) *
                      glm::rotate(glm::mat4(1), fk * 0.6f, Vector3{0, 1, 0}) *
                      glm::scale(glm::mat4(1), scale);
        opaque_.push_back(piece);
    }
}

// The palette's colour of a team, or nothing before the game has one.
const Color* WorldRenderer::TeamColor(TeamType team) const {
    GameManager* game = GameManager::instance();
    const PalletManger* pallet = game && game->_ui ? game->_ui->_pallet : nullptr;
    // A negative team would turn into a huge index here and fail the range check like one that is
    // too large.
    const auto i = static_cast<std::size_t>(team);
    return pallet && i < pallet->uiColors.size() ? &pallet->uiColors[i] : nullptr;
}

void WorldRenderer::Collect(Scene& scene, Vector3 eye, float dt) {
    opaque_.clear();
    transparent_.clear();
    shadows_.clear();
    shallows_.clear();
    for (const auto& o : scene.objects())
        if (!o->transform().parent()) Visit(*o, eye, dt);
    // Must come before the sort, because it moves items into transparent_.
    FadeOccluders(eye, dt);
    // Farthest first, as blending needs what lies behind to be there already. The distance is
    // taken to the object's position, not to its nearest face.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

std::vector<Vector3> WorldRenderer::FocusPoints() const {
    std::vector<Vector3> points;
    const LivingPlayer* hero = nullptr;
    std::vector<Vector3> people;
    // Reads the solid list, so it has to run before FadeOccluders takes items out of it. A
    // character is added once for each of its solid items.
    for (const Item& item : opaque_) {
        const auto* c = item.renderer->gameObject().GetComponentInParent<LivingCharacter>();
        if (!c) continue;
        const auto* player = dynamic_cast<const LivingPlayer*>(c);
        if (player && player->team == TeamType::Blue) hero = player;
        people.push_back(c->transform().position());
    }
    // Without a blue player there is no one to keep in view, and the list stays empty.
    if (!hero) return points;
    const Vector3 at = hero->transform().position();
    // Feet and head: a hero half hidden is hidden.
    points.push_back(at + Vector3{0, 0.4f, 0});
    points.push_back(at + Vector3{0, 1.7f, 0});
    // A second pass, because the hero may turn up after the others. He is in the list himself, at
    // distance 0, and so adds a point at 1.0 between his feet and his head.
    for (const Vector3& p : people)
        if (Math::SqrMagnitude(p - at) <= OcclusionFade::kNear * OcclusionFade::kNear)
            points.push_back(p + Vector3{0, 1.0f, 0});
    return points;
}

void WorldRenderer::FadeOccluders(Vector3 eye, float dt) {
    const std::vector<Vector3> points = FocusPoints();
    std::vector<Item> stay;
    stay.reserve(opaque_.size());
    for (Item& item : opaque_) {
        Renderer& r = *item.renderer;
        const auto bounds = Furniture(r.mesh) ? bounds_.find(r.mesh) : bounds_.end();
        if (bounds == bounds_.end()) {
            stay.push_back(item);
            continue;
        }
        // The box comes from the item's full matrix, so it has the object's scale and pose in it.
        const OcclusionFade::Box box =
            OcclusionFade::WorldBox(item.model, bounds->second.lo, bounds->second.hi);
        FadeSlot& fade = fades_[&r];
        // Holds for a slot just made, which starts solid instead of fading in.
        if (fade.alive.expired()) {
            fade.alive = r.lifeToken();
            fade.alpha = 1;
        }
        const float target = OcclusionFade::Hides(eye, box, points) ? OcclusionFade::kFaded : 1;
        fade.alpha = OcclusionFade::Ease(fade.alpha, target, dt);
        // Nearly solid counts as solid and goes back to the list that writes depth. Below that the
        // item is blended, and the alpha kept in the slot lets the fade run on over the next
        // frames.
        if (fade.alpha > 0.99f) {
            stay.push_back(item);
            continue;
        }
        item.alpha = fade.alpha;
        transparent_.push_back(item);
    }
    opaque_ = std::move(stay);
}

Vector3 WorldRenderer::DrawnEye(Scene& scene, Vector3 eye) {
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy() || !o->GetComponent<Ship>()) continue;
        const auto* hull = o->GetComponent<BoxCollider>();
        if (!hull) continue;
        const Transform& t = o->transform();
        const glm::mat4 toWorld = ModelOf(t) * glm::scale(glm::mat4(1), t.lossyScale());
        // The hull's box in the ship's own space; toWorld includes the scale, so the collider's
        // size is scaled with the ship.
        const OcclusionFade::Box box{hull->center - hull->size * 0.5f,
                                     hull->center + hull->size * 0.5f};
        const Vector3 drawn = OcclusionFade::AboveDeck(eye, glm::inverse(toWorld), toWorld, box);
        // The first ship that moves the eye settles it; the ships after it are not looked at.
        if (drawn != eye) return drawn;
    }
    return eye;
}

void WorldRenderer::DrawItem(const Item& item) const {
    program_.Set(uMode_, item.ground ? 3 : 0);
    const auto& materials = item.renderer->materials;
    const auto& parts = item.mesh->parts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const ShapeMesh::Part& part = parts[i];
        // The order matters: a material given for the part wins, then the team tint, then the
        // part's own colour, then the first material, and this default only when there is none of
        // these.
        Color c = kGroundDefault;
        if (i < materials.size())
            c = materials[i].color;
        else if (static_cast<int>(i) == item.tintPart)
            c = item.tint;
        else if (part.color)
            c = *part.color;
        else if (!materials.empty())
            c = materials.front().color;
        glm::mat4 model = item.model;
        // Multiplied on the right, so the part moves in the shape's own space, where its pivot is
        // given, before the body's pose and scale act on it.
        if (item.pose && part.motion != ShapeMesh::Motion::None)
            model = model * item.pose->PartMatrix(part.motion, part.pivot);
        program_.Set(uModel_, model);
        c.a *= item.alpha;
        program_.Set(uColor_, c);
        item.mesh->Draw(part.first, part.count);
    }
}

// The ground pressed flat onto the sea and spread a little: a light band of shallow water and
// a whiter one of surf round the shore.
void WorldRenderer::DrawShallows(const glm::mat4& model, const Ground& g) const {
    const Vector3 c = Vector3(model * glm::vec4(g.centre, 1));
    for (auto [spread, colour, height] :
         {std::tuple{1.0f + 3.5f / std::max(g.radius, 1.0f), kShallow, 0.02f},
          std::tuple{1.0f + 0.5f / std::max(g.radius, 1.0f), kFoam, 0.04f}}) {
        // Read from the right: places the ground, moves its centre to the origin, flattens and
        // spreads it, then moves it back at the band's height. Without the move the spread would
        // push it away from the world's origin.
        const glm::mat4 flat = glm::translate(glm::mat4(1), {c.x, height, c.z}) *
                               glm::scale(glm::mat4(1), {spread, 0, spread}) *
                               glm::translate(glm::mat4(1), {-c.x, 0, -c.z}) * model;
        program_.Set(uModel_, flat);
        program_.Set(uColor_, colour);
        g.mesh->DrawAll();
    }
}

void WorldRenderer::Draw(Scene& scene, const Camera& camera, float dt, float time) {
    // Counted up before anything else, as PoseFor compares against it. Prune follows before the
    // lists are built, so that it cannot erase an entry they point at.
    ++frame_;
    Prune();
    const Vector3 cameraAt = camera.transform().position();
    const Vector3 eye = DrawnEye(scene, cameraAt);
    Collect(scene, eye, dt);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Shapes may wind either way, so culling would cut holes in them.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Has to come before the Set calls, since uniforms go to the program in use.
    program_.Use();
    // Drawn from `eye`: the camera's view moved by how far the eye was lifted.
    program_.Set(uViewProj_, camera.projectionMatrix() * camera.worldToCameraMatrix() *
                                 glm::translate(glm::mat4(1), cameraAt - eye));
    program_.Set(uLight_, kLight);
    program_.Set(uEye_, eye);
    program_.Set(uFog_, Vector3{kSky.r, kSky.g, kSky.b});
    program_.Set(uFogRange_, kFog);
    program_.Set(uTime_, time);

    // The sea, then the shallows on it, then everything that stands.
    program_.Set(uMode_, 1);
    // The disc moves with the eye, but the swells stay where they are because the shader takes
    // them from world positions.
    program_.Set(uModel_, glm::translate(glm::mat4(1), {eye.x, 0, eye.z}) *
                              glm::scale(glm::mat4(1), {kSeaSize, 1, kSeaSize}));
    program_.Set(uColor_, kSea);
    disc_->DrawAll();
    program_.Set(uMode_, 0);
    for (const auto& [model, ground] : shallows_) DrawShallows(model, *ground);
    for (const Item& item : opaque_) DrawItem(item);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through things are still hidden by solids but write no depth, so one does not cut out
    // another drawn after it.
    glDepthMask(GL_FALSE);
    program_.Set(uMode_, 2);
    for (const Shadow& s : shadows_) {
        program_.Set(uModel_, s.model);
        program_.Set(uColor_, Color{0.05f, 0.10f, 0.12f, 0.28f * s.strength});
        disc_->DrawAll();
    }
    program_.Set(uMode_, 0);
    for (const Item& item : transparent_) DrawItem(item);
    // Clearing the depth buffer obeys this mask, so leaving it off would carry old depths into the
    // next frame.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Counts items, not draw calls: each layer of a pile is one, however many parts it has.
    drawn_ = static_cast<int>(opaque_.size() + transparent_.size());
}
