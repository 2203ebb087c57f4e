#pragma once

#include <glm/mat4x4.hpp>

#include "host/math/Math.h"
#include "host/render/Ray.h"
#include "host/scene/Behaviour.h"

// A perspective camera at its object's transform, looking along its forward (+z) axis, with
// +x to the right of the picture and +y up. It fills the whole screen, so its aspect ratio
// is the screen's.
//
// Screen points are pixels from the bottom-left corner with z = the distance in front of
// the camera along its forward axis; viewport points are the same with x and y in [0, 1].
// A point behind the camera gets a negative z, and its x and y come out mirrored through
// the centre, as a perspective divide by a negative depth gives them; a point exactly in
// the camera's plane is treated as a hair in front.
class Camera : public Behaviour {
public:
    float fieldOfView = 60;      // vertical, degrees, in (0, 180)
    float nearClipPlane = 0.3f;  // units, > 0
    float farClipPlane = 1000;   // units, > near
    // Candidates for main(); clear it for auxiliary cameras.
    bool isMainCamera = true;

    float aspect() const;  // screen width / height

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The camera as it stands now, for projecting many points: each gives what
    // WorldToScreenPoint / WorldToViewportPoint would, bit for bit.
    struct Projection {
        Quaternion toCamera;  // the inverse of the camera's rotation
        Vector3 position;
        float tanHalfFov, aspect, width, height;
        Vector3 ToViewport(Vector3 world) const;
        Vector3 ToScreen(Vector3 world) const {
            const Vector3 v = ToViewport(world);
            return {v.x * width, v.y * height, v.z};
        }
    };
    Projection projection() const;
    // x, y in screen pixels (or viewport fractions), z the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // From the near plane through the screen point, away from the camera.
    Ray ScreenPointToRay(Vector3 screen) const;

    // For the renderer, in OpenGL's conventions: the view looks down its -z, so the matrix
    // mirrors z and triangles wound clockwise in the world come out counter-clockwise.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    // The first (in creation order) active and enabled camera of the current scene with
    // isMainCamera set, or nullptr.
    static Camera* main();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // tan of half the vertical field of view; a field outside (0, 180) is logged once and
    // clamped into [1, 179] degrees.
    float TanHalfFov() const;

    mutable float reportedFov_ = 60;
};
