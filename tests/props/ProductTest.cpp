/*
 * Checks how a product is taken from, emptied and refilled over time. A take lowers the value; the
 * take that empties a charged product clears the charge and calls NullTargets and then
 * RegenerationStart, and after the regeneration time the value is back to full and RegenerationEnd
 * runs. HookedProduct records those calls, so tests can check their order and number as well as
 * the state. The value is filled in the first frame, so the tests step once before they take.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "host/render/AnimationController.h"
#include "props/Character.h"
#include "props/Fish.h"
#include "props/Product.h"
#include "support/PropScene.h"

namespace {

// Records the hooks as the regeneration calls them, with what the prop showed at the time.
class HookedProduct : public Product {
public:
    // Charged and value are read inside the hook, so they show the state at that moment, not after
    // the take returns.
    struct Call {
        std::string hook;
        bool charged;
        int value;
    };
    std::vector<Call> calls;

    void NullTargets() override { calls.push_back({"NullTargets", charged(), _value()}); }
    void RegenerationStart() override {
        calls.push_back({"RegenerationStart", charged(), _value()});
    }
    void RegenerationEnd() override { calls.push_back({"RegenerationEnd", charged(), _value()}); }
};

class ProductTest : public ::testing::Test {
protected:
    PropScene world;
};

TEST_F(ProductTest, FullAfterItsFirstFrame) {
    auto& fish = world.Add<Fish>("Fish");
    fish.regeneratableValue = 40;
    world.Step();
    EXPECT_EQ(fish._value(), 40);
    EXPECT_TRUE(fish.charged());
}

TEST(ProductTakeTest, TakesClampToWhatIsHeldAndToTheFullQuantity) {
    struct Case {
        const char* what;
        std::vector<int> takes;
        std::vector<int> returned;
        int left;
    };
    // In the first row 100 - 30 leaves 70, so asking for 80 returns 70. In the second, -50 on 70
    // has room for only 30, so it returns -30 and the value is 100 again. The row with both int
    // limits shows that a negative count can refill a product just emptied.
    const Case cases[] = {
        {"a part, then more than is left", {30, 80}, {30, 70}, 0},
        {"a negative count gives back up to full", {30, -50}, {30, -30}, 100},
        {"nothing taken", {0}, {0}, 100},
        {"from an empty prop", {100, 5}, {100, 0}, 0},
        {"the int limits do not wrap", {INT_MAX, INT_MIN}, {100, -100}, 100},
        {"a huge negative count on a part", {60, INT_MIN}, {60, -60}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropScene scene;
        auto& fish = scene.Add<Fish>("Fish");
        scene.Step();
        for (std::size_t i = 0; i < c.takes.size(); ++i)
            EXPECT_EQ(fish.TakeProduct(c.takes[i]), c.returned[i]) << "take " << i;
        EXPECT_EQ(fish._value(), c.left);
    }
}

TEST_F(ProductTest, EmptiedPropRegeneratesAfterItsTime) {
    auto& p = world.Add<HookedProduct>("Prop");
    world.Step();
    EXPECT_EQ(p.TakeProduct(30), 30);
    EXPECT_EQ(p._value(), 70);
    EXPECT_TRUE(p.charged());
    EXPECT_TRUE(p.calls.empty());

    EXPECT_EQ(p.TakeProduct(80), 70);
    EXPECT_EQ(p._value(), 0);
    EXPECT_FALSE(p.charged());
    // Emptying in parts runs these two hooks once, in this order; the first take of 30 ran none.
    ASSERT_EQ(p.calls.size(), 2u);
    EXPECT_EQ(p.calls[0].hook, "NullTargets");
    EXPECT_EQ(p.calls[1].hook, "RegenerationStart");
    EXPECT_FALSE(p.calls[1].charged);

    // The default regeneration time is 100 seconds, so this stops half a second short of it.
    world.RunSeconds(99.5f);
    EXPECT_FALSE(p.charged());
    EXPECT_EQ(p._value(), 0);
    world.RunSeconds(0.5f);
    EXPECT_TRUE(p.charged());
    EXPECT_EQ(p._value(), 100);
    ASSERT_EQ(p.calls.size(), 3u);
    EXPECT_EQ(p.calls[2].hook, "RegenerationEnd");
    EXPECT_TRUE(p.calls[2].charged);
    EXPECT_EQ(p.calls[2].value, 100);
}

TEST_F(ProductTest, TakesDuringRegenerationStartNothingNew) {
    auto& p = world.Add<HookedProduct>("Prop");
    world.Step();
    EXPECT_EQ(p.TakeFull(), 100);
    world.RunSeconds(50);
    EXPECT_EQ(p.TakeFull(), 0);
    EXPECT_EQ(p.TakeProduct(10), 0);
    EXPECT_EQ(p.calls.size(), 2u);

    // The first routine still ends 100 seconds after the prop was emptied.
    world.RunSeconds(50);
    EXPECT_TRUE(p.charged());
    EXPECT_EQ(p._value(), 100);
    // Had the takes at 50 seconds started a second routine, it would end at 150; running on to 160
    // would show its extra RegenerationEnd.
    world.RunSeconds(60);
    ASSERT_EQ(p.calls.size(), 3u);
    EXPECT_EQ(p.calls[2].hook, "RegenerationEnd");
    EXPECT_EQ(p._value(), 100);

    // Charged again, so emptying it starts the next round.
    EXPECT_EQ(p.TakeFull(), 100);
    EXPECT_FALSE(p.charged());
    EXPECT_EQ(p.calls.size(), 5u);
}

TEST_F(ProductTest, TakeFullOfAnEmptyChargedPropStillRegenerates) {
    auto& p = world.Add<HookedProduct>("Prop");
    // Full is 0 here, so the take returns 0; it is the charged state, not the amount taken, that
    // lets regeneration start.
    p.regeneratableValue = 0;
    p._productRegenerationTime = 2;
    world.Step();
    EXPECT_EQ(p.TakeFull(), 0);
    EXPECT_FALSE(p.charged());
    world.RunSeconds(2);
    EXPECT_TRUE(p.charged());
}

TEST_F(ProductTest, TargetsAreCountedOnceAndNeverDropped) {
    auto& p = world.Add<Fish>("Fish");
    p._productRegenerationTime = 1;
    auto& a = world.Add<Character>("A");
    auto& b = world.Add<Character>("B");
    world.Step();

    EXPECT_TRUE(p.GetCanTargeted());
    p.Target(&a);
    EXPECT_FALSE(p.GetCanTargeted());
    p.TakeFull();
    world.RunSeconds(2);
    EXPECT_TRUE(p.charged());
    // Regeneration does not free the place, so the product stays closed to new characters.
    EXPECT_FALSE(p.GetCanTargeted());

    // Raising the limit to 2 opens one place, since the first character is still counted.
    p.maxTargetCount = 2;
    EXPECT_TRUE(p.GetCanTargeted());
    p.Target(&a);
    p.Target(nullptr);
    EXPECT_TRUE(p.GetCanTargeted()) << "the same character again, or none, adds nothing";
    p.Target(&b);
    EXPECT_FALSE(p.GetCanTargeted());
    EXPECT_EQ(p.currTargets.size(), 2u);

    // A character that goes away still holds its place.
    world.scene.Destroy(b.gameObject());
    world.Step();
    EXPECT_EQ(p.currTargets.size(), 2u);
    // The entry stays in the list but now tests as false, as its character is gone.
    EXPECT_FALSE(p.currTargets[1]);
    EXPECT_FALSE(p.GetCanTargeted());
}

TEST_F(ProductTest, ReactsOnlyWhileCharged) {
    auto& p = world.Add<Fish>("Fish");
    auto& plain = world.Add<Fish>("Plain", {}, false);
    world.Step();
    AnimationController* anim = PropScene::Animator(p.gameObject());
    ASSERT_NE(anim, nullptr);

    p.React();
    EXPECT_EQ(anim->setCount("React"), 1);
    p.TakeFull();
    p.React();
    EXPECT_EQ(anim->setCount("React"), 1);

    plain.React();  // no controller: nothing to play, nothing logged
    EXPECT_EQ(world.log.Count(LogSink::Level::Error), 0);
}

TEST_F(ProductTest, BadSettingsAreReportedAndMadeSafe) {
    auto& negative = world.Add<Fish>("Negative");
    negative.regeneratableValue = -5;
    auto& nan = world.Add<HookedProduct>("NotATime");
    nan._productRegenerationTime = std::numeric_limits<float>::quiet_NaN();
    world.Step();

    EXPECT_TRUE(world.log.Contains(LogSink::Level::Error, "'Negative': regeneratableValue -5"));
    EXPECT_EQ(negative._value(), 0);
    // The full quantity became 0, so there is no room to give anything back.
    EXPECT_EQ(negative.TakeProduct(-10), 0);

    EXPECT_TRUE(world.log.Contains(LogSink::Level::Error, "'NotATime': _productRegenerationTime"));
    EXPECT_EQ(nan.TakeFull(), 100);
    // One step is enough here: a time that is not a number acts as no wait at all.
    world.Step();
    EXPECT_TRUE(nan.charged());
    EXPECT_EQ(nan._value(), 100);
}

}  // namespace
