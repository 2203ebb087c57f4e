/*
 * Checks camera projection against hand-worked points, then the data that animation, particle and
 * material components keep. The fixture fixes the screen at 1000 by 500 and captures the log, and
 * MakeCamera adds cameras with a 90 degree view, so expected pixels follow from simple ratios.
 * Projection is tested forwards, backwards through rays and unprojection, and against the matrices
 * used for rendering. The later tests need only the scene and the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render/AnimationController.h"
#include "host/render/Camera.h"
#include "host/render/ParticleEffect.h"
#include "host/render/Renderer.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/Screen.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Level = LogSink::Level;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Screen is process-wide, so it is reset before use and again in TearDown; otherwise
        // another test's resolution would shift every expected pixel.
        Screen::Reset();
        Screen::SetResolution(1000, 500);  // aspect 2
        previousSink_ = Log::SetSink(&log);
    }
    void TearDown() override {
        Log::SetSink(previousSink_);
        Screen::Reset();
    }

    // The objects have no parent, so the local position and angles given here are also the world
    // ones. Tests that need another field of view change it on the returned reference.
    Camera& MakeCamera(const std::string& name, Vector3 position, Vector3 euler) {
        GameObject& o = scene.CreateObject(name);
        o.transform().localPosition = position;
        o.transform().SetLocalEulerAngles(euler);
        Camera& c = o.AddComponent<Camera>();
        c.fieldOfView = 90;  // tan 45 = 1: a point at depth d spans +-d vertically, +-2d across
        return c;
    }

    CapturingLogSink log;
    Scene scene;

private:
    LogSink* previousSink_ = nullptr;
};

TEST_F(CameraTest, WorldToScreenPointOnKnownPoints) {
    struct Case {
        const char* what;
        Vector3 cameraPosition, cameraEuler, world, screen;
    };
    // At depth 10 the view spans 20 to each side and 10 up and down. The point {10, 0, 10} is half
    // of the way to the right edge, so x = 500 + 500 * 10/20 = 750. Behind the camera the division
    // by a depth of -10 flips the sign, giving 250. Looking down from a height of 20, z = 5 is a
    // quarter of the way up: 250 + 250 * 5/20 = 312.5.
    const Case cases[] = {
        {"centre of view", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {500, 250, 10}},
        {"to the right", {0, 0, 0}, {0, 0, 0}, {10, 0, 10}, {750, 250, 10}},
        {"above", {0, 0, 0}, {0, 0, 0}, {0, 5, 10}, {500, 375, 10}},
        {"screen corner", {0, 0, 0}, {0, 0, 0}, {-20, -10, 10}, {0, 0, 10}},
        {"behind: negative depth, mirrored", {0, 0, 0}, {0, 0, 0}, {10, 0, -10}, {250, 250, -10}},
        {"turned to +x: ahead is the centre", {5, 10, 0}, {0, 90, 0}, {15, 10, 0}, {500, 250, 10}},
        {"turned to +x: -z is to the right", {5, 10, 0}, {0, 90, 0}, {15, 10, -5}, {625, 250, 10}},
        {"looking down: +z is up the screen", {0, 20, 0}, {90, 0, 0}, {0, 0, 5}, {500, 312.5f, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& cam = MakeCamera(c.what, c.cameraPosition, c.cameraEuler);
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen);
        const Vector3 v = cam.WorldToViewportPoint(c.world);
        // Viewport coordinates are the screen ones divided by width and height, with depth passed
        // through unscaled.
        ExpectNear(v, {c.screen.x / 1000, c.screen.y / 500, c.screen.z}, 1e-5f);
    }
}

TEST_F(CameraTest, ScreenPointsAndRaysLeadBackToTheWorldPoint) {
    Camera& cam = MakeCamera("rig", {3, 12, -8}, {50, 30, 0});
    cam.fieldOfView = 40;
    const Vector3 points[] = {{0, 0, 0}, {4, 1, 2}, {-6, 0, 9}};
    for (const Vector3& p : points) {
        const Vector3 s = cam.WorldToScreenPoint(p);
        // The round trip is meant for points in front of the camera. The depth in s.z is also what
        // lets ScreenToWorldPoint pick a single point along the line of sight.
        ASSERT_GT(s.z, 0);
        ExpectNear(cam.ScreenToWorldPoint(s), p);
        ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p);
        const Ray ray = cam.ScreenPointToRay(s);
        EXPECT_NEAR(Math::Magnitude(ray.direction), 1, 1e-5f);
        // Projects the world point onto the ray. With a unit direction the dot product is a
        // distance, so GetPoint returns p only if the ray really passes through it.
        const float along = glm::dot(p - ray.origin, ray.direction);
        ExpectNear(ray.GetPoint(along), p);
        // On the near plane, a point away from the centre lies somewhat farther from the camera
        // than nearClipPlane, hence the wide tolerance.
        EXPECT_NEAR(Math::Magnitude(ray.origin - cam.transform().position()), cam.nearClipPlane,
                    0.2f);
    }
}

TEST_F(CameraTest, RendererMatricesAgreeWithTheProjection) {
    Camera& cam = MakeCamera("rig", {3, 12, -8}, {50, 30, 0});
    cam.fieldOfView = 40;
    const glm::mat4 m = cam.projectionMatrix() * cam.worldToCameraMatrix();
    for (const Vector3& p : {Vector3{0, 0, 0}, Vector3{4, 1, 2}}) {
        const glm::vec4 clip = m * glm::vec4(p, 1);
        // Dividing by w gives coordinates from -1 to 1 across the view, which the next lines map
        // to pixels: -1 becomes 0, 0 becomes 500 and 1 becomes 1000 in x.
        const Vector3 ndc = Vector3(clip) / clip.w;
        const Vector3 s = cam.WorldToScreenPoint(p);
        EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 1000, s.x, 1e-2f);
        EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 500, s.y, 1e-2f);
        EXPECT_NEAR(clip.w, s.z, 1e-3f);  // the view depth
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
}

TEST_F(CameraTest, MainIsTheFirstActiveCameraTaggedMain) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& minimap = MakeCamera("minimap", {}, {});
    minimap.isMainCamera = false;
    Camera& first = MakeCamera("first", {}, {});
    Camera& second = MakeCamera("second", {}, {});
    EXPECT_EQ(Camera::main(), &first);
    // Deactivating the object takes a camera out of the search, and so does disabling the
    // component, as done further down. Once active again the first camera wins back its place, so
    // the choice follows creation order and not the time of activation.
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &second);
    first.gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    second.isMainCamera = false;
    // One camera is disabled and the other two are untagged, so there is no fallback to an
    // arbitrary camera.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, BadFieldOfViewIsLoggedOnceAndClamped) {
    Camera& cam = MakeCamera("rig", {}, {});
    // The tangent of half of 0 degrees is 0, and projecting would divide by it. Clamping keeps the
    // result finite, so even an offset of 0.001 at depth 10 lands at a usable x.
    cam.fieldOfView = 0;
    const Vector3 s = cam.WorldToScreenPoint({0.001f, 0, 10});
    // A second projection with the same bad value, there to show that the error is not repeated on
    // each call.
    cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_GT(s.x, 500);  // still finite and on the right
    EXPECT_LT(s.x, 1e6f);
    EXPECT_EQ(log.Count(Level::Error), 1);
    EXPECT_TRUE(log.Contains(Level::Error, "Camera 'rig': field of view 0"));
}

// ---- rendering data -------------------------------------------------------------------------

TEST_F(CameraTest, AnimationControllerRecordsChangesAndRebindsToDefaults) {
    using A = AnimationController::Action;
    AnimationController& anim = scene.CreateObject("deer").AddComponent<AnimationController>();
    // Parameters must be declared with their type before use. The 0.5 is the default that Rebind
    // restores, so the test sets a different value first.
    anim.DeclareFloat("Speed", 0.5f);
    anim.DeclareBool("Walk");
    anim.DeclareTrigger("Death");
    anim.recordEvents = true;

    anim.SetFloat("Speed", 1);
    anim.SetBool("Walk", true);
    anim.SetTrigger("Death");
    anim.SetTrigger("Death");
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 1);
    EXPECT_TRUE(anim.GetBool("Walk"));
    EXPECT_TRUE(anim.IsTriggerSet("Death"));
    // The count goes up with each SetTrigger call, but the trigger itself is a single flag: two
    // sets still allow only one successful ConsumeTrigger.
    EXPECT_EQ(anim.setCount("Death"), 2);
    EXPECT_TRUE(anim.ConsumeTrigger("Death"));  // the clip starts once
    EXPECT_FALSE(anim.ConsumeTrigger("Death"));

    anim.SetTrigger("Death");
    anim.Rebind();
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 0.5f);
    EXPECT_FALSE(anim.GetBool("Walk"));
    EXPECT_FALSE(anim.IsTriggerSet("Death"));
    // Events keep call order and store a bool as 1. Reading a value or consuming a trigger leaves
    // no entry, and Rebind adds its own without erasing the earlier ones.
    EXPECT_EQ(anim.events(), (std::vector<AnimationController::Event>{
                                 {A::SetFloat, "Speed", 1},
                                 {A::SetBool, "Walk", 1},
                                 {A::SetTrigger, "Death", 1},
                                 {A::SetTrigger, "Death", 1},
                                 {A::SetTrigger, "Death", 1},
                                 {A::Rebind, "", 0},
                             }));
    EXPECT_EQ(log.Count(Level::Error), 0);
}

TEST_F(CameraTest, AnimationControllerRejectsUnknownAndMismatchedParameters) {
    AnimationController& anim = scene.CreateObject("miner").AddComponent<AnimationController>();
    anim.DeclareBool("Eating");
    anim.recordEvents = true;
    anim.SetTrigger("Eating");
    anim.SetFloat("Speed", 2);
    anim.DeclareFloat("Eating", 1);
    EXPECT_FALSE(anim.GetBool("Eating"));
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 0);
    EXPECT_TRUE(anim.events().empty());
    // The four errors are the trigger set on a bool, the undeclared Speed being set, Eating being
    // declared again, and the undeclared Speed being read. GetBool on Eating is valid and adds
    // none.
    EXPECT_EQ(log.Count(Level::Error), 4);
    EXPECT_TRUE(log.Contains(Level::Error, "on 'miner': SetTrigger \"Eating\", which is a bool"));
    EXPECT_TRUE(log.Contains(Level::Error, "\"Speed\", which was never declared"));
    EXPECT_TRUE(log.Contains(Level::Error, "\"Eating\" declared twice"));
}

TEST_F(CameraTest, ParticleEffectPlaysForItsDurationWhileActive) {
    ParticleEffect& blood = scene.CreateObject("blood").AddComponent<ParticleEffect>();
    blood.duration = 0.5f;
    blood.gameObject().SetActive(false);
    blood.Play();  // played while pooled and hidden: the clock waits
    // 40 steps are about 0.67 s, longer than the 0.5 s duration, so the effect would have ended if
    // hidden time counted.
    for (int i = 0; i < 40; ++i) scene.Step(kDt);
    EXPECT_TRUE(blood.isPlaying());
    blood.gameObject().SetActive(true);
    // 0.5 s is 30 steps: after 29 the effect still plays, and the single step that follows ends
    // it.
    for (int i = 0; i < 29; ++i) scene.Step(kDt);
    EXPECT_TRUE(blood.isPlaying());
    scene.Step(kDt);
    EXPECT_FALSE(blood.isPlaying());

    blood.loop = true;
    blood.Play();
    // About 1.67 s, more than three full durations, so only looping can keep it playing.
    for (int i = 0; i < 100; ++i) scene.Step(kDt);
    EXPECT_TRUE(blood.isPlaying());
    blood.Stop();
    EXPECT_FALSE(blood.isPlaying());
    // Counts the two Play calls; the repeats of the loop are not added.
    EXPECT_EQ(blood.playCount(), 2);
}

TEST_F(CameraTest, RendererSwapsMaterialsByValue) {
    Renderer& flag = scene.CreateObject("flag").AddComponent<Renderer>();
    EXPECT_EQ(flag.material(), nullptr);
    const Material pole{"Pole", {0.4f, 0.3f, 0.2f, 1}}, red{"FlagRed", {1, 0, 0, 1}},
        blue{"FlagBlue", {0, 0, 1, 1}};
    // Fills the first slot, the one material() points to; before this the list is empty and
    // material() is null.
    flag.SetMaterial(pole);
    flag.materials.push_back(blue);
    std::vector<Material> list = flag.materials;  // read, replace the cloth, write back
    list[1] = red;
    flag.materials = list;
    EXPECT_EQ(flag.materials, (std::vector<Material>{pole, red}));
    EXPECT_EQ(*flag.material(), pole);
    // The names are equal and only alpha differs, so comparison must cover the colour as well as
    // the name.
    EXPECT_NE(red, (Material{"FlagRed", {1, 0, 0, 0.5f}}));
}

}  // namespace
