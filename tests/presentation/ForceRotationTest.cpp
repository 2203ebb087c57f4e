/*
 * Checks that a child with ForceRotation keeps the world rotation of m_EulerAngles, by turning its
 * parent before each step and measuring the angle between the wanted and the actual rotation.
 */
#include <gtest/gtest.h>

#include "host/scene/Scene.h"
#include "presentation/ForceRotation.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(ForceRotationTest, KeepsTheChildAtItsWorldRotationWhileTheParentTurns) {
    struct Case {
        Vector3 euler;
    };
    for (const Case& c : {Case{{0, 0, 0}}, Case{{0, 90, 0}}, Case{{-30, 45, 10}}}) {
        Scene scene;
        scene.MakeCurrent();
        Transform* parent = nullptr;
        Transform* child = nullptr;
        scene.Load([&](Scene& s) {
            parent = &s.CreateObject("parent").transform();
            GameObject& o = s.CreateObject("child", parent);
            o.AddComponent<ForceRotation>().m_EulerAngles = c.euler;
            child = &o.transform();
        });
        const Quaternion wanted = Math::Euler(c.euler);
        for (int frame = 0; frame < 10; ++frame) {
            // Each axis turns at its own rate, up to (63, 279, -27) degrees at frame 9, so a child
            // that merely inherited the turn would miss the tolerance.
            parent->localRotation = Math::Euler(frame * 7.0f, frame * 31.0f, frame * -3.0f);
            scene.Step(kDt);
            EXPECT_LT(Math::Angle(child->rotation(), wanted), 0.01f) << "frame " << frame;
        }
    }
}

}  // namespace
