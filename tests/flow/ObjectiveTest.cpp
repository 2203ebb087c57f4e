/*
 * Checks a progress value that Change adds to and caps at 1: reaching 1 raises onObjectiveComplete
 * and the value then returns to 0, while ResetValues empties it without raising an event. The
 * listeners are added after the scene has loaded, and they count what is raised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "flow/Objective.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace {

TEST(ObjectiveTest, StepsFillItAndAFullOneSignalsOnceAndStartsAgain) {
    struct Case {
        const char* what;
        std::vector<float> steps;
        int changes, completions;
        float value;
    };
    // In "full twice" the 1 fills it and empties it, then 0.4 and 0.6 fill it again: three
    // changes, two completions, value 0. The 0.7 left over from a step of 1.7 is dropped, not
    // carried on.
    const Case cases[] = {
        {"two halves", {0.5f, 0.5f}, 2, 1, 0},
        {"one step beyond the maximum is capped", {1.7f}, 1, 1, 0},
        {"short of full", {0.25f, 0.5f}, 2, 0, 0.75f},
        {"no lower bound", {-0.3f}, 1, 0, -0.3f},
        {"full twice", {1, 0.4f, 0.6f}, 3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        Objective* objective = nullptr;
        scene.Load(
            [&](Scene& s) { objective = &s.CreateObject("Goal").AddComponent<Objective>(); });
        int changes = 0, completions = 0;
        // Captured inside the listener, because the value is back at 0 once Change returns.
        float valueAtCompletion = -1;
        objective->onObjectiveChange.AddListener([&] { ++changes; });
        objective->onObjectiveComplete.AddListener([&] {
            ++completions;
            valueAtCompletion = objective->value();
        });
        for (float step : c.steps) objective->Change(step);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FLOAT_EQ(objective->value(), c.value);
        if (c.completions > 0) {
            EXPECT_EQ(valueAtCompletion, 1) << "full while it signals";
        }
    }
}

TEST(ObjectiveTest, ResetEmptiesItSilently) {
    Scene scene;
    Objective* objective = nullptr;
    scene.Load([&](Scene& s) { objective = &s.CreateObject("Goal").AddComponent<Objective>(); });
    int raised = 0;
    objective->onObjectiveChange.AddListener([&] { ++raised; });
    objective->onObjectiveComplete.AddListener([&] { ++raised; });
    objective->Change(0.75f);
    objective->ResetValues();
    EXPECT_EQ(objective->value(), 0);
    EXPECT_EQ(raised, 1);
    objective->Change(0.75f);
    EXPECT_FLOAT_EQ(objective->value(), 0.75f) << "counting starts again from 0";
}

}  // namespace
