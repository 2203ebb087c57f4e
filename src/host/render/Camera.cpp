/*
 * Converts between world, viewport and screen points for a perspective camera and builds the
 * renderer's matrices. Both directions and the projection matrix take the field of view from
 * TanHalfFov, so they agree even when it had to be clamped. Enabled cameras join a list shared by
 * all scenes and leave it when disabled; main() chooses from that list.
 */
#include "host/render/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/Screen.h"

namespace {
std::vector<Camera*> g_live;  // enabled cameras of every scene, in no particular order

constexpr float kMinDepth = 1e-6f;
}  // namespace

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

float Camera::TanHalfFov() const {
    float fov = fieldOfView;
    // Written as a negated range so that NaN, which fails every comparison, is caught too.
    if (!(fov > 0 && fov < 180)) {
        // NaN never equals itself, so without the isnan pair it would be logged on every call.
        if (fov != reportedFov_ && !(std::isnan(fov) && std::isnan(reportedFov_)))
            Log::Error("Camera '" + name() + "': field of view " + std::to_string(fov) +
                       " degrees must lie in (0, 180); clamped");
        reportedFov_ = fov;
        fov = std::isnan(fov) ? 60.0f : Math::Clamp(fov, 1.0f, 179.0f);
    }
    return std::tan(fov * 0.5f * Math::Deg2Rad);
}

Camera::Projection Camera::projection() const {
    const Transform& t = transform();
    return {glm::inverse(t.rotation()),
            t.position(),
            TanHalfFov(),
            aspect(),
            static_cast<float>(Screen::width()),
            static_cast<float>(Screen::height())};
}

Vector3 Camera::Projection::ToViewport(Vector3 world) const {
    const Vector3 local = toCamera * (world - position);
    float depth = local.z;
    // Keeps the divide finite at the camera's plane; the returned z is still the true depth.
    if (std::abs(depth) < kMinDepth) depth = kMinDepth;
    const float h = tanHalfFov;
    // With a 90 degree field h is 1, so a point 10 ahead and 5 up gets y = 0.5 + 0.5 * 5 / 10 =
    // 0.75.
    return {0.5f + 0.5f * local.x / (depth * h * aspect), 0.5f + 0.5f * local.y / (depth * h),
            local.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return projection().ToViewport(world); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return projection().ToScreen(world); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const float h = TanHalfFov();
    // Inverse of ToViewport: y = 0.75 at depth 10 with h = 1 gives (1.5 - 1) * 10 = 5.
    const Vector3 local{(2 * v.x - 1) * h * aspect() * v.z, (2 * v.y - 1) * h * v.z, v.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint({s.x / static_cast<float>(Screen::width()),
                                 s.y / static_cast<float>(Screen::height()), s.z});
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    const Vector3 onNear = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
    // Needs a near plane above 0; at 0 both points coincide and leave no direction.
    return {onNear, Math::Normalized(onNear - transform().position())};
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const glm::mat4 mirrorZ = glm::scale(glm::mat4(1), Vector3{1, 1, -1});
    const glm::mat4 toLocal =
        glm::mat4_cast(glm::inverse(t.rotation())) * glm::translate(glm::mat4(1), -t.position());
    // The mirror applies last, so a point 10 ahead ends at z = -10.
    return mirrorZ * toLocal;
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspective(2 * std::atan(TanHalfFov()), aspect(), nearClipPlane, farClipPlane);
}

Camera* Camera::main() {
    const Scene* scene = Scene::Current();
    Camera* best = nullptr;
    // List order shifts as cameras are toggled, so the lowest creation index decides.
    for (Camera* c : g_live)
        if (&c->scene() == scene && c->isMainCamera && c->isActiveAndEnabled() &&
            (!best || c->creationIndex() < best->creationIndex()))
            best = c;
    return best;
}

void Camera::OnEnable() { g_live.push_back(this); }
void Camera::OnDisable() { std::erase(g_live, this); }
