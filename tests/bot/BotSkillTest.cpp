#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/bot/Bot.h"
#include "app/bot/BotSkill.h"
#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "economy/GlobalStorage.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "presentation/Inputer.h"
#include "world/Island.h"

namespace {

class BotSkillTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Log::SetSink(&log_);
        content_.LoadLevels(LevelFolder());
        ASSERT_GE(content_.levels.size(), 5u);
    }
    void TearDown() override {
        game_.reset();
        Log::SetSink(previous_);
    }

    HeadlessGame& Start(int level, std::uint64_t seed, const BotSkill& skill) {
        game_.reset();
        store_.emplace();
        store_->SetInt("load", 0);
        store_->SetInt("_level", level);
        HeadlessGame::Options options{seed, true, {}};
        options.skill = skill;
        game_.emplace(content_, *store_, std::move(options));
        return *game_;
    }

    // Where the hero stands every few seconds of the first `seconds`: the game's trace.
    std::vector<Vector3> Trace(int level, std::uint64_t seed, const BotSkill& skill,
                               double seconds) {
        HeadlessGame& game = Start(level, seed, skill);
        std::vector<Vector3> trace;
        while (game.time() < seconds) {
            game.Step(120);
            trace.push_back(game.parts().joystick->_player->transform().position());
        }
        return trace;
    }

    CapturingLogSink log_;
    LogSink* previous_ = nullptr;
    GameContent content_;
    std::optional<MemoryStore> store_;
    std::optional<HeadlessGame> game_;
};

int Meat(const HeadlessGame& game) { return game.parts().ledger->resourses[0][0]; }

}  // namespace

TEST(BotSkill, NamesTheThreeProfilesAndNoOther) {
    for (const std::string& name : BotSkill::Names()) {
        const std::optional<BotSkill> skill = BotSkill::Named(name);
        ASSERT_TRUE(skill) << name;
        EXPECT_EQ(skill->name, name);
    }
    EXPECT_FALSE(BotSkill::Named("Expert"));
    EXPECT_FALSE(BotSkill::Named(""));
    // The expert is the bot at its best: no delay, no noise.
    const BotSkill expert = BotSkill::Expert();
    EXPECT_EQ(expert.reaction, 0);
    EXPECT_EQ(expert.steerNoise, 0);
    EXPECT_EQ(expert.aimNoise, 0);
}

// The noise is drawn from a stream the seed fixes: a seed and a skill give the same game, and
// a slower player plays another one.
TEST_F(BotSkillTest, ASeedAndASkillReplayTheSameGame) {
    const std::vector<Vector3> novice = Trace(1, 4, BotSkill::Novice(), 150);
    const std::vector<Vector3> again = Trace(1, 4, BotSkill::Novice(), 150);
    const std::vector<Vector3> expert = Trace(1, 4, BotSkill::Expert(), 150);
    ASSERT_EQ(novice.size(), again.size());
    for (std::size_t i = 0; i < novice.size(); ++i)
        EXPECT_EQ(novice[i], again[i]) << "sample " << i;
    ASSERT_EQ(novice.size(), expert.size());
    bool differs = false;
    for (std::size_t i = 0; i < novice.size(); ++i) differs = differs || novice[i] != expert[i];
    EXPECT_TRUE(differs);
}

// With every island awake the conquered islands' depots fill while the ledger runs dry; with
// meat low the bot must empty them before it tries to buy (a purchase costs meat too), else
// Blue's people starve beside full depots. Level 5, seed 15 did so for every skill.
TEST_F(BotSkillTest, EmptiesTheDepotsWhenTheMeatRunsLow) {
    for (LevelData& l : content_.levels) l.enableDistance = 1e5f, l.disableDistance = 2e5f;
    for (const std::string& name : BotSkill::Names()) {
        HeadlessGame& game = Start(5, 15, *BotSkill::Named(name));
        int starving = 0;  // seconds in a row with no meat and a full depot underfoot
        int longest = 0;
        while (!game.ended() && game.time() < 16 * 60) {
            game.Step(60);
            LivingPlayer* hero = game.parts().joystick->_player;
            Island* island = hero ? hero->currIsland() : nullptr;
            int depots = 0;
            if (island && island->team == TeamType::Blue)
                for (const Storage* s : island->storages())
                    if (s && s->team == TeamType::Blue && s->_type == ResourceType::Meat)
                        depots += s->GetValue();
            starving = Meat(game) < 10 && depots >= 200 ? starving + 1 : 0;
            longest = std::max(longest, starving);
        }
        EXPECT_LT(longest, 60) << name << ": " << longest
                               << " s without meat beside its full depots, the bot "
                               << game.bot()->doing();
    }
}
