// The game's sound, mixed off line exactly as a scripted window run mixes it (1/60 s of
// samples a frame), on a bot game: the effects of a purchase, a stroke and a conquest are
// in the samples where their frames are, nothing clips, and sound off is silence.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/bot/HeadlessGame.h"
#include "app/desktop/audio/Mixer.h"
#include "app/desktop/audio/SoundBank.h"
#include "app/desktop/audio/SoundCues.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "economy/GlobalStorage.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "presentation/Inputer.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

// Steps a bot game without a window and, after each step, lets `SoundCues` pick effects from the
// scene, plays them in the `Mixer` and renders one frame of samples, so a place in the mix stands
// for a frame. The first test finds its moments from the game's state, independently of the cues,
// and compares the samples from there on with the bank's effect. The second runs the same loop
// with the volume at 0. The tests after it use the mixer and the cues' gain alone, without a game.
constexpr int kRate = SoundBank::kRate;
constexpr int kPerFrame = kRate / 60;
// 20 minutes of 60 seconds of 60 frames, 72,000 in all: a game without a conquest ends here and
// fails the check on `frame` instead of running on.
constexpr int kMaxFrames = 20 * 60 * 60;  // the first conquest of level 1 comes well before

// How much of the window the effect explains: the normalised correlation of the two.
float Likeness(std::span<const float> heard, const std::vector<float>& effect) {
    // Volume cancels out: an effect heard at half gain has both = 0.5E, h = 0.25E and e = E,
    // giving 0.5E / sqrt(0.25E * E) = 1. Other sounds mixed in pull the value down.
    double both = 0, h = 0, e = 0;
    const std::size_t n = std::min(heard.size(), effect.size());
    for (std::size_t i = 0; i < n; ++i) {
        both += heard[i] * effect[i];
        h += heard[i] * heard[i];
        e += effect[i] * effect[i];
    }
    // Silence on either side counts as no likeness and avoids dividing by zero.
    return h > 0 && e > 0 ? static_cast<float>(both / std::sqrt(h * e)) : 0.0f;
}

// One moment the game itself shows, found by the test from the game's state, and the
// samples mixed from its frame on.
struct Moment {
    Sound sound;
    // -1 until the moment is found; set once, so later purchases or strokes do not move it.
    long long frame = -1;
    std::vector<float> heard;
};

class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink belongs to the fixture, so `TearDown` must put the previous one back before the
        // fixture is destroyed.
        previous_ = Log::SetSink(&log_);
        content_.LoadLevels(LevelFolder());
        // A fatal failure here keeps the test body from running without levels.
        ASSERT_FALSE(content_.levels.empty());
        store_.SetInt("load", 0);
        store_.SetInt("_level", 1);
    }
    void TearDown() override { Log::SetSink(previous_); }

    CapturingLogSink log_;
    LogSink* previous_ = nullptr;
    GameContent content_;
    MemoryStore store_;
    SoundBank bank_;
};

}  // namespace

TEST_F(GameSoundTest, APurchaseAStrokeAndAConquestAreHeardAtTheirFramesAndNothingClips) {
    HeadlessGame game(content_, store_, {1, true, {}});
    Mixer mixer(bank_);
    mixer.SetEffectsVolume(1);
    mixer.SetMusic(true);
    SoundCues cues;
    // The loop addresses these by position: 0 the purchase, 1 the stroke, 2 the conquest.
    Moment moments[] = {{Sound::Buy}, {Sound::Stroke}, {Sound::Conquest}};
    std::vector<float> chunk(kPerFrame);
    float peak = 0;
    // -1 means no earlier frame to compare with, so the first reading cannot pass for a purchase.
    int gold = -1;
    int strokes = 0;
    std::vector<TeamType> teams;
    for (int frame = 1; frame <= kMaxFrames; ++frame) {
        game.Step();
        const GameSceneParts& parts = game.parts();
        // The moments, as the game's own state shows them this frame.
        const int nowGold = parts.ledger->resourses[0][1];
        // Blue's gold going down, say from 100 to 50, is taken as the purchase.
        if (moments[0].frame < 0 && gold >= 0 && nowGold < gold) moments[0].frame = frame;
        gold = nowGold;
        LivingPlayer* player = parts.joystick->_player;
        const int nowStrokes =
            player->gameObject().GetComponent<AnimationController>()->setCount("Intersect");
        // The count must have risen this frame and the target be a character; with no target or
        // another kind the cast gives null and the stroke is passed over.
        if (moments[1].frame < 0 && nowStrokes > strokes &&
            dynamic_cast<LivingCharacter*>(player->currentTarget()))
            moments[1].frame = frame;
        // Updated even when the stroke was passed over, or it would be credited to a later frame.
        strokes = nowStrokes;
        std::vector<TeamType> nowTeams;
        for (Island* island : parts.generator->level()->_generator->islands())
            nowTeams.push_back(island->team);
        // The first conquest is the first frame on which the list of island teams differs from the
        // frame before; the empty list of the first frame is not compared.
        if (moments[2].frame < 0 && !teams.empty() && nowTeams != teams) moments[2].frame = frame;
        teams = nowTeams;

        // Must come after the step and before the render, so that an effect starts in the chunk of
        // the frame that caused it.
        for (const SoundCues::Cue& cue : cues.Observe(game.scene()))
            mixer.Play(cue.sound, cue.gain);
        mixer.Render(chunk);
        for (float s : chunk) peak = std::max(peak, std::fabs(s));
        bool listening = false;
        for (Moment& m : moments) {
            // `frame` was set earlier in this same pass, so collecting begins with the moment's
            // own chunk. It ends once the whole effect's length is covered.
            if (m.frame < 0 || m.heard.size() >= bank_.Samples(m.sound).size()) continue;
            m.heard.insert(m.heard.end(), chunk.begin(), chunk.end());
            listening = true;
        }
        // Goes on after the conquest until its effect is collected in full. A purchase or stroke
        // not seen by then fails below.
        if (moments[2].frame > 0 && !listening) break;
    }
    for (const Moment& m : moments) {
        SCOPED_TRACE(SoundName(m.sound));
        ASSERT_GT(m.frame, 0) << "the game never showed it";
        // The effect explains most of what is heard from its frame on (music and other
        // effects make up the rest).
        const float there = Likeness(m.heard, bank_.Samples(m.sound));
        EXPECT_GT(there, 0.5f) << "at frame " << m.frame;
        // And at that frame, not the next.
        EXPECT_LT(
            Likeness(std::span<const float>(m.heard).subspan(kPerFrame), bank_.Samples(m.sound)),
            there - 0.1f);
    }
    EXPECT_LT(peak, 1.0f);
    // Guards the check above, which a silent mix would pass too.
    EXPECT_GT(peak, 0.05f);
}

TEST_F(GameSoundTest, SoundOffIsSilence) {
    HeadlessGame game(content_, store_, {1, true, {}});
    Mixer mixer(bank_);
    mixer.SetEffectsVolume(0);
    mixer.SetMusic(false);
    SoundCues cues;
    std::vector<float> chunk(kPerFrame);
    int heard = 0;
    // 90 seconds of game, long enough for the bot to cause effects; `heard` proves that the
    // silence is not for want of cues.
    for (int frame = 1; frame <= 90 * 60; ++frame) {
        game.Step();
        for (const SoundCues::Cue& cue : cues.Observe(game.scene())) {
            mixer.Play(cue.sound, cue.gain);
            ++heard;
        }
        mixer.Render(chunk);
        ASSERT_TRUE(std::all_of(chunk.begin(), chunk.end(), [](float s) { return s == 0; }))
            << "frame " << frame;
    }
    EXPECT_GT(heard, 10) << "the game called for effects all the same";
}

TEST(MixerTest, ABattleOfFortyIsAsLoudAsFourAndNeverClips) {
    const SoundBank bank;
    // A new mixer for each call, so no voices are left over from the previous battle.
    auto loudest = [&](int fighters) {
        Mixer mixer(bank);
        mixer.SetMusic(true);
        for (int i = 0; i < fighters; ++i) {
            mixer.Play(Sound::Stroke);
            mixer.Play(Sound::Hit);
            mixer.Play(Sound::Arrow);
            mixer.Play(Sound::CoinDepot);
            mixer.Play(Sound::Mining);
            mixer.Play(Sound::DeerFall);
            mixer.Play(Sound::Conquest);
        }
        EXPECT_LE(mixer.voiceCount(Sound::Stroke), Mixer::kVoicesPerSound);
        EXPECT_LE(mixer.voiceCount(), Mixer::kMaxVoices);
        std::vector<float> out(kRate / 2);
        mixer.Render(out);
        float peak = 0;
        for (float s : out) peak = std::max(peak, std::fabs(s));
        return peak;
    };
    const float four = loudest(Mixer::kVoicesPerSound);
    // Plays beyond the limit of voices per sound must add nothing, so 40 fighters peak where the
    // limit itself does.
    EXPECT_FLOAT_EQ(loudest(40), four);
    EXPECT_LT(four, 1.0f);
    // Below the knee, the check against 1 would say nothing about how loud mixes are held down.
    EXPECT_GT(four, Mixer::kKnee) << "loud enough to need the soft knee";
}

TEST(MixerTest, APausedMixIsSilentAndGoesOnWhereItStopped) {
    const SoundBank bank;
    Mixer straight(bank), paused(bank);
    straight.Play(Sound::Win);
    paused.Play(Sound::Win);
    std::vector<float> a(1000), b(1000);
    straight.Render(a);
    paused.SetPaused(true);
    // 1000 samples pass while paused. The equality at the end shows they used up none of the
    // effect: the next render gives what `straight` gave first.
    paused.Render(b);
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](float s) { return s == 0; }));
    paused.SetPaused(false);
    paused.Render(b);
    EXPECT_EQ(a, b);
}

TEST(SoundCuesTest, FartherIsQuieter) {
    EXPECT_EQ(SoundCues::GainAt(0), 1);
    EXPECT_EQ(SoundCues::GainAt(SoundCues::kFullGain), 1);
    // Between full gain and silence the gain falls with distance: twice the full-gain distance
    // gives half.
    EXPECT_FLOAT_EQ(SoundCues::GainAt(2 * SoundCues::kFullGain), 0.5f);
    EXPECT_EQ(SoundCues::GainAt(SoundCues::kSilent), 0);
}
