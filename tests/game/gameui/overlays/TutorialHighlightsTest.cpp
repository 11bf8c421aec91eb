// The tutorial highlight names: the fixed set and the sprites an overlay holds of them.
#include "game/gameui/panels/PanelFixture.h"
#include "gameui/overlays/TutorialHighlights.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace tutorial_highlights_test {

using namespace gameui_test;

TEST(TutorialHighlightsTest, NineteenNamesInByteOrder)
{
    const std::set<std::string>& names = gameui::tutorialHighlightNames();
    EXPECT_EQ(names.size(), 19u);
    EXPECT_EQ(*names.begin(), "addReinforcementHighlight");
    EXPECT_EQ(*names.rbegin(), "unitJoinButtonHighlight");
    EXPECT_EQ(names.count("toggle-pre-combat-info-highlight"), 1u);
}

TEST(TutorialHighlightsTest, OnlyTheNamedSpritesTheLayoutHoldsAreFoundInTheSetsOrder)
{
    PanelScene scene;
    PanelLayout layout;
    vdl::test::LogCapture log;
    EXPECT_TRUE(gameui::findTutorialHighlights(layout.root()).empty());
    ax::Sprite* rally = layout.sprite("rallyButtonHighlight", {0.0f, 0.0f});
    ax::Sprite* formation = layout.sprite("animate-formation", {0.0f, 0.0f});
    layout.sprite("notATutorialSprite", {0.0f, 0.0f});
    layout.text("forceMarchHighlight", {0.0f, 0.0f}); // not a sprite
    EXPECT_EQ(gameui::findTutorialHighlights(layout.root()), (std::vector<ax::Sprite*>{formation, rally}));
    EXPECT_TRUE(log.lines().empty());
}

} // namespace tutorial_highlights_test
