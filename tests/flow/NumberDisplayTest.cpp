/*
 * Checks that Revisualize copies one cell of the GlobalStorage ledger into the display's Text. The
 * fixture puts both in one scene but leaves _glStorage unset, so a test chooses when they are
 * linked, and it captures the log to tell a silent skip from a reported missing cell.
 */
#include <gtest/gtest.h>

#include "economy/GlobalStorage.h"
#include "flow/NumberDisplay.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/Text.h"

namespace {

class NumberDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Log::SetSink(&log);
        scene.Load([this](Scene& s) {
            ledger = &s.CreateObject("Ledger").AddComponent<GlobalStorage>();
            GameObject& o = s.CreateObject("Gold");
            number = &o.AddComponent<NumberDisplay>();
            number->_text = &o.AddComponent<Text>();
        });
        // Rows are teams and columns are resources, Meat at 0 and Gold at 1; eight distinct values
        // expose a wrong row or column.
        ledger->resourses = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    }
    // Runs before the members are destroyed, so log outlives its time as the sink.
    void TearDown() override { Log::SetSink(previous_); }

    CapturingLogSink log;
    Scene scene;
    GlobalStorage* ledger = nullptr;
    NumberDisplay* number = nullptr;

private:
    LogSink* previous_ = nullptr;
};

TEST_F(NumberDisplayTest, ShowsTheLedgerCellOfItsTeamAndResource) {
    struct Case {
        TeamType team;
        ResourceType type;
        const char* shown;
    };
    number->_glStorage = ledger;
    for (const Case& c : {Case{TeamType::Blue, ResourceType::Gold, "2"},
                          Case{TeamType::Blue, ResourceType::Meat, "1"},
                          Case{TeamType::Yellow, ResourceType::Gold, "6"},
                          Case{TeamType::Pink, ResourceType::Meat, "7"}}) {
        number->team = c.team;
        number->_type = c.type;
        number->Revisualize();
        EXPECT_EQ(number->_text->text, c.shown);
    }
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(NumberDisplayTest, WithoutALedgerItStaysUnchangedAndAMissingCellIsReported) {
    number->_text->text = "old";
    number->Revisualize();
    EXPECT_EQ(number->_text->text, "old");
    EXPECT_TRUE(log.entries.empty()) << "no ledger is a scene choice, not a fault";

    number->_glStorage = ledger;
    // Two rows leave teams 0 and 1, so Yellow, row 2, has no cell; the old text must survive.
    ledger->resourses.resize(2);
    number->team = TeamType::Yellow;
    number->Revisualize();
    EXPECT_EQ(number->_text->text, "old");
    EXPECT_TRUE(log.Contains(LogSink::Level::Warning, "no cell for team 2, resource 1"));
}

}  // namespace
