// The help unit images: which sheet and frame a blueprint name uses, the walk up the blueprint
// chain, and each sheet loaded once per battle. The sheets are written into a private folder on
// the search path, drawing on a small test texture.
#include "2d/SpriteFrameCache.h"
#include "game/gameui/input/InputFakes.h"
#include "game/gameui/panels/PanelFixture.h"
#include "components/Blueprint.h"
#include "gameui/panels/HelpUnitImages.h"
#include "platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace help_unit_images_test {

struct Sheets : ::testing::Test {
    Sheets() : view(64.0f, 64.0f)
    {
        gameui_test::writeSheet(folder.path(), "help-unit-images-a-b", {"a-b-c"});
        gameui_test::writeSheet(folder.path(), "help2-unit-images", {"solo", "x-y", "a-b-d"});
        ax::FileUtils::getInstance()->setSearchPaths({folder.path() + "/"});
    }
    ~Sheets() override
    {
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ax::FileUtils::getInstance()->setSearchPaths(saved);
    }

    gameui_test::RunningView view;
    std::vector<std::string> saved = ax::FileUtils::getInstance()->getGivenSearchPaths();
    vdl::test::TempFolder folder;
    gameui::HelpUnitImages images;
};

TEST(HelpUnitImagesTest, ThePrefixIsEverythingBeforeTheSecondHyphen)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"solo", ""}, {"x-y", ""}, {"a-b-c", "help-unit-images-a-b"}, {"x-y-z-w", "help-unit-images-x-y"}, {"-a-", "help-unit-images--a"}};
    for (const auto& [name, prefix] : cases)
        EXPECT_EQ(gameui::HelpUnitImages::prefixOf(name), prefix) << name;
}

TEST_F(Sheets, ANameWithItsOwnSheetUsesItAndOthersTheFallbackSheet)
{
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    ax::SpriteFrame* own = images.findFrame("a-b-c");
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(own, cache->getSpriteFrameByName("help-unit-images-a-b/a-b-c.png"));
    // The prefix's sheet exists, so the fallback sheet is not asked.
    EXPECT_EQ(images.findFrame("a-b-d"), nullptr);
    EXPECT_NE(images.findFrame("solo"), nullptr);
    EXPECT_NE(images.findFrame("x-y"), nullptr);
    // No sheet for the prefix: the fallback sheet, which lacks the frame.
    EXPECT_EQ(images.findFrame("q-r-s"), nullptr);
}

TEST_F(Sheets, TheGlobalBlueprintIsTriedFirstThenTheParents)
{
    components::Blueprint root("solo", true);
    components::Blueprint global("a-b-c", true);
    components::Blueprint made("made-up-template", false);
    global.setParent(&root);
    made.setParent(&global);
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    ax::SpriteFrame* found = images.findForBlueprint(made);
    EXPECT_NE(found, nullptr);
    EXPECT_EQ(found, cache->getSpriteFrameByName("help-unit-images-a-b/a-b-c.png"));

    // A global blueprint without a picture: an ancestor's.
    components::Blueprint bare("p-q-r", true);
    bare.setParent(&root);
    components::Blueprint child("p-q-r-child", false);
    child.setParent(&bare);
    found = images.findForBlueprint(child);
    EXPECT_NE(found, nullptr);
    EXPECT_EQ(found, cache->getSpriteFrameByName("help2-unit-images/solo.png"));
}

TEST_F(Sheets, ABlueprintWithoutGlobalBlueprintHasNoPicture)
{
    vdl::test::LogCapture log;
    components::Blueprint made("solo", false);
    EXPECT_EQ(images.findForBlueprint(made), nullptr);
    EXPECT_TRUE(log.has("warning: HelpUnitImages: blueprint lacks global blueprint"));
}

TEST_F(Sheets, EachSheetIsLoadedOncePerBattle)
{
    ASSERT_NE(images.findFrame("solo"), nullptr);
    ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(images.findFrame("solo"), nullptr);
    images.forgetSheets();
    EXPECT_NE(images.findFrame("solo"), nullptr);
}

} // namespace help_unit_images_test
