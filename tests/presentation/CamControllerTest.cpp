#include <gtest/gtest.h>

#include "entities/LivingPlayer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "presentation/CamController.h"

namespace {

TEST(CamControllerTest, InitializePlacesTheCameraAtOnceWithTheOffsetAsConfigured) {
    Scene scene;
    CamController* rig = nullptr;
    LivingPlayer* player = nullptr;
    scene.Load([&](Scene& s) {
        rig = &s.CreateObject("Camera").AddComponent<CamController>();
        rig->offset = {0, 3, -4};  // length 5: not normalised before the first frame
        player = &s.CreateObject("Player").AddComponent<LivingPlayer>();
        player->transform().localPosition = {10, 0, 5};
    });
    rig->Initialize(player);
    EXPECT_EQ(rig->_target, player);
    EXPECT_EQ(rig->currOffset(), 11.0f) << "the idle follow distance";
    EXPECT_EQ(rig->transform().position(), (Vector3{10, 33, -39}));

    rig->transform().SetPosition({1, 2, 3});
    rig->Initialize(nullptr);  // no target: the rig stays where it is
    EXPECT_EQ(rig->_target, nullptr);
    EXPECT_EQ(rig->transform().position(), (Vector3{1, 2, 3}));
}

}  // namespace
