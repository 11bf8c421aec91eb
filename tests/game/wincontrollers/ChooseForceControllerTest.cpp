/*
 * Checks the window where the player picks the forces for a campaign scenario. The fixture writes
 * fixed armies to a temporary folder, makes campaign "c" with three scenarios and two support
 * forces, and adds panels for core units and buttons for support. open() makes the controller and
 * gives it campaign, scenario and save name, which it needs before a choice can be confirmed. The
 * tests then read the widgets, ask for the chosen forces, or confirm and look at what the
 * difficulty window received.
 */
#include "wincontrollers/ChooseForceController.h"

#include "armies/FixedArmies.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "components/Blueprint.h"
#include "components/SelectableComponent.h"
#include "logic/EntityInfo.h"
#include "state/SaveFiles.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "renderer/Texture2D.h"
#include "2d/Label.h"
#include "ui/ImageView.h"

#include "CampaignScene.h"

namespace chooseforcecontrollertest {

using wincontrollers::ChooseForceController;

// Every blueprint's picture is one 280 x 200 frame.
class OnePicture : public logic::HelpImageSource {
public:
    OnePicture()
    {
        // One white pixel is enough: the tests look at the picture's size, never at its content.
        const uint8_t pixels[4] = {255, 255, 255, 255};
        texture = new ax::Texture2D();
        texture->initWithData(pixels, sizeof(pixels), ax::backend::PixelFormat::RGBA8, ax::backend::PixelFormat::RGBA8,
            1, 1);
        // The frame covers the single pixel but reports an original size of 280 x 200, and that is
        // the size the controller scales from.
        frame = ax::SpriteFrame::createWithTexture(texture, ax::Rect(0, 0, 1, 1), false, ax::Vec2::ZERO,
            ax::Size(280.0f, 200.0f));
        // The frame comes autoreleased and would be gone after the frame loop's next clean-up
        // without this. The texture was made with new and already holds one reference; the
        // destructor gives both back.
        frame->retain();
    }
    ~OnePicture()
    {
        frame->release();
        texture->release();
    }
    ax::SpriteFrame* findForBlueprint(const components::Blueprint&) const override { return frame; }

    ax::Texture2D* texture = nullptr;
    ax::SpriteFrame* frame = nullptr;
};

// The sample mod's core force, "Picton's Division", holds three kinds of unit (two of the first).
class ChooseForceControllerTest : public wincontrollerstest::CampaignScene {
protected:
    void SetUp() override
    {
        CampaignScene::SetUp();
        // Two units of one kind, so this force needs a single panel although it has two entries.
        extras.write("data/fixedarmies/Light Guns.json",
            R"({"entities": [{"blueprint": "gb-rifles", "place": "a"}, {"blueprint": "gb-rifles", "place": "b"}]})");
        extras.write("data/fixedarmies/Horse.json", R"({"entities": [{"blueprint": "gb-line-infantry", "place": "c"}]})");
        // Core.json is written further down, after this object is made, so the tests count on army
        // files being read when an army is asked for, not here.
        fixedArmies = std::make_unique<armies::FixedArmies>(game->blueprints(), extras.path());
        makeCampaigns("[" +
                      wincontrollerstest::campaignJson("c", 3,
                          R"(, "coreForceName": "Core", "primaryHumanSide": "gb")",
                          R"(, "optionalForces": ["Light Guns", "Horse"])") +
                      "]");
        // The two line infantry entries are not neighbours, so units have to be grouped over the
        // whole list: 2, 1 and 1 from four entries.
        extras.write("data/fixedarmies/Core.json",
            R"({"entities": [{"blueprint": "gb-line-infantry", "place": "p1"},
                {"blueprint": "gb-line-infantry_highland", "place": "p2"},
                {"blueprint": "gb-line-infantry", "place": "p3"}, {"blueprint": "gb-rifles", "place": "p4"}]})");
        // Five sets of widgets for three kinds leave two that must be hidden. The first set is
        // "panelCoreUnit0", "imgCoreUnit0", "textCoreUnit0Qty" and "textCoreUnit0Name".
        for (int i = 0; i < 5; ++i) {
            const std::string unit = "CoreUnit" + std::to_string(i);
            panels.push_back(add<ax::ui::ImageView>("panel" + unit));
            pictures.push_back(ax::Sprite::create());
            pictures.back()->setName("img" + unit);
            root->addChild(pictures.back());
            quantities.push_back(add<ax::ui::Text>("text" + unit + "Qty"));
            names.push_back(add<ax::ui::Text>("text" + unit + "Name"));
        }
        title = add<ax::ui::Text>("textCampaignTitle");
        for (int k = 0; k < 2; ++k)
            supportButtons.push_back(add<ax::ui::Button>("btnSupport" + std::to_string(k)));
        // The first support force gets two unit panels but has one kind of unit, so the second
        // panel has to disappear.
        add<ax::ui::ImageView>("panelSupport0Unit0");
        add<ax::ui::ImageView>("panelSupport0Unit1");
    }
    void TearDown() override
    {
        // The controller holds the scene's objects as well as this fixture's armies and picture,
        // so it goes first.
        controller.reset();
        CampaignScene::TearDown();
    }
    void open(size_t scenario, const std::string& saveName = std::string())
    {
        controller = openController<ChooseForceController>(root, game->commands(), *windows, *fixedArmies,
            game->blueprints(), config(), game->timer(), &picture);
        // The scenario index counts from 0, and an empty save name means that there is no save.
        controller->setCampaignScenario(&campaign("c"), campaign("c").scenarioAt(scenario), saveName);
    }
    static ax::Color4B titleColour(ax::ui::Button* button) { return button->getTitleLabel()->getTextColor(); }
    const components::Blueprint* blueprint(const char* name) { return game->blueprints().findBlueprint(name); }

    vdl::test::TempFolder extras;
    std::unique_ptr<armies::FixedArmies> fixedArmies;
    OnePicture picture;
    std::vector<ax::ui::ImageView*> panels;
    std::vector<ax::Sprite*> pictures;
    std::vector<ax::ui::Text*> quantities;
    std::vector<ax::ui::Text*> names;
    std::vector<ax::ui::Button*> supportButtons;
    ax::ui::Text* title = nullptr;
    wincontrollerstest::Opened<ChooseForceController> controller;
};

TEST_F(ChooseForceControllerTest, FillsOnePanelPerKindOfUnitAndHidesTheRest)
{
    // Unlike a hidden label, the name of a panel in use has to be overwritten.
    names[0]->setString("kept");
    open(0);
    EXPECT_EQ(title->getString(), "Campaign c title");
    const std::vector<bool> shown = {true, true, true, false, false};
    for (size_t i = 0; i < panels.size(); ++i)
        EXPECT_EQ(panels[i]->isVisible(), shown[i]) << i;
    EXPECT_EQ(quantities[0]->getString(), "x2");
    EXPECT_EQ(quantities[1]->getString(), "x1");
    EXPECT_EQ(names[0]->getString(), "Line Infantry") << "the sample unit's selectable name";
    EXPECT_EQ(pictures[0]->getContentSize(), ax::Size(140.0f, 100.0f)) << "280 x 200 at the width of 140";
    EXPECT_FALSE(menuui::findChildByName(root, "panelSupport0Unit1")->isVisible()) << "one kind of light gun";
}

TEST_F(ChooseForceControllerTest, SelectingASupportForceHighlightsItsButtonOnly)
{
    open(0);
    EXPECT_TRUE(supportButtons[0]->isHighlighted()) << "the first is chosen at the start";
    // Support forces count from 0, so this picks the second one, "Horse".
    run("selectSupport(1);");
    EXPECT_EQ(controller->selectedSupport(), 1u);
    EXPECT_TRUE(supportButtons[1]->isHighlighted());
    EXPECT_EQ(titleColour(supportButtons[1]), ax::Color4B(255, 255, 255, 255));
    EXPECT_FALSE(supportButtons[0]->isHighlighted());
    EXPECT_EQ(titleColour(supportButtons[0]), ax::Color4B(142, 142, 142, 255));
    // Index 2 is past the two forces. It is ignored, and the earlier choice and its highlight
    // stay.
    run("selectSupport(2);");
    EXPECT_EQ(controller->selectedSupport(), 1u) << "no third force";
    EXPECT_TRUE(supportButtons[1]->isHighlighted());
}

TEST_F(ChooseForceControllerTest, TheFirstScenarioTakesTheCoreFromTheFixedArmy)
{
    open(0);
    run("selectSupport(1);");
    const ChooseForceController::Forces forces = controller->chosenForces();
    ASSERT_TRUE(forces.core.has_value());
    // The core holds all four units, not the three kinds that the panels show.
    EXPECT_EQ(forces.core->size(), 4u);
    ASSERT_EQ(forces.support.size(), 1u);
    EXPECT_EQ(forces.support[0].blueprint, blueprint("gb-line-infantry"));
}

TEST_F(ChooseForceControllerTest, ALaterScenarioTakesTheCoreFromTheRecordOfTheOneBefore)
{
    armies::ArmyHistory history;
    // The two records differ in length and hit points, so the result tells which was used:
    // scenario 2 must take the record of scenario 1, with two units and 5 hit points first, and
    // not the single unit with 3.
    history.set(campaign("c").scenarioPath(0), {{blueprint("gb-rifles"), 3, nullptr}});
    history.set(campaign("c").scenarioPath(1), {{blueprint("gb-line-infantry"), 5, nullptr},
                                                   {blueprint("gb-rifles"), 2, nullptr}});
    ASSERT_TRUE(history.write(state::campaignPath("c-save.json")));
    open(2, "c-save.json");
    ChooseForceController::Forces forces = controller->chosenForces();
    ASSERT_TRUE(forces.core.has_value());
    ASSERT_EQ(forces.core->size(), 2u);
    EXPECT_EQ((*forces.core)[0].hitPoints, 5);

    // Without a save, a later scenario does not fall back on the fixed army; only the first one
    // starts from it.
    open(2);
    EXPECT_FALSE(controller->chosenForces().core.has_value()) << "no save: no core";
}

TEST_F(ChooseForceControllerTest, ConfirmingOpensTheArmyBuilderDifficultyWindow)
{
    writePlainWindow("choose-difficulty-level-army-builder");
    // The controller is opened without the help of open(), so it has no scenario yet and the first
    // confirmation must do nothing.
    controller = openController<ChooseForceController>(root, game->commands(), *windows, *fixedArmies,
        game->blueprints(), config(), game->timer(), &picture);
    run("confirmForcesChoice();");
    EXPECT_FALSE(windows->isOpen("choose-difficulty-level-army-builder")) << "nothing chosen yet";
    controller->setCampaignScenario(&campaign("c"), campaign("c").scenarioAt(0), "");
    run("confirmForcesChoice();");
    EXPECT_TRUE(windows->isOpen("choose-difficulty-level-army-builder"));
}

TEST_F(ChooseForceControllerTest, ConfirmingHandsTheDifficultyWindowTheForcesAndTheScenario)
{
    // The difficulty window needs its real controller here, since the test asks for it by type;
    // this comes before the window is opened.
    useProgramControllers();
    writePlainWindow("choose-difficulty-level-army-builder");
    open(0, "c-save.json");
    run("selectSupport(0);");
    run("confirmForcesChoice();");
    auto* choice = windows->getController<wincontrollers::ChooseDifficultyController>(
        "choose-difficulty-level-army-builder");
    // A null here would make each check below read through it, so the test stops at this point.
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->holdsForces());
    EXPECT_EQ(choice->campaignSaveName(), "c-save.json");
    EXPECT_EQ(choice->scenarioPath(), "campaigns/c/s1.json") << "the data path without its \"data/\"";
    EXPECT_EQ(choice->campaign(), &campaign("c"));
}

} // namespace chooseforcecontrollertest
