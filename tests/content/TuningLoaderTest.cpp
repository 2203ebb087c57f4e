// The tuning file: the shipped one holds the values the game has always played with and
// documents every one; bad files, bad --set values and bad level `tuning` objects are
// rejected naming the file, the JSON pointer and what was expected; and the order in which a
// level's values and the command line's go over the file's.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "content/level/LevelLoader.h"
#include "content/scene/GameLayers.h"
#include "content/tuning/TuningFields.h"
#include "content/tuning/TuningLoader.h"

namespace {

namespace fs = std::filesystem;

// The tuning folder lies beside the level folder, so both are found from the same place.
fs::path TuningFolder() { return LevelFolder().parent_path() / "tuning"; }

// Binary mode keeps the line endings as they are on disk, which the byte for byte comparison with
// the built-in copy needs. A file that cannot be opened gives an empty string, not an error.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The values the game played with while they were written in C++, copied as they stood.
GameTuning ValuesOfTheGame() {
    // A field that is not set below keeps the default its class gives it, and the shipped file is
    // compared with that default too.
    GameTuning t;
    t.prices.fighterPrice = 50;
    t.player.fullValue = 100;
    t.player.damage = 10;
    t.player.attackSpeed = 1.0f;
    t.player.attackRange = 2.5f;
    t.player.speed = 5.5f;
    t.playerMineDamage = 2;
    t.playerDeerDamage = 5;
    t.playerMiningDelay = 0.3f;
    t.leader.fullValue = 60;
    t.leader.damage = 8;
    t.leader.attackSpeed = 1.2f;
    t.leader.speed = 4.5f;
    t.leader.stoppingDistance = 0.5f;
    t.fighter.fullValue = 30;
    t.fighter.damage = 5;
    t.fighter.attackSpeed = 1.2f;
    t.fighter.speed = 4.5f;
    t.fighter.stoppingDistance = 0.5f;
    t.hunter.fullValue = 20;
    t.hunter.damage = 10;
    t.hunter.attackRange = 8;
    t.hunter.arrowFlyingTime = 0.6f;
    t.hunter.speed = 4;
    t.hunter.stoppingDistance = 0.5f;
    t.hunter.bagSize = 10;
    t.miner.fullValue = 20;
    t.miner.damage = 2;
    t.miner.attackRange = 2.5f;
    t.miner.speed = 4;
    t.miner.stoppingDistance = 0.5f;
    t.miner.bagSize = 10;
    t.charactersMultiTargeted = true;
    // The four kinds of AI share one player mask. kCharacterMask is a mask already and is assigned
    // as it stands, while kGround below is a single layer that Bit has to turn into a mask first.
    for (AIStats* ai : {&t.fighterAI, &t.leaderAI, &t.hunterAI, &t.minerAI})
        ai->playerMask = GameLayers::kCharacterMask;
    t.fighterAI.DistanceFromPlayer = 3;
    t.leaderAI.DistanceFromPlayer = 3;
    t.deerStats.mask = LayerMask::Bit(GameLayers::kGround);
    t.deerStats._respawnTime = 12;
    t.deerValue = 10;
    t.deerSpeed = 2;
    t.deerPointRadius = 5;
    t.deerCastRadius = 0.3f;
    t.deerStoppingTime = {4, 8};
    t.shipStats.delayAfterInteraction = 3;
    t.buildingStats._mask = LayerMask::Bit(GameLayers::kGround);
    t.starterGold = 100;
    t.starterMeat = 30;
    t.cameraOffset = {0, 1, -0.85f};
    t.cameraFollowEuler = {50, 0, 0};
    t.cameraDistance = {14, 19};
    t.cameraOnShipOffset = {0, -0.55f, 0};
    t.cameraOnShipDistance = 18;
    t.cameraBattleOffset = {0, 16, -14};
    t.joystickMaxMagnitude = 60;
    t.fighterPoolSize = 48;
    t.leaderPoolSize = 4;
    t.hunterPoolSize = 40;
    t.minerPoolSize = 28;
    t.deerPoolSize = 48;
    t.arrowPoolSize = 16;
    t.bloodPoolSize = 4;
    t.feedbackPoolSize = 8;
    return t;
}

// Compares field by field first, so that a difference is reported with its path, and then by hash.
// A value changed on purpose in game.json has to be changed in ValuesOfTheGame as well, and the
// program rebuilt so that the built-in copy follows.
TEST(TuningLoaderTest, TheShippedFileHoldsTheValuesTheGamePlayedWith) {
    const TuningLoader::Result r = TuningLoader::Load(TuningFolder() / "game.json");
    // Has to be an ASSERT: the lines below dereference r.tuning, which a failed load does not
    // provide.
    ASSERT_TRUE(r.ok()) << r.Message();
    const GameTuning expected = ValuesOfTheGame();
    for (const TuningField& f : TuningFields::All())
        EXPECT_EQ(TuningFields::Get(*r.tuning, f), TuningFields::Get(expected, f)) << f.path;
    EXPECT_EQ(TuningFields::Hash(*r.tuning), TuningFields::Hash(expected));
    // The copy built into the program is that file, and what a GameContent starts with.
    EXPECT_EQ(std::string(TuningLoader::ShippedText()), Read(TuningFolder() / "game.json"))
        << "rebuild: the built-in copy is older than tuning/game.json";
    const GameContent content;
    EXPECT_EQ(TuningFields::Hash(content.tuning), TuningFields::Hash(expected));
    // 50 can only have come from the shipped text, because a MarketPrices made by itself starts at
    // 40. The two numbers differ, so this line would show a GameContent that was left with the
    // class defaults.
    EXPECT_EQ(content.tuning.prices.fighterPrice, 50);
    EXPECT_EQ(MarketPrices{}.fighterPrice, 40) << "the class keeps its own default";
}

// Searches for the path as a whole table cell, such as "| `market.fighterPrice` |". The backticks
// and bars keep a path from being found inside a longer one or in running text.
TEST(TuningLoaderTest, TheReadmeGivesEveryValueItsUnitRangeAndReason) {
    const std::string readme = Read(TuningFolder() / "README.md");
    ASSERT_FALSE(readme.empty());
    for (const TuningField& f : TuningFields::All())
        EXPECT_NE(readme.find("| `" + f.path + "` |"), std::string::npos)
            << f.path << " has no row in tuning/README.md";
}

// Changes one value and then sets it back: the hash must differ in between and return to what it
// was, so it depends on the present values and not on which object holds them or what was written
// before. It is eight characters long.
TEST(TuningLoaderTest, TheHashFollowsTheValuesAlone) {
    GameTuning a = TuningLoader::Shipped(), b = TuningLoader::Shipped();
    EXPECT_EQ(TuningFields::Hash(a), TuningFields::Hash(b));
    EXPECT_EQ(TuningFields::Hash(a).size(), 8u);
    // 21 has to differ from the shipped foodValue, or the next check would compare two equal
    // tunings.
    b.hunterAI.foodValue = 21;
    EXPECT_NE(TuningFields::Hash(a), TuningFields::Hash(b));
    b.hunterAI.foodValue = a.hunterAI.foodValue;
    EXPECT_EQ(TuningFields::Hash(a), TuningFields::Hash(b));
}

// The shipped file with `path` (dotted) replaced by `json`, or removed when `json` is empty.
std::string ShippedWith(const std::string& path, const std::string& json) {
    // Works on a parsed copy, so each call starts again from the untouched shipped values.
    nlohmann::json root = nlohmann::json::parse(TuningLoader::ShippedText());
    nlohmann::json* at = &root;
    std::string rest = path;
    // Steps into one object for each dot: "ai.hunter.criticalHunger" goes into "ai", then
    // "hunter", and leaves "criticalHunger" in rest. A path without a dot leaves `at` on the root,
    // so "ai" or "pools" stands for a whole group. The [] of the JSON library adds a key that is
    // not there, so a misspelt group in a path would be created, not reported.
    for (std::size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1))
        at = &(*at)[rest.substr(0, dot)];
    if (json.empty())
        at->erase(rest);
    else
        (*at)[rest] = nlohmann::json::parse(json);
    // The keys come out sorted by name, not in the order of the shipped file, so no expected
    // problem may depend on a line or column of this text.
    return root.dump(1);
}

// Each text breaks one rule, and the first problem reported must name the file, the JSON pointer
// and what was expected. The pointer has slashes where the dotted path has dots, and an array
// element adds its index, as in /deerStats/mask/1.
TEST(TuningLoaderTest, BadFilesSayWhereAndWhatWasExpected) {
    struct Case {
        std::string text;
        std::string problem;  // the first problem's Text()
    };
    // A misspelt last key, as in "market.fighterPrise", is added beside the real one, so the
    // problem is an unknown value and not a missing one. The last four texts are written out by
    // hand: a parsed and dumped document cannot hold a key twice, an unclosed object or 1e999,
    // which is beyond the largest double. The unclosed text is 11 characters long, so the parser
    // stops at column 12.
    const std::vector<Case> cases = {
        {ShippedWith("market.fighterPrice", "\"fifty\""),
         "t.json: /market/fighterPrice: expected a whole number from 0 to 1000000, got \"fifty\""},
        {ShippedWith("market.fighterPrice", "50.5"),
         "t.json: /market/fighterPrice: expected a whole number from 0 to 1000000, got 50.5"},
        {ShippedWith("ai.hunter.criticalHunger", "1.5"),
         "t.json: /ai/hunter/criticalHunger: expected a number from 0 to 1, got 1.5"},
        {ShippedWith("player.attackSpeed", "0"),
         "t.json: /player/attackSpeed: expected a number above 0 and at most 1000000, got 0"},
        {ShippedWith("deerStats.scale", "[1, 0.5]"),
         "t.json: /deerStats/scale: expected [from, to] with from at most to, got [1,0.5]"},
        {ShippedWith("camera.offset", "[0, 1]"),
         "t.json: /camera/offset: expected [x, y, z] (three numbers), got [0,1]"},
        {ShippedWith("deerStats.mask", "[\"Ground\", \"Sky\"]"),
         "t.json: /deerStats/mask/1: expected a layer name (Ground, Shore, Deer, Mines, Ships, "
         "Troops, Leaders, Zones), got \"Sky\""},
        {ShippedWith("characters.multiTargeted", "1"),
         "t.json: /characters/multiTargeted: expected true or false, got 1"},
        {ShippedWith("market.fighterPrise", "50"),
         "t.json: /market/fighterPrise: unknown tuning value (expected one of: fighterPrice, "
         "hunterPrice, minerPrice)"},
        {ShippedWith("market.fighterPrice", ""),
         "t.json: /market/fighterPrice: missing (a tuning file gives every value; "
         "tuning/game.json has them all)"},
        {ShippedWith("ai", ""),
         "t.json: /ai: missing (a tuning file gives every value; tuning/game.json has them all)"},
        {ShippedWith("pools", "3"),
         "t.json: /pools: expected the pools values (an object of fighter, leader, hunter, "
         "miner, deer, arrow, blood, feedback), got 3"},
        {"[]",
         "t.json: /: expected tuning values (an object of player, leader, fighter, hunter, "
         "miner, characters, ai, deerStats, deer, buildingStats, treeStats, market, "
         "ledger, shipStats, camera, joystick, pools), got []"},
        {"{\"market\": {\"fighterPrice\": 1, \"fighterPrice\": 2}}",
         "t.json: /market/fighterPrice: expected each field once, got it again"},
        {"{\"market\": ", "t.json: line 1, column 12: "},
        {"{\"market\": {\"fighterPrice\": 1e999}}",
         "t.json: /market/fighterPrice: expected a finite number, got one too large to hold"},
    };
    for (const Case& c : cases) {
        const TuningLoader::Result r = TuningLoader::Parse(c.text, "t.json");
        EXPECT_FALSE(r.ok()) << c.problem;
        ASSERT_FALSE(r.problems.empty()) << c.problem;
        // Compares only as many characters as the case gives, so a case may stop early. The
        // unclosed text does so after its column, which leaves the wording of the syntax error
        // open.
        EXPECT_EQ(r.problems.front().Text().substr(0, c.problem.size()), c.problem) << r.Message();
    }
    // A group missing is said once, not once per value in it.
    EXPECT_EQ(TuningLoader::Parse(ShippedWith("ai", ""), "t.json").problems.size(), 1u);
    // A file that cannot be opened gives one problem with the path alone and no pointer, since
    // there is no document to point into.
    const TuningLoader::Result none = TuningLoader::Load("/nonexistent/tuning.json");
    ASSERT_EQ(none.problems.size(), 1u);
    EXPECT_EQ(none.problems[0].Text(), "/nonexistent/tuning.json: cannot be opened for reading");
}

// A setting goes through the same checks as a value in the file, but its problems begin with the
// "--set" label and the whole text as it was typed. A failure returns an empty optional and fills
// error.
TEST(TuningLoaderTest, SettingsOfTheCommandLineAreCheckedLikeTheFile) {
    struct Case {
        std::string text;
        std::string error;  // "" = good
    };
    // The value need not be valid JSON: Ground and everything are accepted as bare words for a
    // mask, and abc is reported as the string "abc". An unknown name lists the names of its group
    // if the group exists, as for market.fighterPrise, and the groups themselves if not, as for
    // markets. A group alone, such as market=60, is not a value.
    const std::vector<Case> cases = {
        {"market.fighterPrice=60", ""},
        {"camera.distance=[12, 20]", ""},
        {"deerStats.mask=Ground", ""},
        {"deerStats.mask=[\"Ground\",\"Deer\"]", ""},
        {"buildingStats.mask=everything", ""},
        {"characters.multiTargeted=false", ""},
        {"market.fighterPrice=abc",
         "--set market.fighterPrice=abc: expected a whole number from 0 to 1000000, got \"abc\""},
        {"market.fighterPrice=", "--set market.fighterPrice=: expected a whole number"},
        {"market.fighterPrise=60",
         "--set market.fighterPrise=60: no tuning value \"market.fighterPrise\" (expected one "
         "of: market.fighterPrice, market.hunterPrice, market.minerPrice)"},
        {"markets.fighterPrice=60",
         "--set markets.fighterPrice=60: no tuning value \"markets.fighterPrice\" (expected one "
         "of: player, leader,"},
        {"market=60", "--set market=60: no tuning value \"market\""},
        {"camera.distance=[12,-1]",
         "--set camera.distance=[12,-1]: /1: expected a number above 0 and at most 1000000, got "
         "-1"},
        {"fighterPrice", "--set fighterPrice: expected PATH=VALUE, such as market.fighterPrice=60"},
        {"=60", "--set =60: expected PATH=VALUE"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<TuningSetting> s = TuningLoader::Setting(c.text, "--set", error);
        if (c.error.empty()) {
            EXPECT_TRUE(s) << c.text << ": " << error;
            if (s) {
                // The setting keeps the text exactly as it was given, spaces and brackets
                // included.
                EXPECT_EQ(s->text, c.text);
            }
        } else {
            EXPECT_FALSE(s) << c.text;
            // As with the files, only the given start of the message is compared, so the long
            // lists of names can be cut short in the cases.
            EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
        }
    }
    std::string error;
    const auto mask = TuningLoader::Setting("deerStats.mask=[\"Ground\",\"Deer\"]", "--set", error);
    ASSERT_TRUE(mask);
    // Both layers end up in one number, the two bits joined with |. The numbers of a setting are
    // doubles whatever the kind of the field, hence the cast.
    EXPECT_EQ(mask->numbers,
              std::vector<double>{static_cast<double>(LayerMask::Bit(GameLayers::kGround) |
                                                      LayerMask::Bit(GameLayers::kDeer))});
}

// Puts the object in as the first field, right after the opening brace, and adds the comma that
// the following field needs. This works because the level file is an object with other fields and
// no "tuning" of its own; a second one would be a duplicate key.
std::string LevelWith(const std::string& tuning) {
    std::string text = Read(LevelFolder() / "01-two-isles.json");
    const std::size_t brace = text.find('{');
    return text.substr(0, brace + 1) + "\"tuning\": " + tuning + "," + text.substr(brace + 1);
}

// A level names only the values it changes, unlike the tuning file, where a missing value is a
// problem. Each value becomes one setting with a dotted path, the same form a --set gives.
TEST(TuningLoaderTest, ALevelSetsSomeValuesInItsTuningObject) {
    const LevelLoader::Result good = LevelLoader::Parse(
        LevelWith("{\"_why\": \"a poorer start\", \"market\": {\"fighterPrice\": 70}, "
                  "\"ai\": {\"hunter\": {\"foodValue\": 25}}}"),
        "levels/01.json");
    ASSERT_TRUE(good.ok()) << good.Message();
    // Two settings from three entries: "_why" is accepted as a note and yields none.
    ASSERT_EQ(good.level->tuning.size(), 2u);
    std::vector<std::string> texts;
    for (const TuningSetting& t : good.level->tuning) texts.push_back(t.text);
    // Sorted so that the check does not depend on the order in which the loader lists the
    // settings.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts,
              (std::vector<std::string>{"ai.hunter.foodValue=25", "market.fighterPrice=70"}));
    // The level as shipped has no tuning object, which gives an empty list and no problem.
    // LevelWith relies on this too.
    const LevelLoader::Result none =
        LevelLoader::Parse(Read(LevelFolder() / "01-two-isles.json"), "levels/01.json");
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.level->tuning.empty());

    struct Case {
        std::string tuning;
        std::string problem;
    };
    // The problems read as they do for the tuning file, with /tuning in front of the pointer,
    // because it starts at the root of the level file.
    const std::vector<Case> cases = {
        {"{\"market\": {\"fighterPrice\": -5}}",
         "levels/01.json: /tuning/market/fighterPrice: expected a whole number from 0 to "
         "1000000, got -5"},
        {"{\"markt\": {}}",
         "levels/01.json: /tuning/markt: unknown tuning value (expected one of: player,"},
        {"{\"market\": 50}",
         "levels/01.json: /tuning/market: expected the market values (an object of "
         "fighterPrice, hunterPrice, minerPrice), got 50"},
        {"7", "levels/01.json: /tuning: expected tuning values (an object of player,"},
    };
    for (const Case& c : cases) {
        const LevelLoader::Result r = LevelLoader::Parse(LevelWith(c.tuning), "levels/01.json");
        EXPECT_FALSE(r.ok()) << c.tuning;
        ASSERT_FALSE(r.problems.empty()) << c.tuning;
        EXPECT_EQ(r.problems.front().Text().substr(0, c.problem.size()), c.problem) << r.Message();
    }
}

// TuneFor starts from fileTuning, puts the level's settings over it and the overrides over both.
// For level 1 the fighter's price goes from 50 to 70 to 60, the miner's from 25 to 30, and the
// hunter's stays at the file's 26.
TEST(TuningLoaderTest, TheLevelsValuesGoOverTheFilesAndTheCommandLinesOverBoth) {
    GameContent content;
    content.LoadLevels(LevelFolder());
    // Level 2 is needed as the one without values of its own, and levels[0] is written to just
    // below.
    ASSERT_GE(content.levels.size(), 2u);
    std::string error;
    // The optionals are dereferenced unchecked, so these texts have to be valid settings.
    content.levels[0].tuning = {*TuningLoader::Setting("market.fighterPrice=70", "t", error),
                                *TuningLoader::Setting("market.minerPrice=30", "t", error)};
    content.overrides = {*TuningLoader::Setting("market.fighterPrice=60", "--set", error)};
    // Set in fileTuning and not in tuning, because TuneFor works tuning out anew from it on each
    // call.
    content.fileTuning.prices.hunterPrice = 26;

    content.TuneFor(1);
    EXPECT_EQ(content.tuning.prices.fighterPrice, 60) << "--set wins over the level";
    EXPECT_EQ(content.tuning.prices.minerPrice, 30) << "the level's own value";
    EXPECT_EQ(content.tuning.prices.hunterPrice, 26) << "the file's value";
    // The address is taken before the level changes and compared afterwards. TuneFor has to assign
    // into the existing object; a replaced one would leave the pointers held elsewhere dangling.
    const MarketPrices* prices = &content.tuning.prices;
    content.TuneFor(2);
    EXPECT_EQ(&content.tuning.prices, prices) << "in place: the scene keeps pointers into it";
    // Back from 30 to 25, so the values of the level before do not linger, while the override of
    // 60 holds on every level.
    EXPECT_EQ(content.tuning.prices.minerPrice, 25) << "level 2 has no values of its own";
    EXPECT_EQ(content.tuning.prices.fighterPrice, 60);
    content.TuneFor(0);
    EXPECT_EQ(content.tuning.prices.minerPrice, 30) << "below 1 is level 1, as the start-up says";
    // A number past the last level is accepted too, and level 1's miner price does not show there.
    content.TuneFor(99);
    EXPECT_EQ(content.tuning.prices.minerPrice, 25);
}

}  // namespace
