/*
 * Checks that a column swaps to its new team's material, shows and hides through its renderer, and
 * logs an error when it has none.
 */
#include <gtest/gtest.h>

#include "host/render/Renderer.h"
#include "host/scene/Scene.h"
#include "presentation/Column.h"
#include "presentation/PalletManger.h"
#include "support/FeedbackScene.h"

namespace {

using Level = LogSink::Level;

// A Blue column in the palette's world.
class ColumnTest : public ::testing::Test {
protected:
    ColumnTest() {
        GameObject& c = w.scene.CreateObject("Column");
        column = &c.AddComponent<Column>();
        // Renderer and starting material are wired by hand; the palette is left for ChangeTeam to
        // find.
        column->_renderer = &c.AddComponent<Renderer>();
        column->_renderer->materials = {TeamMaterial("Column", TeamType::Blue)};
    }

    FeedbackScene w;
    Column* column = nullptr;
};

TEST_F(ColumnTest, ColumnTakesItsTeamsMaterialAndShowsOrHides) {
    column->ChangeTeam(TeamType::Yellow);
    EXPECT_EQ(column->_pallet, w.pallet);
    // The material is replaced, not appended, so the list keeps its single entry.
    ASSERT_EQ(column->_renderer->materials.size(), 1u);
    EXPECT_EQ(column->_renderer->material()->name, "ColumnYellow");
    column->EnableColumn(false);
    EXPECT_FALSE(column->_renderer->enabled());
    // Hiding switches off the renderer alone; the object itself stays active.
    EXPECT_TRUE(column->gameObject().activeSelf());
    column->EnableColumn(true);
    EXPECT_TRUE(column->_renderer->enabled());
    EXPECT_TRUE(w.log.entries.empty());
}

TEST_F(ColumnTest, ColumnWithoutRendererIsReported) {
    column->_renderer = nullptr;
    column->ChangeTeam(TeamType::Red);
    column->EnableColumn(true);
    // One error from ChangeTeam and one from EnableColumn, neither of which may use the null
    // renderer.
    EXPECT_EQ(w.log.Count(Level::Error), 2);
    EXPECT_TRUE(w.log.Contains(Level::Error, "Column 'Column': no `_renderer`"));
}

}  // namespace
