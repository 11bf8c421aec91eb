/*
 * Checks the map on which a player picks a campaign: a tap is looked up in bit masks, one for each
 * region, and opens a popup with the progress and scores of that region's campaigns. The fixture
 * writes the masks into a temporary folder and builds the controls by hand, and open() then lets
 * the controller read both. Region icons and overlays are set up on the frame after opening, so
 * tests that need them call frame() first. Wins recorded later reach the overlays through another
 * call of setUpRegions().
 */
#include "wincontrollers/CampaignSelectionMapController.h"

#include "support/ScopedEnvironment.h"
#include "utils/ShaderManager.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/Texture2D.h"
#include "ui/ImageView.h"

#include "CampaignScene.h"

#include <cstdint>
#include <fstream>

namespace campaignselectionmapcontrollertest {

using wincontrollers::CampaignSelectionMapController;
using wincontrollerstest::campaignJson;

// The fields are filled by position in the table below: whether the first campaign is complete,
// whether the other is, and the tint expected.
struct TintCase {
    bool first, other;
    ax::Color3B tint;
};

TEST(RegionTintTest, ByTheCompletionOfTheRegionsTwoCampaigns)
{
    const TintCase cases[] = {
        {true, true, ax::Color3B(227, 199, 25)},
        {true, false, ax::Color3B(0, 63, 204)},
        {false, true, ax::Color3B(102, 127, 127)},
        {false, false, ax::Color3B(217, 217, 217)},
    };
    // The two flags are printed when a check fails, so "10" means that the first campaign was
    // complete and the other was not.
    for (const TintCase& c : cases)
        EXPECT_EQ(wincontrollers::regionTint(c.first, c.other), c.tint) << c.first << c.other;
}

// The region "north" (two campaigns, one a tutorial) and "south" (one campaign), on a 100 x 100
// map at the top left of the 480 x 320 view.
class CampaignSelectionMapControllerTest : public wincontrollerstest::CampaignScene {
protected:
    void SetUp() override
    {
        CampaignScene::SetUp();
        // The first three folders are written differently, yet all of them must give the region
        // "north". The order counts too: the popup's rows follow it and its title comes from the
        // last campaign.
        makeCampaigns("[" + campaignJson("n1", 1, R"(, "dir": "scenarios/campaign-north/", "primaryHumanSide": "gb")") +
                      ", " + campaignJson("tut", 1, R"(, "dir": "north/", "tutorial": true)") + ", " +
                      campaignJson("n2", 2, R"(, "dir": "north", "primaryHumanSide": "fr")") + ", " +
                      campaignJson("s1", 1, R"(, "dir": "south/")") + "]");
        menuLayer->addChild(root);
        scroll = add<ax::ui::ScrollView>("mainScrollView");
        // The content is as large as the view, so there is nothing to scroll until a test enlarges
        // it.
        scroll->setContentSize(ax::Size(200.0f, 100.0f));
        scroll->setInnerContainerSize(ax::Size(200.0f, 100.0f));
        add<ax::ui::Layout>("mapPanel");
        map = add<ax::ui::ImageView>("mapImage");
        // Without this the image would take its size from its texture and not keep the 100 x 100
        // set next.
        map->setIgnoreSize(false);
        map->setContentSize(ax::Size(100.0f, 100.0f));
        map->setAnchorPoint(ax::Vec2::ZERO);
        map->setPosition(ax::Vec2(0.0f, kHeight - 100.0f));
        // Image views take no touches by default, and the taps of these tests have to reach the
        // map.
        map->setTouchEnabled(true);
        popup = add<ax::ui::ImageView>("popupImage");
        name = add<ax::ui::Text>("campaignNameText");
        for (int i = 0; i < 2; ++i) {
            progress.push_back(add<ax::ui::Text>("textProgress" + std::to_string(i)));
            scores.push_back(add<ax::ui::Text>("textScore" + std::to_string(i)));
            sideButtons.push_back(add<ax::ui::Button>("buttonSide" + std::to_string(i)));
        }
        // Only "north" gets an icon. "south" goes without, and a test below expects that to be
        // reported.
        icon = add<ax::ui::ImageView>("campaignIconnorth");
        icon->setPosition(ax::Vec2(30.0f, 40.0f));
        // North: the cell (3 - 1, 2 - 1) of a 4 x 3 mask at (1, 1), that is bit 2 + 4 = 6. South: the
        // cells of column 20 (map pixels 80 to 83) in rows 0 to 7.
        writeMask("map-north.dat", 1, 1, 4, 3, {0x40, 0x00});
        writeMask("map-south.dat", 20, 0, 1, 8, {0xFF});
        // Has the prefix of a mask file but another extension, so it must not be counted as a
        // third mask.
        art.write(std::string(CampaignSelectionMapController::kMaskFolder) + "map-south.txt", "not a mask");
    }
    void TearDown() override
    {
        controller.reset();
        root->removeFromParent();
        // The frame cache is shared by the whole process, so a frame left there would give later
        // tests an overlay they do not expect.
        ax::SpriteFrameCache::getInstance()->removeSpriteFrameByName("campaign-selection-alpha/north");
        if (texture != nullptr)
            texture->release();
        CampaignScene::TearDown();
    }
    // Writes the origin and size in cells as four 32-bit numbers and then the bits, eight cells to
    // a byte. The 4 x 3 mask has 12 cells and so needs two bytes after its 16-byte header.
    void writeMask(const std::string& file, int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint8_t> bits)
    {
        std::string bytes;
        // The lowest byte goes first, whatever the machine's own order: 20 becomes 14 00 00 00 in
        // hexadecimal.
        for (int32_t value : {x, y, w, h})
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<char>(static_cast<uint32_t>(value) >> shift));
        bytes.append(bits.begin(), bits.end());
        art.write(std::string(CampaignSelectionMapController::kMaskFolder) + file, bytes);
    }
    // The resource folder is redirected only until this method returns, so masks have to be
    // written before the call and are read while the controller is built.
    void open()
    {
        vdl::test::ScopedEnvironment resources("VANDREL_RESOURCE_DIR", art.path());
        controller = openController<CampaignSelectionMapController>(root, *campaigns, game->commands(), *windows,
            players(), game->presentation().interfaceFrames(), shaders, game->timer());
    }
    void addOverlayFrame()
    {
        const uint8_t pixels[4] = {255, 255, 255, 255};
        // Created with a reference count of one, which TearDown releases. The sprite frame keeps a
        // reference of its own.
        texture = new ax::Texture2D();
        texture->initWithData(pixels, sizeof(pixels), ax::backend::PixelFormat::RGBA8, ax::backend::PixelFormat::RGBA8,
            1, 1);
        // Names the region "north" only, so "south" is left without an overlay.
        ax::SpriteFrameCache::getInstance()->addSpriteFrame(
            ax::SpriteFrame::createWithTexture(texture, ax::Rect(0, 0, 1, 1)), "campaign-selection-alpha/north");
    }
    // A tap at map pixel (x, y) counted from the map's top-left corner (the view's own).
    void tapMap(float x, float y) { tap(x, kHeight - y); }

    vdl::test::TempFolder art;
    ax::ui::ScrollView* scroll = nullptr;
    ax::ui::ImageView* map = nullptr;
    ax::ui::ImageView* popup = nullptr;
    ax::ui::ImageView* icon = nullptr;
    ax::ui::Text* name = nullptr;
    std::vector<ax::ui::Text*> progress;
    std::vector<ax::ui::Text*> scores;
    std::vector<ax::ui::Button*> sideButtons;
    ax::Texture2D* texture = nullptr;
    wincontrollerstest::Opened<CampaignSelectionMapController> controller;
};

TEST_F(CampaignSelectionMapControllerTest, ReadsTheRegionMasksUnderTheirRegionNames)
{
    open();
    EXPECT_TRUE(controller->uiComplete());
    EXPECT_EQ(controller->maskCount(), 2u) << "map-north.dat and map-south.dat only";
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(CampaignSelectionMapControllerTest, ATapOpensItsRegionsPopupWithEveryCampaignOfTheRegion)
{
    open();
    frame(); // the regions' icons and overlays
    // A cell is 4 pixels wide and high, so (13, 9) lies in cell (3, 2). Less the mask's origin (1,
    // 1) that is column 2 of row 1, bit 1 * 4 + 2 = 6, the one bit that is set.
    tapMap(13, 9);
    EXPECT_EQ(controller->currentRegion(), "north");
    ASSERT_EQ(controller->regionCampaigns().size(), 3u) << "the tutorial included";
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(name->getString(), "Campaign n2 title") << "the last campaign's title";
    EXPECT_EQ(popup->getPosition(), ax::Vec2(30.0f, 300.0f));
    EXPECT_EQ(progress[0]->getString(), "0/1");
    // Campaign n2 has two scenarios and would read "0/2", so this text tells the two apart.
    EXPECT_EQ(progress[1]->getString(), "0/1") << "the tutorial is the second";
    EXPECT_TRUE(sideButtons[1]->isVisible());

    tapMap(14, 10); // the same cell again: nothing changes
    EXPECT_EQ(controller->currentRegion(), "north");
    tapMap(9, 9); // cell (2, 2) is not set
    EXPECT_EQ(controller->currentRegion(), "");
    EXPECT_FALSE(popup->isVisible());
}

// The window's layout may outlive its controller: a tap on the map then reaches nobody.
TEST_F(CampaignSelectionMapControllerTest, ATapOnTheMapAfterTheControllerWentReachesNobody)
{
    open();
    frame();
    controller.reset();
    // The same tap opens the popup of "north" while the controller lives.
    tapMap(13, 9);
    EXPECT_FALSE(popup->isVisible());
}

// A campaign whose scenarios lie in a folder of several levels that it shares (as the sample's
// pack folder) is its region by its unique identifier.
TEST_F(CampaignSelectionMapControllerTest, ACampaignInASharedPackFolderIsTheRegionOfItsIdentifier)
{
    makeCampaigns("[" + campaignJson("1815", 2, R"(, "dir": "data-packs/core/scenarios/standard/")") + "]");
    // Covers the same cell as map-north.dat, which SetUp has already written. The new list has no
    // campaign in "north", so the tap has to find "1815".
    writeMask("map-1815.dat", 1, 1, 4, 3, {0x40, 0x00});
    open();
    frame();
    tapMap(13, 9);
    EXPECT_EQ(controller->currentRegion(), "1815");
    ASSERT_EQ(controller->regionCampaigns().size(), 1u);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(name->getString(), "Campaign 1815 title");
}

TEST_F(CampaignSelectionMapControllerTest, ARegionOfOneCampaignHidesTheSecondSideAndRefusesIt)
{
    win("s1", 0, 7);
    open();
    frame();
    // Pixel (81, 20) lies in cell (20, 5), the sixth of the eight cells in the mask of "south".
    tapMap(81, 20);
    ASSERT_EQ(controller->currentRegion(), "south");
    EXPECT_FALSE(sideButtons[1]->isVisible());
    EXPECT_EQ(progress[0]->getString(), "1/1");
    EXPECT_EQ(scores[0]->getString(), "7");
    EXPECT_TRUE(capture.contains("Did not find a region icon 'south'"));
    run("chooseSide(1);");
    EXPECT_TRUE(capture.contains("Tried to choose campaign index 1, but current max is 0"));
    // Index 0 is valid, but its window has no layout yet. The same command succeeds once the
    // layout is written.
    run("chooseSide(0);");
    EXPECT_TRUE(capture.contains("Missing campaign window 'campaign-menu-s1'"));
    writePlainWindow("campaign-menu-s1");
    run("chooseSide(0);");
    EXPECT_TRUE(windows->isOpen("campaign-menu-s1"));
}

TEST_F(CampaignSelectionMapControllerTest, OverlaysAreTintedByProgressAndTutorialsGetNone)
{
    addOverlayFrame();
    win("n1", 0, 10);
    open();
    frame();
    ASSERT_NE(controller->overlay("north"), nullptr);
    EXPECT_EQ(controller->overlay("north")->getParent(), map);
    EXPECT_EQ(controller->overlay("north")->getColor(), ax::Color3B(0, 63, 204)) << "the first complete";
    EXPECT_EQ(controller->overlay("south"), nullptr) << "no frame";

    // Both scenarios of n2 are needed to complete it. The tutorial stays unwon, and the tint for
    // two complete campaigns shows that it does not count.
    win("n2", 0, 10);
    win("n2", 1, 10);
    controller->setUpRegions();
    EXPECT_EQ(controller->overlay("north")->getColor(), ax::Color3B(227, 199, 25)) << "both complete";
}

TEST_F(CampaignSelectionMapControllerTest, TheWheelMovesOnlyAMapLargerThanTheView)
{
    open();
    EXPECT_FALSE(controller->mouseScrolled(ax::Vec2(), ax::Vec2(5.0f, 5.0f)));
    scroll->setInnerContainerSize(ax::Size(300.0f, 100.0f));
    scroll->setInnerContainerPosition(ax::Vec2(-50.0f, 0.0f));
    // With 300 units of content in a view of 200, x may run from -100 to 0. Moving from -50 by -80
    // would give -130, which is held at -100, and the vertical 5 is lost because the heights are
    // equal.
    EXPECT_TRUE(controller->mouseScrolled(ax::Vec2(), ax::Vec2(-80.0f, 5.0f)));
    EXPECT_EQ(scroll->getInnerContainerPosition(), ax::Vec2(-100.0f, 0.0f)) << "clamped at the right edge";
}

TEST_F(CampaignSelectionMapControllerTest, AMapLargerThanTheViewOpensCentred)
{
    scroll->setInnerContainerSize(ax::Size(300.0f, 100.0f));
    open();
    // Half of the difference between view and content: (200 - 300) / 2 = -50.
    EXPECT_EQ(scroll->getInnerContainerPosition().x, -50.0f);
}

TEST_F(CampaignSelectionMapControllerTest, WithoutItsControlsTheScreenIsInert)
{
    // One missing text is enough: the controller then registers no chooseSide command and leaves
    // the wheel alone.
    progress[1]->removeFromParent();
    open();
    EXPECT_FALSE(controller->uiComplete());
    EXPECT_TRUE(capture.contains("CampaignSelectionMap: Do not have all the necessary UI elements."));
    EXPECT_TRUE(game->commands().commandsStartingWith("chooseSide").empty());
    EXPECT_FALSE(controller->mouseScrolled(ax::Vec2(), ax::Vec2(0.0f, 5.0f)));
}

} // namespace campaignselectionmapcontrollertest
