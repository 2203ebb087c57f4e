#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/desktop/AnimationPose.h"
#include "app/desktop/GpuMesh.h"
#include "app/desktop/ShaderProgram.h"
#include "app/desktop/render/OcclusionFade.h"
#include "core/TeamType.h"

class Camera;
class MeshCollider;
class Renderer;
class GameObject;
class Scene;
class Transform;

// Draws the world with OpenGL 3.3: the sea, shallows round every island, and every enabled
// Renderer on an active object as its shape (ShapeLibrary) at its transform (position,
// rotation, lossy scale), flat shaded, each part in its material's colour, animated from the
// object's AnimationController (AnimationPose). Characters and deer throw a soft blob
// shadow. Materials with alpha below 1 are drawn last, far to near. Furniture between the eye
// and the hero fades out of the way, and an eye inside a ship's hull draws from above its
// deck (OcclusionFade).
//
// Holds GL objects: made and used with one GL context current, destroyed before it goes.
// Reads the scene; the only state it changes is consuming the animation triggers it plays.
class WorldRenderer {
public:
    static constexpr Color kSky{0.60f, 0.84f, 0.96f, 1};

    // Gives nothing (and the reason in `error`) when the shaders do not build.
    static std::unique_ptr<WorldRenderer> Make(std::string& error);

    // Into the current framebuffer, which the viewport covers. `dt` (seconds) advances the
    // animations; `time` (seconds) moves the waves.
    void Draw(Scene& scene, const Camera& camera, float dt, float time);

    // Renderers drawn by the last Draw.
    int drawnCount() const { return drawn_; }

private:
    struct Item {
        Renderer* renderer;
        const GpuMesh* mesh;
        glm::mat4 model;
        const AnimationPose* pose;
        float distance;  // from the camera, for the transparent pass
        bool ground = false;
        int tintPart = -1;  // a part drawn in `tint` when it has no material (a ship's sail)
        Color tint;
        float alpha = 1;  // times every part's own alpha (faded furniture)
    };
    struct FadeSlot {
        std::weak_ptr<const void> alive;
        float alpha = 1;
    };
    struct Ground {
        std::weak_ptr<const void> alive;
        std::uint64_t version = 0;
        std::unique_ptr<GpuMesh> mesh;
        Vector3 centre{0, 0, 0};  // of its vertices' bounds, local
        float radius = 0;         // of those bounds on x and z
    };
    struct PoseSlot {
        std::weak_ptr<const void> alive;
        long long seen = -1;  // frame it was last drawn
        AnimationPose pose;
    };

    explicit WorldRenderer(ShaderProgram program);
    void Collect(Scene& scene, Vector3 eye, float dt);
    void Visit(GameObject& object, Vector3 eye, float dt);
    const GpuMesh* MeshFor(Renderer& renderer);
    const GpuMesh* GroundFor(Renderer& renderer, MeshCollider& collider, Ground*& entry);
    AnimationPose& PoseFor(Renderer& renderer, float dt);
    void AddPile(const Item& item, const Transform& t, Vector3 scale);
    const Color* TeamColor(TeamType team) const;
    void DrawItem(const Item& item) const;
    void DrawShallows(const glm::mat4& model, const Ground& ground) const;
    void Prune();
    // The hero and the people near him, as the points the eye must see.
    std::vector<Vector3> FocusPoints() const;
    void FadeOccluders(Vector3 eye, float dt);
    // The eye moved above the deck of a ship whose hull it sits in (else `eye`).
    static Vector3 DrawnEye(Scene& scene, Vector3 eye);

    ShaderProgram program_;
    GLint uModel_, uViewProj_, uColor_, uLight_, uEye_, uFog_, uFogRange_, uMode_, uTime_;
    std::map<std::string, std::unique_ptr<GpuMesh>> shapes_;
    std::unique_ptr<GpuMesh> disc_;
    std::map<const MeshCollider*, Ground> grounds_;
    std::map<const Renderer*, PoseSlot> poses_;
    std::map<const Renderer*, FadeSlot> fades_;
    std::map<std::string, OcclusionFade::Box> bounds_;  // each shape's own, local
    std::set<std::string> reportedMeshes_;
    std::set<std::string> reportedGrounds_;  // names of objects whose ground is missing
    struct Shadow {
        glm::mat4 model;
        float strength;  // 0..1
    };
    std::vector<Item> opaque_, transparent_;
    std::vector<Shadow> shadows_;
    std::vector<std::pair<glm::mat4, const Ground*>> shallows_;
    long long frame_ = 0;
    int drawn_ = 0;
};
