/*
 * Checks the feedback that PalletManger puts into the scene: blood splashes, flying resource icons
 * with plus or minus labels, and health bars above characters. Each test asks the palette for an
 * effect, runs frames through the scene, and looks at pools, positions, labels and callbacks. Time
 * is counted in frames of a sixtieth of a second, so the frame numbers stand for exact durations.
 * The health bar tests use a second fixture that hands out a character from a pool and changes its
 * health inside a running frame. Weak life tokens tell whether a label or bar is gone without
 * touching it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entities/HealthBar.h"
#include "entities/LivingCharacter.h"
#include "host/render/ParticleEffect.h"
#include "host/scene/Scene.h"
#include "host/ui/Image.h"
#include "host/ui/Slider.h"
#include "host/ui/TextMeshLabel.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/BillBoard.h"
#include "presentation/BloodParticle.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PalletManger.h"
#include "support/FeedbackScene.h"

namespace {

using Level = LogSink::Level;

bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return Math::SqrMagnitude(a - b) < eps * eps; }

// Every number label in the scene, shown or not, with its text.
std::vector<TextMeshLabel*> Labels(const Scene& scene) {
    std::vector<TextMeshLabel*> out;
    // The label must be active in the hierarchy to be counted, so hidden copies waiting in a pool
    // are left out.
    for (const auto& o : scene.objects())
        if (auto* l = o->GetComponent<TextMeshLabel>(); l && o->activeInHierarchy())
            out.push_back(l);
    return out;
}

// The feedback whose label shows `text`.
AnimatedFeedBack* LabelSaying(const Scene& scene, const std::string& text) {
    // The first match wins. The search goes up from the label because the feedback may sit on an
    // object above it; without a match the result is null.
    for (TextMeshLabel* l : Labels(scene))
        if (l->text == text) return l->GetComponentInParent<AnimatedFeedBack>();
    return nullptr;
}

class PalletMangerTest : public ::testing::Test {
protected:
    FeedbackScene w;
};

TEST_F(PalletMangerTest, BloodComesFromTheTeamsPoolAndGoesBackAfterFiveAndAHalfSeconds) {
    // A reference to the live dictionary, so the later lookups see the queues as they are at that
    // moment.
    const auto& idle = w.objectPooler->poolDictionary();
    // Taken before the splash is spawned: the pool holds one object, so its front is the one about
    // to be handed out.
    PoolObject* red = idle.at("BloodRed").front();
    w.pallet->SpawnBlood({1, 0, 1}, TeamType::Red);
    ASSERT_TRUE(idle.at("BloodRed").empty());
    EXPECT_EQ(idle.at("BloodBlue").size(), 1u);
    EXPECT_TRUE(red->gameObject().activeSelf());
    // The splash is placed half a unit above the requested point, so y = 0 becomes 0.5.
    EXPECT_TRUE(Near(red->transform().position(), {1, 0.5f, 1}));
    EXPECT_EQ(red->transform().parent(), &w.pallet->transform());
    auto* particle = red->GetComponent<ParticleEffect>();
    EXPECT_TRUE(particle->isPlaying());

    // 329 frames are just under 5.5 s (330 / 60), so the splash must still be showing. The one
    // further step below reaches the limit.
    w.Step(329);
    EXPECT_TRUE(red->gameObject().activeSelf());
    w.Step();  // 5.5 s
    EXPECT_FALSE(red->gameObject().activeSelf());
    EXPECT_FALSE(particle->isPlaying());
    ASSERT_EQ(idle.at("BloodRed").size(), 1u);
    EXPECT_EQ(idle.at("BloodRed").front(), red);

    // Reused by the next splash of that team.
    w.pallet->SpawnBlood({0, 0, 0}, TeamType::Red);
    EXPECT_TRUE(red->gameObject().activeSelf());
    // The same particle effect is started afresh in its second life, hence a count of 2.
    EXPECT_EQ(particle->playCount(), 2);
    EXPECT_TRUE(w.log.entries.empty());
}

TEST_F(PalletMangerTest, EveryTeamBleedsIntoItsOwnPool) {
    for (TeamType team : {TeamType::Blue, TeamType::Red, TeamType::Yellow, TeamType::Pink}) {
        // The pool name is the word "Blood" followed by the team's name, as in "BloodRed". A team
        // without a pool of that name would make `at` throw.
        const std::string pool = std::string("Blood") + TeamTypeName(team);
        PoolObject* splash = w.objectPooler->poolDictionary().at(pool).front();
        w.pallet->SpawnBlood({0, 0, 0}, team);
        EXPECT_TRUE(splash->gameObject().activeSelf()) << pool;
        EXPECT_TRUE(w.objectPooler->poolDictionary().at(pool).empty()) << pool;
    }
}

TEST_F(PalletMangerTest, DeliveryWithoutStartParentShowsPlusCountOnLanding) {
    GameObject& slot = w.scene.CreateObject("slot");
    slot.transform().localPosition = {3, 1, 2};
    int stacked = 0;
    // With the flags true, false and no start parent, the label is "+5" and waits for the landing.
    // The purchase test passes true, true and a start parent, and gets its minus label at once.
    w.pallet->SpawnFeedBack(
        ResourceType::Meat, {0, 0, 0}, &slot.transform(), 5, true, false, nullptr,
        [&] { ++stacked; }, nullptr);
    EXPECT_TRUE(Labels(w.scene).empty());  // nothing before the icon lands
    const int frames = w.StepUntil([&] { return stacked > 0; }, 100);
    // 30 frames are half a second of flight. The 100 passed to StepUntil is a limit that keeps a
    // missing landing from looping on.
    EXPECT_EQ(frames, 30);
    AnimatedFeedBack* plus = LabelSaying(w.scene, "+5");
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->transform().parent(), &slot.transform());
    // The label stands 0.3 above the slot: 1 + 0.3 = 1.3.
    EXPECT_TRUE(Near(plus->transform().position(), {3, 1.3f, 2}));
    // It hops in place and is gone after its own half second.
    std::weak_ptr<const void> alive = plus->lifeToken();
    EXPECT_EQ(w.StepUntil([&] { return alive.expired(); }, 100), 30);
    // The end of the label's own animation must not run the delivery callback a second time.
    EXPECT_EQ(stacked, 1);
    EXPECT_TRUE(w.log.entries.empty());
}

TEST_F(PalletMangerTest, PurchaseWithStartParentShowsMinusPriceAtOnceAndNothingOnLanding) {
    GameObject& market = w.scene.CreateObject("marketHead");
    market.transform().localPosition = {6, 2, 0};
    GameObject& buyer = w.scene.CreateObject("buyer");
    buyer.transform().localPosition = {0, 1, 0};
    int landed = 0;
    w.pallet->SpawnFeedBack(
        ResourceType::Gold, {0, 1, 0}, &market.transform(), 30, true, true, &buyer.transform(),
        [&] { ++landed; }, nullptr);
    // Looked up before a frame has run, which proves that the label appears during the call
    // itself.
    AnimatedFeedBack* minus = LabelSaying(w.scene, "-30");
    ASSERT_NE(minus, nullptr);
    EXPECT_EQ(minus->transform().parent(), &buyer.transform());
    EXPECT_TRUE(Near(minus->transform().position(), {0, 1.3f, 0}));
    std::weak_ptr<const void> minusAlive = minus->lifeToken();
    // The gold icon flies to the market; the -30 label rises by the offset meanwhile.
    Vector3 labelTop{0};
    const int frames = w.StepUntil(
        [&] {
            // The position is read only while the token is alive, because the label may vanish
            // before the loop ends. The last value read is kept: the label climbs from 1.3 to 2.8,
            // which is 1.5 in half a second.
            if (!minusAlive.expired()) labelTop = minus->transform().position();
            return landed > 0;
        },
        100);
    EXPECT_EQ(frames, 30);
    EXPECT_TRUE(Near(labelTop, {0, 2.8f, 0}));
    // One more frame lets the minus label go, and a label wrongly made on landing would now be
    // found.
    w.Step();
    EXPECT_TRUE(Labels(w.scene).empty());  // no label on landing
}

TEST_F(PalletMangerTest, IconWithoutDestinationFliesToThePalette) {
    Vector3 landedAt{-1};
    AnimatedFeedBack* icon = nullptr;
    // The callback reads `icon` by reference. It is still null during this call and is filled in
    // by the search below, before the frames that bring the landing.
    w.pallet->SpawnFeedBack(
        ResourceType::Gold, {4, 0, 4}, nullptr, 1, false, false, nullptr,
        [&] { landedAt = icon->transform().position(); }, nullptr);
    // No label was asked for, so the one active feedback in the scene is the icon.
    for (const auto& o : w.scene.objects())
        if (auto* f = o->GetComponent<AnimatedFeedBack>(); f && o->activeInHierarchy()) icon = f;
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(Near(icon->transform().position(), {4, 0, 4}));
    w.Step(30);
    EXPECT_TRUE(Near(landedAt, w.pallet->transform().position()));
}

TEST_F(PalletMangerTest, EmptiedSourceLandsItsIconsEarly) {
    GameObject& slot = w.scene.CreateObject("slot");
    Signal onValueEmty;
    int landed = 0;
    // The three icons start from different places but listen to the same signal.
    for (int i = 0; i < 3; ++i)
        w.pallet->SpawnFeedBack(
            ResourceType::Meat, {float(i), 0, 0}, &slot.transform(), 1, false, false, nullptr,
            [&] { ++landed; }, &onValueEmty);
    // Three of the 30 frames of flight have passed, so the icons are still on their way.
    w.Step(3);
    EXPECT_EQ(landed, 0);
    onValueEmty();
    // The landings happen inside the signal call; no frame is run in between.
    EXPECT_EQ(landed, 3);
    // 60 frames are twice a full flight, so an icon that landed early and then arrived again would
    // raise the count above 3.
    w.Step(60);
    EXPECT_EQ(landed, 3);
}

TEST_F(PalletMangerTest, LabelWithoutPlaceIsReported) {
    // Without a place there is nothing to attach the label to; the error still carries the
    // finished text "+3".
    w.pallet->SpawnFeedBackUp(nullptr, 3, false);
    EXPECT_TRUE(w.log.Contains(Level::Error, "no transform to show +3 at"));
}

// ---- health bars -----------------------------------------------------------------------

// A scene with a pool "PlayerFighter" of one Red leader, handed out (with its bar) and a
// frame run so that the bar has had its first frame.
class HealthBarTest : public ::testing::Test {
protected:
    HealthBarTest() : w(Pools()) {
        hook = &w.scene.CreateObject("hook").AddComponent<UpdateHook>();
        leader = HandOut();
        w.Step();
    }
    // Static because the constructor calls it to build `w`, before the fixture's other members are
    // initialised.
    static std::vector<ObjectPooler::Pool> Pools() {
        ObjectPooler::Pool pool;
        pool._name = "PlayerFighter";
        pool.template_ = LeaderTemplate("PlayerFighter", LivingType::PlayerFighter, TeamType::Red);
        pool.size = 1;
        return {pool};
    }
    LivingCharacter* HandOut() {
        // The cast gives null both when the pool returns nothing and when the object is of another
        // type; the first test asserts that the leader is there.
        return dynamic_cast<LivingCharacter*>(
            w.objectPooler->SpawnFromPool("PlayerFighter", {3, 0, 0}, Math::Identity(), nullptr));
    }
    // The shown bars (their HealthBar) in the scene.
    std::vector<HealthBar*> Bars() const { return w.scene.FindObjectsOfType<HealthBar>(); }
    Slider* SliderOf(HealthBar* bar) const { return bar->GetComponent<Slider>(); }
    // Runs `act` inside the next frame's Update.
    void InFrame(std::function<void()> act) {
        // The hook empties itself after it has run, so `act` takes effect in a single frame and
        // later steps pass without it.
        hook->onUpdate = [&, act] {
            act();
            hook->onUpdate = nullptr;
        };
        w.Step();
    }

    FeedbackScene w;
    UpdateHook* hook = nullptr;
    LivingCharacter* leader = nullptr;
};

TEST_F(HealthBarTest, BarFollowsTheHeadAndShowsTheValueInTheTeamColour) {
    ASSERT_NE(leader, nullptr);
    auto bars = Bars();
    ASSERT_EQ(bars.size(), 1u);
    Slider* slider = SliderOf(bars[0]);
    EXPECT_EQ(slider->maxValue(), 10.0f);
    EXPECT_EQ(slider->value(), 10.0f);
    // The leader is on the Red team, whose colour stands at index 1.
    EXPECT_EQ(slider->fillImage()->color, w.pallet->uiColors[1]);
    // The slider object is not what moves: it sits at or below a BillBoard, which hangs under the
    // palette and is placed at the head, 2 above the leader's (3, 0, 0).
    auto* billboard = bars[0]->GetComponentInParent<BillBoard>();
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(billboard->transform().parent(), &w.pallet->transform());
    EXPECT_TRUE(Near(billboard->transform().position(), {3, 2, 0}));

    // 10 - 3 = 7 must be on the slider by the end of the same frame, while the maximum stays at
    // 10.
    InFrame([&] { leader->Harvest(3, nullptr); });
    EXPECT_EQ(slider->value(), 7.0f);
    EXPECT_EQ(slider->maxValue(), 10.0f);
}

TEST_F(HealthBarTest, KeepsItsFirstColourWhenTheCharacterChangesTeam) {
    Slider* slider = SliderOf(Bars().at(0));
    // The bar takes its colour once, when it is made. After the change of team it goes on
    // following the health, 10 - 1 = 9, but stays in the first team's colour.
    leader->ChangeTeam(TeamType::Yellow);
    InFrame([&] { leader->Harvest(1, nullptr); });
    EXPECT_EQ(slider->value(), 9.0f);
    EXPECT_EQ(slider->fillImage()->color, w.pallet->uiColors[1]);
}

TEST_F(HealthBarTest, DeathRemovesTheBarInTheSameStepAndTheNextLifeGetsItsOwn) {
    std::weak_ptr<const void> oldBar = Bars().at(0)->lifeToken();
    // Taking 10 of 10 ends the life. The bar must be gone when this one frame is over, not a frame
    // later.
    InFrame([&] { leader->Harvest(10, nullptr); });
    EXPECT_TRUE(oldBar.expired());
    EXPECT_TRUE(Bars().empty());

    // The test gives the character back itself. The pool holds a single object, so without this
    // the next request would make a second character.
    w.objectPooler->PoolDestroy("PlayerFighter", *leader);
    LivingCharacter* again = HandOut();
    ASSERT_EQ(again, leader);  // the same pooled character, a new life
    // The new bar needs its first frame before its slider shows the new life's values.
    w.Step();
    auto bars = Bars();
    ASSERT_EQ(bars.size(), 1u);
    Slider* slider = SliderOf(bars[0]);
    EXPECT_EQ(slider->value(), 10.0f);
    InFrame([&] { leader->Harvest(4, nullptr); });
    EXPECT_EQ(slider->value(), 6.0f);
    // Exactly one bar: none is left over from the first life, and the second life did not get two.
    EXPECT_EQ(Bars().size(), 1u);
}

TEST_F(HealthBarTest, TemplateWithoutBarIsReportedAndItsCopyRemoved) {
    // The template is swapped after the leader's own bar was made, so the swap affects only the
    // calls below.
    w.pallet->_healthBar =
        Template{"Plain", [](Scene& s) -> GameObject& { return s.CreateObject("Plain"); }};
    w.pallet->SpawnHealthBar(*leader, leader->_headPoint);
    EXPECT_TRUE(w.log.Contains(Level::Error, "the template 'Plain' has no BillBoard"));
    w.pallet->SpawnHealthBar(*leader, nullptr);
    EXPECT_TRUE(w.log.Contains(Level::Error, "no transform to bind the bar to"));
    // The copy without a BillBoard is removed with the frame, so the search has to wait for it.
    w.Step();
    EXPECT_EQ(w.scene.Find("Plain"), nullptr);
}

}  // namespace
