/*
 * Turns an animation controller's parameters into matrices for a drawn shape. Update reads the
 * speed and triggers once a frame and advances the timers; Body, PartMatrix and upright then
 * compute the pose from that state without changing it. A timer below zero is idle, otherwise it
 * holds the seconds since its motion began.
 */
#include "app/desktop/AnimationPose.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "host/render/AnimationController.h"

namespace {

constexpr float kStepsPerSecond = 2.2f;  // at full walking speed
constexpr float kStrokeTime = 0.35f;
constexpr float kHopTime = 0.3f;
constexpr float kFallTime = 0.35f;
// The cloth goes down, waits (the logic recolours the flag two seconds in) and rises.
constexpr float kClothDown = 1.6f, kClothWait = 0.6f, kClothUp = 1.0f;
constexpr float kClothDrop = 2.0f;  // units

// Reads the parameter without the controller's own accessors, which log unknown names:
// shapes are drawn for objects with any set of parameters.
const AnimationController::Parameter* Find(const AnimationController& a, const std::string& name,
                                           AnimationController::Kind kind) {
    for (const auto& p : a.parameters())
        if (p.name == name && p.kind == kind) return &p;
    return nullptr;
}

bool Fired(AnimationController& a, const std::string& name) {
    const auto* p = Find(a, name, AnimationController::Kind::Trigger);
    // The value is tested first, so ConsumeTrigger is reached only for a trigger that exists and
    // is set.
    return p && p->value != 0 && a.ConsumeTrigger(name);
}

float Rise(float t, float length) { return std::clamp(t / length, 0.0f, 1.0f); }

}  // namespace

// With a null controller the speed is zero and nothing new starts, but motions already running
// play on.
void AnimationPose::Update(AnimationController* a, float dt) {
    float speed = 0;
    bool eating = false;
    if (a) {
        if (const auto* p = Find(*a, "Speed", AnimationController::Kind::Float))
            speed = std::clamp(p->value, 0.0f, 1.5f);
        if (const auto* p = Find(*a, "Walk", AnimationController::Kind::Bool); p && p->value != 0)
            speed = std::max(speed, 0.8f);
        if (const auto* p = Find(*a, "Eating", AnimationController::Kind::Bool))
            eating = p->value != 0;
        if (Fired(*a, "Intersect")) stroke_ = 0;
        if (Fired(*a, "React") || Fired(*a, "Collect")) hop_ = 0;
        if (Fired(*a, "Death")) death_ = 0;
        // Read after Death, so when both are set in one frame the figure ends up standing.
        if (Fired(*a, "Return")) death_ = -1;
        if (Fired(*a, "Change")) change_ = 0;
    }
    if (death_ >= 0 && speed > 0.2f) death_ = -1;  // back from the pool, walking again
    // Eases toward the speed: at 1/60 s a frame it closes about 13% of the gap. The clamp prevents
    // overshoot when a frame lasts longer than 0.125 s.
    walkAmount_ += (std::min(speed, 1.0f) - walkAmount_) * std::clamp(dt * 8, 0.0f, 1.0f);
    // A step is half a turn, as Body lifts by the sine's absolute value: speed 1 gives 2.2 steps a
    // second.
    walkPhase_ = std::fmod(walkPhase_ + dt * speed * kStepsPerSecond * 3.14159265f, 6.2831853f);
    // Zero doubles as "not eating" for Body.
    eating_ = eating ? std::fmod(eating_ + dt * 9, 6.2831853f) : 0;
    auto advance = [dt](float& t, float end) {
        if (t < 0) return;
        t += dt;
        if (t > end) t = -1;
    };
    advance(stroke_, kStrokeTime);
    advance(hop_, kHopTime);
    advance(change_, kClothDown + kClothWait + kClothUp);
    // Death has no end time, so the body stays down until Return or walking clears it.
    if (death_ >= 0) death_ += dt;
}

glm::mat4 AnimationPose::Body() const {
    glm::mat4 m(1);
    // A fall replaces the other body motions: halfway, at 0.175 s, it has tipped 45 degrees, and
    // it holds at 90.
    if (death_ >= 0) {
        const float t = Rise(death_, kFallTime);
        m = glm::rotate(m, t * 1.5707963f, Vector3{0, 0, 1});
        return m;
    }
    float lift = std::abs(std::sin(walkPhase_)) * 0.12f * walkAmount_;
    if (hop_ >= 0) lift += std::sin(3.14159265f * hop_ / kHopTime) * 0.3f;
    m = glm::translate(m, Vector3{0, lift, 0});
    // The signed sine sways to one side on one step and to the other on the next, while the lift
    // peaks on both.
    const float roll = std::sin(walkPhase_) * 0.09f * walkAmount_;
    float pitch = 0.05f * walkAmount_;
    if (stroke_ >= 0) pitch += std::sin(3.14159265f * stroke_ / kStrokeTime) * 0.25f;
    if (eating_ != 0) pitch += (0.5f + 0.5f * std::sin(eating_)) * 0.2f;
    m = glm::rotate(m, roll, Vector3{0, 0, 1});
    m = glm::rotate(m, pitch, Vector3{1, 0, 0});
    return m;
}

glm::mat4 AnimationPose::PartMatrix(ShapeMesh::Motion motion, Vector3 pivot) const {
    glm::mat4 m(1);
    if (motion == ShapeMesh::Motion::Tool) {
        float swing = 0;
        if (stroke_ >= 0)
            swing = std::sin(3.14159265f * stroke_ / kStrokeTime) * 1.4f;
        else
            swing = std::sin(walkPhase_) * 0.25f * walkAmount_;
        // Applied to a point from the last line up: the pivot moves to the origin, the swing turns
        // about it, and the pivot moves back.
        m = glm::translate(m, pivot);
        m = glm::rotate(m, swing, Vector3{1, 0, 0});
        m = glm::translate(m, -pivot);
    } else if (motion == ShapeMesh::Motion::Cloth && change_ >= 0) {
        float down = 0;
        // For example, 0.8 s in, the cloth is half down, 1 unit low; from 1.6 to 2.2 s it stays 2
        // units low; at 2.7 s it is halfway up again.
        if (change_ < kClothDown)
            down = Rise(change_, kClothDown);
        else if (change_ < kClothDown + kClothWait)
            down = 1;
        else
            down = 1 - Rise(change_ - kClothDown - kClothWait, kClothUp);
        m = glm::translate(m, Vector3{0, -kClothDrop * down, 0});
    }
    return m;
}

float AnimationPose::upright() const {
    // Drops from 1 to 0.4 during the fall and stays there while the death timer runs.
    return death_ >= 0 ? 1 - 0.6f * Rise(death_, kFallTime) : 1.0f;
}
