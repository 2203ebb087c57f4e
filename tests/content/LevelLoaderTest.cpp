/*
 * Feeds level texts, files and folders to the loader and checks the levels, problems and warnings
 * that come back, along with what was logged. Most tests start from one sound fixture, change a
 * single thing in its JSON, turn it back into text and parse that, so the whole path from text to
 * checked level runs. Rejections are held in a table of edits, each with the start of the message
 * it must cause. Tests on broken syntax, repeated keys, nesting and size work on the text itself,
 * because a JSON object cannot hold such faults. File and folder tests write to a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/LevelFolder.h"
#include "content/level/LevelChecks.h"
#include "content/level/LevelGeometry.h"
#include "content/level/LevelLoader.h"
#include "content/level/ParseWatch.h"
#include "host/services/Log.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Only a label: Parse is given the text, and this path goes in front of the problems it reports.
// No such file has to exist.
constexpr const char* kFile = "levels/bad.json";

// Two round islands of radius 15 at x = -40 and x = 40 on a 200 x 100 map, each with what an
// island needs; island 0 also has a mine and a building, both have ships 4 units offshore.
Json Fixture() {
    // Parsed afresh on each call, so a test can change its copy freely. Positions inside an island
    // are relative to it: the first ship is at x = -40 + 19 = -21 in the world. Being 4 units
    // offshore keeps both ships between the 3 units and 12 units that the checks allow.
    return Json::parse(R"({
      "name": "Fixture",
      "fullMap": [200, 100],
      "islands": [
        {
          "position": [-40, 0],
          "ground": {"shape": "circle", "radius": 15},
          "market": {"position": [0, -6]},
          "depots": [{"kind": "meat", "position": [-6, 2]}, {"kind": "gold", "position": [6, 2]}],
          "mines": [{"position": [0, 8]}],
          "column": {"position": [0, 0]},
          "buildings": [{"position": [-7, -6], "size": [3, 3, 3]}],
          "ship": {"position": [19, 0], "heading": 90}
        },
        {
          "position": [40, 0],
          "ground": {"shape": "circle", "radius": 15},
          "market": {"position": [0, 6]},
          "depots": [{"kind": "meat", "position": [6, -2]}],
          "column": {"position": [0, 0]},
          "ship": {"position": [-19, 0], "heading": 270}
        }
      ]
    })");
}

// Whether one of the problems' full text starts with `start`.
bool HasProblem(const LevelLoader::Result& r, const std::string& start) {
    // Searching backwards from index 0 can match only at the very start, so this is a prefix test.
    // It lets a table entry leave out the end of a long message. Other problems beside the wanted
    // one do no harm.
    return std::any_of(r.problems.begin(), r.problems.end(),
                       [&](const LevelProblem& p) { return p.Text().rfind(start, 0) == 0; });
}

class LevelLoaderTest : public ::testing::Test {
protected:
    // Captures the log because the loader reports its problems there as well as in its result. The
    // earlier sink is put back in TearDown, before this fixture and its log are destroyed.
    void SetUp() override { previous_ = Log::SetSink(&log); }
    void TearDown() override { Log::SetSink(previous_); }

    CapturingLogSink log;

private:
    LogSink* previous_ = nullptr;
};

// ---- the game's own levels ---------------------------------------------------------------

TEST_F(LevelLoaderTest, EveryLevelInTheFolderLoadsInNameOrder) {
    const LevelLoader::List list = LevelLoader::LoadFolder(LevelFolder());
    // Fatal, since the checks below take the first file name and would have nothing to look at in
    // an empty list.
    ASSERT_TRUE(list.ok()) << list.Message();
    ASSERT_GE(list.levels.size(), 5u);
    EXPECT_EQ(log.Count(LogSink::Level::Error), 0);

    std::vector<std::string> files;
    std::set<std::size_t> islandCounts;
    int withShip = 0, withoutShip = 0, buildings = 0;
    for (const LevelData& level : list.levels) {
        // The bare name is kept, without the folder, so that the number at its front can be
        // checked and the order does not depend on where the folder is.
        files.push_back(fs::path(level.file).filename().string());
        islandCounts.insert(level.islands.size());
        for (const LevelData::Island& island : level.islands) {
            (island.ship ? withShip : withoutShip) += 1;
            buildings += static_cast<int>(island.buildings.size());
            // The loader does not need this: it is a demand on the game's own levels.
            EXPECT_FALSE(island.depots.empty()) << level.file << ": " << island.name;
        }
    }
    // Names are compared as text, which is why the files carry two-digit numbers: "10-" would sort
    // before "2-" but comes after "02-".
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
    EXPECT_EQ(files.front().substr(0, 3), "01-");
    // The set must match exactly, so levels with 2, 3 and 4 islands must all be there and one with
    // a single island, which the loader would take, must not.
    EXPECT_EQ(islandCounts, (std::set<std::size_t>{2, 3, 4}));
    // The start is drawn at random, so every island needs a ship to leave it by; a shipless
    // one is a warning (checked with a fixture below), which none of the levels has.
    EXPECT_GT(withShip, 0);
    EXPECT_EQ(withoutShip, 0);
    EXPECT_GT(buildings, 10);
    // A file may leave the par out and still load with 0, so the loader does not catch a game
    // level without one. This does.
    for (const LevelData& level : list.levels) EXPECT_GT(level.par, 0) << level.file << ": a par";
    EXPECT_TRUE(list.warnings.empty());
    EXPECT_EQ(log.Count(LogSink::Level::Warning), 0);
}

// ---- what a file gets when it leaves things out ------------------------------------------

TEST_F(LevelLoaderTest, FixtureLoadsWithItsDefaultsFilledIn) {
    const LevelLoader::Result r = LevelLoader::Parse(Fixture().dump(), kFile);
    // Fatal, because the level is an optional that the next line dereferences.
    ASSERT_TRUE(r.ok()) << r.Message();
    const LevelData& level = *r.level;
    EXPECT_EQ(level.file, kFile);
    EXPECT_EQ(level.name, "Fixture");
    EXPECT_EQ(level.fullMap, Vector2(200, 100));
    EXPECT_EQ(level.enableDistance, 40);
    EXPECT_EQ(level.disableDistance, 60);
    EXPECT_EQ(level.par, 0) << "no par: a win earns no stars";
    ASSERT_EQ(level.islands.size(), 2u);

    const LevelData::Island& a = level.islands[0];
    // Unnamed islands and buildings are named after their place in the list, counted from 0. The
    // same names appear in problem messages.
    EXPECT_EQ(a.name, "Island 0");
    EXPECT_EQ(a.position, Vector3(-40, 0, 0));
    EXPECT_EQ(a.ground.shape, LevelData::Ground::Shape::Circle);
    EXPECT_EQ(a.ground.height, 1);
    // Things on land stand on the ground's top, in the island's own space.
    EXPECT_EQ(a.market.position, Vector3(0, 1, -6));
    EXPECT_EQ(a.market.size, Vector3(4, 3, 3));
    ASSERT_EQ(a.depots.size(), 2u);
    EXPECT_EQ(a.depots[0].kind, ResourceType::Meat);
    EXPECT_EQ(a.depots[1].kind, ResourceType::Gold);
    EXPECT_EQ(a.depots[1].position, Vector3(6, 1, 2));
    EXPECT_EQ(a.depots[0].stacks, 2);
    EXPECT_EQ(a.depots[0].radius, 1);
    EXPECT_EQ(a.mines[0].radius, 1);
    EXPECT_EQ(a.column.radius, 0.5f);
    EXPECT_EQ(a.buildings[0].name, "Building 0");
    EXPECT_EQ(a.buildings[0].position, Vector3(-7, 1, -6));
    ASSERT_TRUE(a.ship);
    EXPECT_EQ(a.ship->position, Vector3(19, 0, 0));  // at sea level
    EXPECT_EQ(a.ship->heading, 90);
    EXPECT_EQ(a.deer.centre, Vector3(0, 1, 0));
    EXPECT_EQ(a.deer.radius, 8);
    // The maximum is exclusive: 15 means that at most 14 fighters are drawn. The limits on
    // hunters, miners and deer are worked out from that 14.
    EXPECT_EQ(a.minMaxFighterCount, Vector2Int(6, 15));
    EXPECT_EQ(a.hunterPercent, 0.8f);
    EXPECT_EQ(a.minerPercent, 0.5f);
    // Despite the name this is a factor per fighter and may be above 1, unlike the shares of
    // hunters and miners.
    EXPECT_EQ(a.deerPercent, 1.2f);
    // A round island's zone is the circle 6 units round its shore.
    EXPECT_EQ(a.landingZone.shape, LevelData::LandingZone::Shape::Circle);
    // The shore at 15 plus the default margin of 6. The zone is fitted to the outline, so it is
    // not compared exactly.
    EXPECT_NEAR(a.landingZone.radius, 21, 1e-3);
    EXPECT_EQ(a.landingZone.height, 6);
    EXPECT_TRUE(r.warnings.empty());
}

TEST_F(LevelLoaderTest, RivalsAreOffUnlessSetAndTheirTuningTakesTheLevelsValues) {
    EXPECT_FALSE(LevelLoader::Parse(Fixture().dump(), kFile).level->rivals);
    Json j = Fixture();
    // An explicit false means the same as leaving the field out.
    j["rivals"] = false;
    EXPECT_FALSE(LevelLoader::Parse(j.dump(), kFile).level->rivals);
    j["rivals"] = true;
    const LevelLoader::Result on = LevelLoader::Parse(j.dump(), kFile);
    ASSERT_TRUE(on.ok()) << on.Message();
    ASSERT_TRUE(on.level->rivals);
    // Plain true turns the rivals on with the values of a default RivalStats, so a change to those
    // defaults does not break this test.
    EXPECT_EQ(on.level->rivals->attackMargin, RivalStats{}.attackMargin);
    // An object turns them on and replaces just the fields it names. The underscore key shows that
    // notes are skipped in here as well.
    j["rivals"] = {{"attackMargin", 7}, {"gracePeriod", 30}, {"_why", "short fuse"}};
    const LevelLoader::Result tuned = LevelLoader::Parse(j.dump(), kFile);
    ASSERT_TRUE(tuned.ok()) << tuned.Message();
    EXPECT_EQ(tuned.level->rivals->attackMargin, 7);
    EXPECT_EQ(tuned.level->rivals->gracePeriod, 30);
    // A field the object does not name keeps its default.
    EXPECT_EQ(tuned.level->rivals->reserve, RivalStats{}.reserve);
}

TEST_F(LevelLoaderTest, NameDefaultsToTheFileNameAndNotesAreSkipped) {
    Json j = Fixture();
    j.erase("name");
    j["_note"] = "for the designer";
    // A note may hold any JSON value, and its inside is not checked for unknown fields.
    j["islands"][0]["_why"] = {{"anything", 1}};
    const LevelLoader::Result r = LevelLoader::Parse(j.dump(), "levels/07-narrows.json");
    ASSERT_TRUE(r.ok()) << r.Message();
    // The name is taken from the path given to Parse, without folder and extension.
    EXPECT_EQ(r.level->name, "07-narrows");
}

TEST_F(LevelLoaderTest, LandingZoneIsFittedToTheShape) {
    struct Case {
        const char* ground;
        Vector2 ship;  // 4 units off the shore
        LevelData::LandingZone::Shape shape;
    };
    // Each ship is 4 units off: 14 + 4 = 18 for the circle and 6 + 4 = 10 for the rectangle. The
    // ellipse's short axis ends at 7, so its ship is 11 along (0.5, 0.866), which is (5.5, 9.526).
    const Case cases[] = {
        {R"({"shape": "circle", "radius": 14})", {0, 18}, LevelData::LandingZone::Shape::Circle},
        // Its short axis points along (sin 30, cos 30).
        {R"({"shape": "ellipse", "radii": [15, 7], "heading": 30})",
         {5.5f, 9.526f},
         LevelData::LandingZone::Shape::Stadium},
        {R"({"shape": "polygon", "points": [[-15, -6], [15, -6], [15, 6], [-15, 6]]})",
         {0, 10},
         LevelData::LandingZone::Shape::Box},
    };
    for (const Case& c : cases) {
        Json j = Fixture();
        j["islands"][0]["ground"] = Json::parse(c.ground);
        // The fixture's layout is made for a circle of 15 and would not fit the narrower shapes.
        // Its market at z = -6, 3 deep, reaches z = -7.5, past the rectangle's edge at -6.
        // Everything is therefore moved close to the middle and the building is dropped.
        j["islands"][0]["buildings"] = Json::array();
        j["islands"][0]["market"]["position"] = {0, -3};
        j["islands"][0]["mines"][0]["position"] = {-3, 3};
        j["islands"][0]["depots"][0]["position"] = {-8, 0};
        j["islands"][0]["depots"][1]["position"] = {8, 0};
        j["islands"][0]["ship"]["position"] = {c.ship.x, c.ship.y};
        const LevelLoader::Result r = LevelLoader::Parse(j.dump(), kFile);
        ASSERT_TRUE(r.ok()) << c.ground << "\n" << r.Message();
        const LevelData::Island& island = r.level->islands[0];
        EXPECT_EQ(island.landingZone.shape, c.shape) << c.ground;
        const std::vector<Vector2> shore = LevelGeometry::Outline(island.ground);
        // No point within 6 units of the shore may be outside the zone. The 0.01 allows for
        // rounding in the fit.
        EXPECT_FALSE(LevelGeometry::Uncovered(island.landingZone, shore, 6 - 0.01f)) << c.ground;
        // The zone may not be much looser than it has to be. A box 6 units out from a rectangle
        // has its corners 6 x 1.414 = 8.49 from the shore, so a limit of 6 would reject a perfect
        // fit while 9 lets it pass.
        EXPECT_LE(LevelGeometry::Reach(island.landingZone, shore), 6 * 1.5f) << c.ground;
    }
}

// ---- rejected files ----------------------------------------------------------------------

struct Rejection {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    // Gets a fresh fixture and edits it in place, so entries cannot affect one another.
    std::function<void(Json&)> change;
    const char* message;  // the start of one problem's full text, file and pointer included
};

// The copies are identical and stand in the same spot. That is enough for testing counts.
Json Copies(const Json& island, int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back(island);
    return out;
}

// An entry should break one rule and keep to the others where it can, so that its message can come
// from no other cause. The numbers in the messages follow from the fixture: shores at 15, zones at
// 21, islands at x = -40 and x = 40.
const Rejection kRejections[] = {
    {"ParNotAboveZero", [](Json& j) { j["par"] = 0; },
     R"(levels/bad.json: /par: expected a number above 0, got 0)"},
    {"UnknownDepotKind", [](Json& j) { j["islands"][1]["depots"][0]["kind"] = "fish"; },
     R"(levels/bad.json: /islands/1/depots/0/kind: expected "meat" or "gold", got "fish")"},
    {"DepotKindNotText", [](Json& j) { j["islands"][1]["depots"][0]["kind"] = 3; },
     R"(levels/bad.json: /islands/1/depots/0/kind: expected "meat" or "gold", got 3)"},
    {"FiveIslands", [](Json& j) { j["islands"] = Copies(j["islands"][0], 5); },
     "levels/bad.json: /islands: expected 1 to 4 islands (one per team), got 5"},
    {"NoIslands", [](Json& j) { j["islands"] = Json::array(); },
     "levels/bad.json: /islands: expected 1 to 4 islands (one per team), got 0"},
    {"IslandsNotAList", [](Json& j) { j["islands"] = Json::object(); },
     "levels/bad.json: /islands: expected a list of islands, got {}"},
    {"IslandsMissing", [](Json& j) { j.erase("islands"); },
     "levels/bad.json: /islands: missing (the level's islands, 1 to 4)"},
    {"DepotOutsideItsIsland",
     [](Json& j) {
         // 20 from the centre of an island of radius 15 leaves 5 units of sea in between.
         j["islands"][0]["depots"][1]["position"] = {20, 0};
     },
     "levels/bad.json: /islands/0/depots/1/position: expected a position on the island's "
     "ground, got (20, 0), 5 units off its shore"},
    {"DepotFootprintOverTheShore",
     [](Json& j) {
         // The centre is on land, so the position itself passes. With its radius of 1 the depot
         // reaches 15.5, half a unit too far.
         j["islands"][0]["depots"][1]["position"] = {14.5, 0};
     },
     "levels/bad.json: /islands/0/depots/1/position: expected the whole footprint (radius 1) "
     "on the island's ground, but it reaches 0.5 units past the shore"},
    {"MarketMissing", [](Json& j) { j["islands"][0].erase("market"); },
     "levels/bad.json: /islands/0/market: missing (every island needs a market)"},
    {"ColumnMissing", [](Json& j) { j["islands"][1].erase("column"); },
     "levels/bad.json: /islands/1/column: missing (every island needs a column)"},
    {"MarketOffTheGround",
     [](Json& j) {
         // The market is 4 wide and 3 deep, so its far corners are at (2, 15.5) and (-2, 15.5),
         // about 15.63 from the centre and just past the shore. The near corners are still on
         // land.
         j["islands"][1]["market"]["position"] = {0, 14};
     },
     "levels/bad.json: /islands/1/market/position: expected the whole footprint on the "
     "island's ground, but its corner"},
    {"ShipOnItsOwnLand",
     [](Json& j) {
         j["islands"][0]["ship"]["position"] = {5, 0};
     },
     "levels/bad.json: /islands/0/ship/position: expected a position at sea, but it lies on "
     "its own island's ground"},
    {"ShipOnAnotherIsland",
     [](Json& j) {
         // -40 + 80 = 40 in the world, the very centre of island 1.
         j["islands"][0]["ship"]["position"] = {80, 0};
     },
     R"(levels/bad.json: /islands/0/ship/position: expected a position at sea, but it lies on island 1 ("Island 1")'s ground)"},
    {"ShipHuggingTheShore",
     [](Json& j) {
         // At sea, but 16 - 15 = 1 unit off is too close.
         j["islands"][0]["ship"]["position"] = {16, 0};
     },
     "levels/bad.json: /islands/0/ship/position: expected at least 3 units off its own "
     "island's shore, got 1"},
    {"ShipOutsideTheMap",
     [](Json& j) {
         // -40 - 62 = -102 in the world. The map ends at -100, and the margin of 3 brings the
         // limit in to 97.
         j["islands"][0]["ship"]["position"] = {-62, 0};
     },
     "levels/bad.json: /islands/0/ship/position: expected at sea inside the map, at least 3 "
     "units from its edge (x within ±97, z within ±47), got (-102, 0) in the world"},
    {"ShipTooFarOut",
     [](Json& j) {
         // 30 - 15 = 15 units off its shore, beyond the 12 that boarding reaches.
         j["islands"][0]["ship"]["position"] = {30, 0};
     },
     "levels/bad.json: /islands/0/ship/position: expected within 12 units of its island's "
     "shore (boarding reaches no further), got 15"},
    {"ShipNearerAnotherIslandsCentre",
     [](Json& j) {
         // The ship is at x = -14 in the world: 26 from its own centre, but 24 from island 1's,
         // now at x = 10. It is 11 off its own shore, within the 12 allowed, so the distance rule
         // stays out of it.
         j["islands"][0]["ship"]["position"] = {26, 0};
         j["islands"][1]["position"] = {10, 0};
         // The smaller radius keeps island 1's land from x = 0 to x = 20, clear of the ship and of
         // island 0's landing zone.
         j["islands"][1]["ground"]["radius"] = 10;
     },
     R"(levels/bad.json: /islands/0/ship/position: expected nearer its own island's centre than any other (a ship boards from the island nearest to it), but island 1 ("Island 1")'s centre is nearer)"},
    {"MapWithoutSize",
     [](Json& j) {
         // One side of 0 is enough to reject the pair, and so is a negative one in the next case.
         j["fullMap"] = {0, 100};
     },
     "levels/bad.json: /fullMap: expected two sizes above 0 and at most 2000 ([x, z]), got "
     "[0,100]"},
    {"MapNegative",
     [](Json& j) {
         j["fullMap"] = {200, -100};
     },
     "levels/bad.json: /fullMap: expected two sizes above 0 and at most 2000 ([x, z]), got "
     "[200,-100]"},
    // The sea is cut into cells and the ships' mesh built over all of it.
    {"MapTooLarge",
     [](Json& j) {
         // One above the limit, with the other side in order, so both sides must be checked.
         j["fullMap"] = {200, 2001};
     },
     "levels/bad.json: /fullMap: expected two sizes above 0 and at most 2000 ([x, z]), got "
     "[200,2001]"},
    // Fitting a landing zone round these would scan for ever (or for seconds): the map is
    // checked first.
    {"IslandFarLargerThanTheMap", [](Json& j) { j["islands"][0]["ground"]["radius"] = 20000; },
     "levels/bad.json: /islands/0/ground: expected inside the map (x within ±100, z within "
     "±50), but the shore reaches (19960, 0)"},
    {"IslandThousandsAcross", [](Json& j) { j["islands"][0]["ground"]["radius"] = 2000; },
     "levels/bad.json: /islands/0/ground: expected inside the map (x within ±100, z within "
     "±50), but the shore reaches (1960, 0)"},
    {"EllipseABillionLong",
     [](Json& j) {
         // The first radius would fit the map. The second is the huge one, so the check must look
         // at the whole outline and not just its width.
         j["islands"][0]["ground"] = Json::parse(R"({"shape": "ellipse", "radii": [28, 1e9]})");
     },
     "levels/bad.json: /islands/0/ground: expected inside the map (x within ±100, z within "
     "±50), but the shore reaches"},
    {"LandingZoneABillionAcross",
     [](Json& j) {
         // Here the ground is sound and the given zone is the huge part, so measuring its reach
         // must also end quickly.
         j["islands"][0]["landingZone"] = Json::parse(R"({"shape": "circle", "radius": 1e9})");
     },
     "levels/bad.json: /islands/0/landingZone: expected no part further than 12 units from the "
     "shore (a landing looks for ground no further), but it reaches"},
    // What play holds: the counts a resumed game takes at most.
    {"FightersByTheMillion",
     [](Json& j) {
         // Equal minimum and maximum are no fault in themselves. The size is what is reported.
         j["islands"][1]["minMaxFighterCount"] = {1000000, 1000000};
     },
     "levels/bad.json: /islands/1/minMaxFighterCount: expected at most 120 fighters an island "
     "(a maximum of at most 121, which is never drawn), got [1000000, 1000000]"},
    {"FightersJustOverTheLimit",
     [](Json& j) {
         // With 122 never drawn, up to 121 fighters remain, one more than allowed.
         j["islands"][1]["minMaxFighterCount"] = {10, 122};
     },
     "levels/bad.json: /islands/1/minMaxFighterCount: expected at most 120 fighters an island"},
    {"HuntersOverTheLimit",
     [](Json& j) {
         // A maximum of 121 gives 120 fighters, exactly the limit, so the fighter check passes.
         // The default share then makes 0.8 x 120 = 96 hunters.
         j["islands"][1]["minMaxFighterCount"] = {10, 121};
     },
     "levels/bad.json: /islands/1/hunterPercent: expected at most 50 hunters an island, but 0.8 "
     "per fighter of up to 120 fighters (minMaxFighterCount) makes up to 96"},
    {"DeerByTheMillion", [](Json& j) { j["islands"][0]["deerPercent"] = 1e6; },
     "levels/bad.json: /islands/0/deerPercent: expected at most 50 deer an island, but 1000000 "
     "per fighter of up to 14 fighters (minMaxFighterCount) makes up to 14000000"},
    {"DeerBeyondCounting", [](Json& j) { j["islands"][0]["deerPercent"] = 1e30; },
     "levels/bad.json: /islands/0/deerPercent: expected at most 50 deer an island, but"},
    {"MinersOverTheLimit",
     [](Json& j) {
         // Up to 110 fighters are drawn, and the default 0.5 makes 55 miners.
         j["islands"][0]["minMaxFighterCount"] = {110, 111};
         // 0.4 x 110 = 44 hunters, below the limit of 50, so the miners' problem does not depend
         // on the hunters'.
         j["islands"][0]["hunterPercent"] = 0.4;
     },
     "levels/bad.json: /islands/0/minerPercent: expected at most 50 miners an island, but 0.5 "
     "per fighter of up to 110 fighters (minMaxFighterCount) makes up to 55"},
    // Lists have limits, so that a file's size cannot make its checks slow.
    {"MinesByTheThousand",
     [](Json& j) { j["islands"][0]["mines"] = Copies(j["islands"][0]["mines"][0], 1000); },
     "levels/bad.json: /islands/0/mines: expected at most 32 mines an island, got 1000"},
    {"OneBuildingTooMany",
     [](Json& j) { j["islands"][0]["buildings"] = Copies(j["islands"][0]["buildings"][0], 33); },
     "levels/bad.json: /islands/0/buildings: expected at most 32 buildings an island, got 33"},
    {"IslandOffTheMap",
     [](Json& j) {
         // 90 + 15 = 105: the centre is on the map, but the shore is not.
         j["islands"][1]["position"] = {90, 0};
     },
     "levels/bad.json: /islands/1/ground: expected inside the map (x within ±100, z within "
     "±50), but the shore reaches (105, 0)"},
    {"EnableNotBelowDisable", [](Json& j) { j["enableDistance"] = 60; },
     "levels/bad.json: /enableDistance: expected less than disableDistance (60), got 60"},
    {"RivalsNeitherSwitchNorTuning", [](Json& j) { j["rivals"] = 1; },
     "levels/bad.json: /rivals: expected the rivals' tuning (or true / false) (an object), got 1"},
    {"RivalsTuningMisspelt",
     [](Json& j) {
         // In nlohmann's lists, pairs that begin with a text make an object, so this is {"grace":
         // 10}. A flat list such as {20, 0} makes an array.
         j["rivals"] = {{"grace", 10}};
     },
     "levels/bad.json: /rivals/grace: unknown field of the rivals' tuning"},
    {"RivalsMarginNotWhole",
     [](Json& j) {
         // A number of the right sign but not whole, which must be refused and not rounded.
         j["rivals"] = {{"attackMargin", 2.5}};
     },
     "levels/bad.json: /rivals/attackMargin: expected a whole number, got 2.5"},
    {"RivalsFeudNotASwitch",
     [](Json& j) {
         j["rivals"] = {{"feud", "yes"}};
     },
     "levels/bad.json: /rivals/feud: expected true or false, got \"yes\""},
    {"RivalsGraceNegative",
     [](Json& j) {
         // 0 would be accepted here, unlike in fields that ask for a number above 0.
         j["rivals"] = {{"gracePeriod", -1}};
     },
     "levels/bad.json: /rivals/gracePeriod: expected a number of 0 or more, got -1"},
    {"DistanceNotPositive", [](Json& j) { j["disableDistance"] = -5; },
     "levels/bad.json: /disableDistance: expected a number above 0, got -5"},
    {"FighterRangeUpsideDown",
     [](Json& j) {
         // Both numbers are allowed by themselves. Their order is wrong.
         j["islands"][1]["minMaxFighterCount"] = {9, 6};
     },
     "levels/bad.json: /islands/1/minMaxFighterCount: expected the minimum (9) not above the "
     "maximum (6)"},
    {"FighterRangeWithoutLeader",
     [](Json& j) {
         j["islands"][1]["minMaxFighterCount"] = {0, 6};
     },
     "levels/bad.json: /islands/1/minMaxFighterCount: expected a minimum of at least 1 (the "
     "island's leader), got 0"},
    {"HunterShareAboveOne", [](Json& j) { j["islands"][0]["hunterPercent"] = 1.5; },
     "levels/bad.json: /islands/0/hunterPercent: expected a number from 0 to 1, got 1.5"},
    {"MinerShareBelowZero", [](Json& j) { j["islands"][1]["minerPercent"] = -0.25; },
     "levels/bad.json: /islands/1/minerPercent: expected a number from 0 to 1, got -0.25"},
    {"DeerShareNegative", [](Json& j) { j["islands"][1]["deerPercent"] = -1; },
     "levels/bad.json: /islands/1/deerPercent: expected a number of 0 or more, got -1"},
    {"UnknownField",
     [](Json& j) {
         // The proper position is still there, so nothing is missing. The misspelt key alone must
         // be enough to reject the file, or a typing error would pass unnoticed.
         j["islands"][0]["market"]["postion"] = {0, 0};
     },
     "levels/bad.json: /islands/0/market/postion: unknown field of a market (expected one of: "
     "position, heading, size)"},
    // A key's "/" and "~" are written "~1" and "~0", as a JSON pointer writes them.
    {"UnknownFieldWithASlash", [](Json& j) { j["islands"][0]["market"]["size/2~"] = 1; },
     "levels/bad.json: /islands/0/market/size~12~0: unknown field of a market"},
    {"PositionMissing", [](Json& j) { j["islands"][0].erase("position"); },
     "levels/bad.json: /islands/0/position: missing (where the island stands [x, z])"},
    {"PositionNotAPair", [](Json& j) { j["islands"][0]["position"] = {1}; },
     "levels/bad.json: /islands/0/position: expected a position [x, z], got [1]"},
    {"CoordinateNotANumber",
     [](Json& j) {
         // Still an array and not an object, because its items are not pairs. It has the right
         // length, so the type of the items is what fails.
         j["islands"][0]["position"] = {"west", 0};
     },
     R"(levels/bad.json: /islands/0/position: expected a position [x, z], got ["west",0])"},
    {"NoStacks", [](Json& j) { j["islands"][0]["depots"][0]["stacks"] = 0; },
     "levels/bad.json: /islands/0/depots/0/stacks: expected a whole number from 1 to 16, got 0"},
    {"HalfAStack", [](Json& j) { j["islands"][0]["depots"][0]["stacks"] = 2.5; },
     "levels/bad.json: /islands/0/depots/0/stacks: expected a whole number, got 2.5"},
    {"UnknownGroundShape", [](Json& j) { j["islands"][0]["ground"]["shape"] = "square"; },
     R"(levels/bad.json: /islands/0/ground/shape: expected "circle", "ellipse" or "polygon", got "square")"},
    {"CircleGivenPoints",
     [](Json& j) { j["islands"][0]["ground"]["points"] = Json::parse("[[0, 0]]"); },
     R"(levels/bad.json: /islands/0/ground/points: not used by a circle (it takes "radius"))"},
    {"GroundUnderTheSea", [](Json& j) { j["islands"][0]["ground"]["height"] = 0; },
     "levels/bad.json: /islands/0/ground/height: expected a number above 0, got 0"},
    {"SelfCrossingOutline",
     [](Json& j) {
         // The outline is a bow tie whose first and third edges cross at (0, 0).
         j["islands"][0]["ground"] = Json::parse(
             R"({"shape": "polygon", "points": [[-10,-10],[10,10],[10,-10],[-10,10]]})");
     },
     "levels/bad.json: /islands/0/ground/points: expected the outline of one piece of land, but "
     "the edge from corner 0 and the edge from corner 2 cross"},
    {"TwoCornerOutline",
     [](Json& j) {
         j["islands"][0]["ground"] =
             Json::parse(R"({"shape": "polygon", "points": [[0,0],[1,1]]})");
     },
     "levels/bad.json: /islands/0/ground/points: expected 3 to 256 corners [[x, z], ...], got "
     "[[0,0],[1,1]]"},
    {"MineInsideABuilding",
     [](Json& j) {
         // The same point as building 0's centre.
         j["islands"][0]["mines"][0]["position"] = {-7, -6};
     },
     R"(levels/bad.json: /islands/0/mines/0/position: expected clear of building 0 ("Building 0"), but it stands inside it)"},
    {"BuildingOffTheGround",
     [](Json& j) {
         // The building is 3 wide, so from x = -14 its corners reach x = -15.5, past the shore at
         // -15.
         j["islands"][0]["buildings"][0]["position"] = {-14, 0};
     },
     "levels/bad.json: /islands/0/buildings/0/position: expected the whole footprint on the "
     "island's ground, but its corner"},
    {"BuildingWithoutSize", [](Json& j) { j["islands"][0]["buildings"][0].erase("size"); },
     "levels/bad.json: /islands/0/buildings/0/size: missing (the building's size [x, y, z])"},
    {"BuildingSizeNotATriple",
     [](Json& j) {
         j["islands"][0]["buildings"][0]["size"] = {3, 3};
     },
     "levels/bad.json: /islands/0/buildings/0/size: expected a size [x, y, z], got [3,3]"},
    {"FlatMarket",
     [](Json& j) {
         // Only the height is 0. A market without height is refused although its footprint is
         // sound.
         j["islands"][0]["market"]["size"] = {4, 0, 3};
     },
     "levels/bad.json: /islands/0/market/size: expected three sizes above 0, got [4,0,3]"},
    {"IslandNameNotText", [](Json& j) { j["islands"][1]["name"] = 7; },
     "levels/bad.json: /islands/1/name: expected a text, got 7"},
    {"IslandsOverlap",
     [](Json& j) {
         // The centres are 20 apart, less than the two radii together, 30.
         j["islands"][1]["position"] = {-20, 0};
     },
     R"(levels/bad.json: /islands/1/ground: expected clear of island 0 ("Island 0")'s ground, but they overlap)"},
    {"LandingZoneHugsTheShore",
     [](Json& j) {
         // 16 - 15 = 1 unit past the shore, where at least 3 are wanted.
         j["islands"][0]["landingZone"] = Json::parse(R"({"shape": "circle", "radius": 16})");
     },
     "levels/bad.json: /islands/0/landingZone: expected to reach at least 3 units past the "
     "shore all round, but it leaves out"},
    {"LandingZoneReachesTooFar",
     [](Json& j) {
         // 30 - 15 = 15 units past the shore, more than the 12 allowed.
         j["islands"][0]["landingZone"] = Json::parse(R"({"shape": "circle", "radius": 30})");
     },
     "levels/bad.json: /islands/0/landingZone: expected no part further than 12 units from the "
     "shore (a landing looks for ground no further), but it reaches 15"},
    {"LandingZoneMarginTooSmall",
     [](Json& j) { j["islands"][1]["landingZone"] = Json::parse(R"({"margin": 1})"); },
     "levels/bad.json: /islands/1/landingZone: expected to reach at least 3 units past the "
     "shore all round, but it leaves out"},
    {"LandingZoneMixesShapes",
     [](Json& j) {
         // The size would be valid for another shape. A circle has no use for it, and that is
         // reported so that the field is not ignored in silence.
         j["islands"][1]["landingZone"] =
             Json::parse(R"({"shape": "circle", "radius": 20, "size": [3, 3]})");
     },
     R"(levels/bad.json: /islands/1/landingZone/size: not used by a circle (it takes "center" and "radius"))"},
    {"LandingZonesOverlap",
     [](Json& j) {
         // The centres are 40 apart. The grounds need 15 + 15 = 30 and stay clear, but the fitted
         // zones need 21 + 21 = 42, so they overlap by 2.
         j["islands"][1]["position"] = {0, 0};
     },
     R"(levels/bad.json: /islands/1/landingZone: expected clear of island 0 ("Island 0")'s landing zone, but they overlap)"},
};

// Takes the log capture from LevelLoaderTest and adds the table entry as the parameter, so each
// entry runs as a test with a log of its own.
class LevelRejectionTest : public LevelLoaderTest,
                           public ::testing::WithParamInterface<Rejection> {};

TEST_P(LevelRejectionTest, NamesTheFileThePointerAndWhatWasExpected) {
    const Rejection& c = GetParam();
    Json j = Fixture();
    c.change(j);
    // Indented text is parsed here where other tests use the compact form. The problems name a
    // JSON pointer, so the layout does not change them.
    const LevelLoader::Result r = LevelLoader::Parse(j.dump(2), kFile);
    EXPECT_FALSE(r.ok());
    // A rejected file yields no level at all, not even its sound parts.
    EXPECT_FALSE(r.level);
    EXPECT_TRUE(HasProblem(r, c.message)) << "wanted: " << c.message << "\ngot:\n" << r.Message();
    // Every problem is logged as an error, once.
    EXPECT_EQ(log.Count(LogSink::Level::Error), static_cast<int>(r.problems.size()));
}

// Names the tests after the entries, so that a failure shows the broken rule and not just an
// index.
INSTANTIATE_TEST_SUITE_P(Level, LevelRejectionTest, ::testing::ValuesIn(kRejections),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts that are not a JSON document the fixture could be turned into.
struct TextRejection {
    const char* name;
    // Finished text instead of an edit: a JSON object cannot hold a syntax error or the same key
    // twice.
    std::string text;
    const char* message;
};

std::string WithRadius(const char* radius) {
    // With an indent, dump writes a space after the colon, and the text searched for relies on
    // that.
    std::string text = Fixture().dump(2);
    const std::string from = "\"radius\": 15";
    // Keys are written in alphabetical order, so the first match is the ground of island 0, which
    // the expected pointers name. Were there no match, replace would throw and the test would
    // fail.
    text.replace(text.find(from), from.size(), std::string("\"radius\": ") + radius);
    return text;
}

TEST_F(LevelLoaderTest, TextThatIsNoSoundDocumentIsRejectedWithItsPlace) {
    // Columns count from 1. In the malformed text, column 25 is the brace after the trailing
    // comma. The text that is cut short has 13 characters, so column 14 is just past its end.
    // 1e999 is too large for a double, while 1e300 fits a double but not a float, so both limits
    // are covered.
    const TextRejection cases[] = {
        {"malformed", "{\n  \"islands\": [\n    {\"position\": [1, 2],}\n  ]\n}",
         "levels/bad.json: line 3, column 25: syntax error while parsing object key"},
        {"empty", "", "levels/bad.json: line 1, column 1: syntax error while parsing value"},
        {"cut short", "{\"islands\": [", "levels/bad.json: line 1, column 14: syntax error"},
        {"not an object", "[1, 2]", "levels/bad.json: /: expected a level (an object), got [1,2]"},
        {"repeated key",
         "{\"name\": \"a\", \"name\": \"b\", \"fullMap\": [10, 10], \"islands\": []}",
         "levels/bad.json: /name: expected each field once, got it again"},
        {"repeated key deep inside",
         [] {
             std::string t = Fixture().dump();
             // Compact output has no space after the colon. Only island 0's ship has a heading of
             // 90, so the repeat lands there.
             const std::string from = "\"heading\":90";
             t.replace(t.find(from), from.size(), "\"heading\":90,\"heading\":45");
             return t;
         }(),
         "levels/bad.json: /islands/0/ship/heading: expected each field once, got it again"},
        {"repeated key with a slash",
         "{\"a/b~\": 1, \"a/b~\": 2, \"fullMap\": [10, 10], \"islands\": []}",
         "levels/bad.json: /a~1b~0: expected each field once, got it again"},
        {"too large for a double", WithRadius("1e999"),
         "levels/bad.json: /islands/0/ground/radius: expected a finite number, got one too large "
         "to hold"},
        {"too large for a float", WithRadius("1e300"),
         "levels/bad.json: /islands/0/ground/radius: expected a finite number, got one too large "
         "to hold"},
    };
    for (const TextRejection& c : cases) {
        // Starts each case with an empty log, so that the message found below was logged by this
        // case.
        log.entries.clear();
        const LevelLoader::Result r = LevelLoader::Parse(c.text, kFile);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(HasProblem(r, c.message)) << c.name << ": wanted " << c.message << "\ngot:\n"
                                              << r.Message();
        EXPECT_TRUE(log.Contains(LogSink::Level::Error, c.message)) << c.name;
    }
}

// `depth` lists inside one another, as a note of the fixture (whose root is one more).
std::string NestedNote(std::size_t depth) {
    std::string text = Fixture().dump();
    // Index 1 is just behind the root's opening brace, so the note becomes the first field. The
    // brackets close again, which leaves the text sound apart from its depth.
    text.insert(1, "\"_n\": " + std::string(depth, '[') + std::string(depth, ']') + ", ");
    return text;
}

TEST_F(LevelLoaderTest, NestingDeeperThanTheLimitIsRejectedAtOnceWithWhereItWent) {
    // The root takes one level, so this many lists reach the limit exactly and must still load.
    const LevelLoader::Result deepest =
        LevelLoader::Parse(NestedNote(ParseWatch::kMaxDepth - 1), kFile);
    EXPECT_TRUE(deepest.ok()) << deepest.Message();

    const LevelLoader::Result over = LevelLoader::Parse(NestedNote(ParseWatch::kMaxDepth), kFile);
    ASSERT_FALSE(over.ok());
    // Reading stops at this point, so nothing more can be reported.
    ASSERT_EQ(over.problems.size(), 1u) << over.Message();
    std::string pointer = "/_n";
    // The first list is at /_n, and each one inside it adds "/0". With a limit of 64, the list one
    // too deep is the 64th of the note, so 63 steps follow the name.
    for (std::size_t i = 1; i < ParseWatch::kMaxDepth; ++i) pointer += "/0";
    EXPECT_EQ(over.problems[0].Text(),
              std::string(kFile) + ": " + pointer +
                  ": expected objects and lists at most 64 deep inside one another, got more "
                  "(the file is not read further)");
}

TEST_F(LevelLoaderTest, ManyKeysAndElementsParseAndARepeatAmongThemIsFound) {
    // A megabyte's worth of notes: each object's keys are a set, each element's place is not
    // copied, so this stays quick.
    Json j = Fixture();
    // A reference to the object stored inside j, so the loop below fills the document itself.
    Json& notes = j["_notes"] = Json::object();
    for (int i = 0; i < 20000; ++i) notes["_" + std::to_string(i)] = i;
    j["_list"] = Copies(Json::object({{"a", 1}}), 20000);
    std::string text = j.dump();
    // The text must stay within the size limit, or it would be refused before a key is looked at.
    ASSERT_LE(text.size(), LevelLoader::kMaxFileBytes);
    EXPECT_TRUE(LevelLoader::Parse(text, kFile).ok());

    // Keys are sorted as text, so "_19999" comes before "_7". The added "_7" is therefore met
    // first and the original, thousands of keys later, is the repeat. Finding it means remembering
    // keys far back and not just the neighbour.
    text.insert(text.find("\"_19999\""), "\"_7\":0,");
    const LevelLoader::Result r = LevelLoader::Parse(text, kFile);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(HasProblem(r, "levels/bad.json: /_notes/_7: expected each field once"))
        << r.Message();
}

TEST_F(LevelLoaderTest, FileOverTheSizeLimitIsNotRead) {
    Json j = Fixture();
    // The padding alone fills the limit, so the rest of the fixture takes the text over it. It is
    // a note, which would otherwise be skipped, so the size is the single fault.
    j["_padding"] = std::string(LevelLoader::kMaxFileBytes, ' ');
    const std::string text = j.dump();
    const std::string message = "expected a level file of at most 1048576 bytes (1 MiB), got " +
                                std::to_string(text.size()) + " bytes; it is not read";
    const LevelLoader::Result parsed = LevelLoader::Parse(text, kFile);
    ASSERT_FALSE(parsed.ok());
    // One problem and no more: the content was not looked at.
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_EQ(parsed.problems[0].Text(), std::string(kFile) + ": " + message);

    TempFolder folder("levels");
    ASSERT_FALSE(folder.path().empty());
    const fs::path file = folder.path() / "01-huge.json";
    // The unnamed stream is destroyed at the end of this statement, which writes the text out and
    // closes the file before Load opens it. Binary mode keeps the bytes as they are, so the size
    // in the message matches.
    std::ofstream(file, std::ios::binary) << text;
    const LevelLoader::Result loaded = LevelLoader::Load(file);
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_EQ(loaded.problems[0].Text(), file.string() + ": " + message);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, message));

    // A file without an end (a device) is read only just past the limit.
    const LevelLoader::Result endless = LevelLoader::Load("/dev/zero");
    ASSERT_EQ(endless.problems.size(), 1u);
    EXPECT_EQ(endless.problems[0].Text(),
              "/dev/zero: expected a level file of at most 1048576 bytes (1 MiB), got more; it "
              "is not read");
}

TEST_F(LevelLoaderTest, CountsUpToWhatPlayHoldsLoad) {
    Json j = Fixture();
    // The other side of the rejections above: 120 fighters is exactly the limit.
    j["islands"][1]["minMaxFighterCount"] = {10, 121};
    j["islands"][1]["hunterPercent"] = 0.4;
    j["islands"][1]["minerPercent"] = 0.4;
    j["islands"][1]["deerPercent"] = 0.4;  // 48 of each from 120 fighters
    // Exactly the limit of 32. They share one spot and are still accepted, so mines are not
    // checked against each other.
    j["islands"][0]["mines"] = Copies(j["islands"][0]["mines"][0], 32);
    const LevelLoader::Result r = LevelLoader::Parse(j.dump(), kFile);
    EXPECT_TRUE(r.ok()) << r.Message();
}

TEST_F(LevelLoaderTest, EveryProblemOfAFileIsReportedNotJustTheFirst) {
    // Three independent faults on two islands: a wrong word, a number out of range and a missing
    // object.
    Json j = Fixture();
    j["islands"][0]["depots"][0]["kind"] = "fish";
    j["islands"][1]["hunterPercent"] = 2;
    j["islands"][1].erase("column");
    const LevelLoader::Result r = LevelLoader::Parse(j.dump(), kFile);
    ASSERT_FALSE(r.ok());
    ASSERT_EQ(r.problems.size(), 3u) << r.Message();
    EXPECT_EQ(r.problems[0].path, "/islands/0/depots/0/kind");
    // Problems come in the order in which the loader meets them, not in that of the edits above:
    // the column is reported before the hunters' share.
    EXPECT_EQ(r.problems[1].path, "/islands/1/column");
    EXPECT_EQ(r.problems[2].path, "/islands/1/hunterPercent");
}

TEST_F(LevelLoaderTest, IslandWithoutAShipLoadsWithAWarning) {
    Json j = Fixture();
    j["islands"][1].erase("ship");
    const LevelLoader::Result r = LevelLoader::Parse(j.dump(), kFile);
    ASSERT_TRUE(r.ok()) << r.Message();
    EXPECT_FALSE(r.level->islands[1].ship);
    // A warning leaves the result ok and the level usable. It is kept in a list apart from the
    // problems, so ok() is not affected.
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].path, "/islands/1/ship");
    // Warnings carry the file and the pointer just as problems do, but are logged at their own
    // level.
    EXPECT_TRUE(log.Contains(LogSink::Level::Warning, "levels/bad.json: /islands/1/ship: none"));
    EXPECT_EQ(log.Count(LogSink::Level::Error), 0);
}

// ---- files and folders -------------------------------------------------------------------

class LevelFolderTest : public LevelLoaderTest {
protected:
    void SetUp() override {
        // The base version must run as well, or the log would not be captured. TearDown is
        // inherited unchanged.
        LevelLoaderTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is written to
        // an empty path.
        ASSERT_FALSE(folder.empty()) << "cannot make a temp folder";
    }
    void Write(const std::string& name, const std::string& text) {
        // The unnamed stream closes at the end of the statement, so the file is complete when
        // Write returns.
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    // Must stay declared before folder: members are initialised in this order, and the reference
    // below is taken from this object.
    TempFolder temp_{"levels"};
    const fs::path& folder = temp_.path();
};

TEST_F(LevelFolderTest, ListHoldsTheGoodFilesInNameOrderAndReportsEveryBadOne) {
    Json second = Fixture();
    second["name"] = "Second";
    Json bad = Fixture();
    bad["islands"][0]["depots"][0]["kind"] = "fish";
    // Written out of order on purpose, so that a list in name order cannot come from the order of
    // creation.
    Write("10-second.json", second.dump());
    Write("02-first.json", Fixture().dump());
    Write("05-broken.json", "{ not json");
    Write("07-fish.json", bad.dump());
    // A file without the .json ending must be passed over, not reported as a bad level.
    Write("README.md", "not a level");

    const LevelLoader::List list = LevelLoader::LoadFolder(folder);
    // Not ok because of the two bad files, and yet the good levels are in the list. One bad file
    // does not cost the others.
    EXPECT_FALSE(list.ok());
    ASSERT_EQ(list.levels.size(), 2u);
    EXPECT_EQ(list.levels[0].name, "Fixture");
    EXPECT_EQ(list.levels[1].name, "Second");
    EXPECT_EQ(list.levels[0].file, (folder / "02-first.json").string());
    ASSERT_EQ(list.problems.size(), 2u) << list.Message();
    EXPECT_EQ(list.problems[0].file, (folder / "05-broken.json").string());
    // Without a document there is no pointer, so the path holds the place in the text. In "{ not
    // json" the n at column 3 could still begin null, and the o at column 4 ends that.
    EXPECT_EQ(list.problems[0].path, "line 1, column 4");
    EXPECT_EQ(list.problems[1].Text(), (folder / "07-fish.json").string() +
                                           ": /islands/0/depots/0/kind: expected \"meat\" or "
                                           "\"gold\", got \"fish\"");
}

TEST_F(LevelFolderTest, EmptyOrMissingFolderAndUnreadableFileAreProblems) {
    // The folder exists but holds nothing. That counts as a problem, so a game without levels is
    // not mistaken for a sound one.
    const LevelLoader::List empty = LevelLoader::LoadFolder(folder);
    EXPECT_FALSE(empty.ok());
    ASSERT_EQ(empty.problems.size(), 1u);
    EXPECT_EQ(empty.problems[0].Text(),
              folder.string() + ": no level files (*.json) in the folder");

    const LevelLoader::List missing = LevelLoader::LoadFolder(folder / "nowhere");
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_EQ(missing.problems[0].file, (folder / "nowhere").string());
    // Only a part is looked for, so the message may say more about the cause without breaking the
    // test.
    EXPECT_NE(missing.problems[0].message.find("the level folder cannot be read"),
              std::string::npos);

    // For a single file the failure to open is an ordinary problem in the result, not an
    // exception.
    const LevelLoader::Result none = LevelLoader::Load(folder / "03-gone.json");
    EXPECT_FALSE(none.ok());
    ASSERT_EQ(none.problems.size(), 1u);
    EXPECT_EQ(none.problems[0].Text(),
              (folder / "03-gone.json").string() + ": cannot be opened for reading");
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "cannot be opened for reading"));
}

}  // namespace
