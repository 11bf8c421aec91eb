// The deployment list over a small battle: entries in blueprint-name order with their counts,
// costs and names, who is listed before and during the battle, the end of deployment (a unit that
// must deploy blocks it; EndPhase before EndTurn), the units held back marked as arriving later,
// the reinforcement button and entry touches.
#include "game/gameui/hud/HudFixture.h"
#include "game/gameui/panels/PanelFixture.h"
#include "menuui/UILookup.h"
#include "components/Blueprint.h"
#include "components/DeploymentComponent.h"
#include "components/SelectableComponent.h"
#include "gameui/panels/DeploymentView.h"
#include "gameui/overlays/HexHighlight.h"
#include "2d/Sprite.h"
#include "art/MapLayout.h"
#include "orders/SideOrders.h"
#include "scripting/EventData.h"
#include "support/LogCapture.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "utils/ShaderManager.h"

#include <gtest/gtest.h>

namespace deployment_view_test {

using components::TurnCounterStage;
using gameui_test::Hud;

struct Blue final : core::PlayerRoster {
    uint32_t getLocalPlayer() const override { return Hud::kBlue; }
};

struct Deployment : ::testing::Test {
    Deployment()
    {
        list = hud.add<ax::ui::ListView>("deploymentList");
        ax::ui::Layout* line = ax::ui::Layout::create();
        line->setName("deploymentLine0");
        line->setContentSize({200.0f, 30.0f});
        for (const char* name : {"name", "quantity", "cost"})
            hud.add<ax::ui::Text>(name, line);
        hud.add<ax::ui::ImageView>("image", line);
        list->addItem(line);
        hud.add<ax::ui::ImageView>("panelDeployment");
        hud.add<ax::ui::Button>("endDeploymentButton");
        hud.add<ax::ui::Button>("addReinforcementButton");
        hud.turn().stage = TurnCounterStage::Pregame;
        view.setSignals(&hud.heard.signals);
        highlight.setWorld(hud.fixture.battle.world.get());
        view.setHighlight(&highlight);
        view.setPossibleOrders(&hud.orders);
    }
    // A blue unit of `blueprint` named `name` on `hex` (-1: off the map).
    components::DeploymentComponent& unit(uint32_t id, const std::string& blueprint, int hex, const std::string& name = "")
    {
        if (hex >= 0)
            hud.fixture.battle.unitAt(id, hex, Hud::kBlue);
        else
            hud.fixture.battle.add<components::AllegianceComponent>(id).side = Hud::kBlue;
        auto [it, made] = blueprints.try_emplace(blueprint, std::make_unique<components::Blueprint>(blueprint, true));
        hud.entities().setBlueprint(id, it->second.get());
        hud.fixture.battle.add<components::SelectableComponent>(id).name = name.empty() ? blueprint : name;
        hud.fixture.battle.positions.markDirty();
        return hud.fixture.battle.add<components::DeploymentComponent>(id);
    }
    std::vector<std::string> column(const char* control) const
    {
        std::vector<std::string> out;
        for (ax::ui::Widget* item : list->getItems())
            out.push_back(menuui::findChildText(item, control)->getString());
        return out;
    }
    // The hexes the highlight shows, found by where its sprites stand (the map is flat).
    std::set<int32_t> highlighted() const
    {
        const staticmodel::World& world = *hud.fixture.battle.world;
        std::set<int32_t> out;
        for (ax::Sprite* sprite : highlight.flatSprites().shown())
            for (int32_t hex = 0; hex < 64; ++hex)
                if (sprite->getPosition() == art::layerPosition(hud.fixture.battle.worlds.modFixture.mod.getPointsPerMapUnit(), world.hexAt(hex)->centre()))
                    out.insert(hex);
        return out;
    }
    ax::ui::Widget* panel() const { return menuui::findChildImageView(hud.root, "panelDeployment"); }

    Hud hud;
    Blue blue;
    vdl::utils::ShaderManager shaders;
    gameui::HexHighlight highlight{*hud.root, hud.mod(), shaders, hud.pulse, hud.frames, hud.fixture.battle.positions};
    std::map<std::string, std::unique_ptr<components::Blueprint>> blueprints;
    gameui::DeploymentView view{hud.entities(), hud.fixture.events, hud.fixture.battle.positions, "previews", blue};
    ax::ui::ListView* list = nullptr;
};

TEST_F(Deployment, EntriesComeInBlueprintNameOrder)
{
    unit(10, "zulu-foot", 1, "Foot").cost = 2;
    unit(11, "zulu-foot", 2);
    unit(12, "alpha-guns", 3, "Guns").cost = 5;
    unit(13, "mike-horse", -1, "Horse");
    view.bind(list, hud.root);
    view.enterDeployment(Hud::kBlue);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(menuui::findChildButton(hud.root, "endDeploymentButton")->isVisible());
    EXPECT_EQ(column("name"), (std::vector<std::string>{"Guns", "Horse", "Foot"}));
    // Pre-game, a group all on the map counts every unit; one with a unit off the map counts those.
    EXPECT_EQ(column("quantity"), (std::vector<std::string>{"1", "1", "2"}));
    EXPECT_EQ(column("cost"), (std::vector<std::string>{"5AP", "0AP", "2AP"}));
    EXPECT_EQ(view.entryUnits(), (std::vector<std::vector<uint32_t>>{{12}, {13}, {10, 11}}));
}

TEST_F(Deployment, WhoIsListed)
{
    hud.turn().gameTurn = 2;
    unit(10, "foot", -1);
    unit(11, "foot", 4).deployed = true;
    unit(12, "foot", -1).turn = 3;                                                // not yet
    unit(13, "guns", -1).area = vdl::utils::StringPool::intern("north");          // arrives by itself
    unit(14, "horse", -1);
    hud.fixture.battle.add<components::AllegianceComponent>(15).side = Hud::kRed; // another side's
    hud.fixture.battle.add<components::DeploymentComponent>(15);
    const auto groups = [&] {
        std::map<std::string, std::vector<uint32_t>> out;
        for (const auto& [name, group] : view.buildGroups())
            out[name] = group.units;
        return out;
    };
    EXPECT_EQ(groups(), (std::map<std::string, std::vector<uint32_t>>{{"foot", {10, 11}}, {"horse", {14}}}));
    hud.turn().stage = TurnCounterStage::Playing;
    EXPECT_EQ(groups(), (std::map<std::string, std::vector<uint32_t>>{{"foot", {10}}, {"horse", {14}}}));
    hud.turn().phasingSide = Hud::kRed;
    EXPECT_TRUE(groups().empty());
}

// Before the battle the units held back to come later by themselves (reserves, random arrivals)
// follow the others, marked as arriving later and not to be touched; one that may deploy holds up
// no end of deployment. Units with an arrival point of their own and units already deployed are
// not listed, and during the battle none held back is.
TEST_F(Deployment, UnitsHeldBackComeLastMarkedAsArrivingLater)
{
    constexpr uint32_t kLater = 2147483647u;
    unit(10, "zulu-foot", 1, "Foot");
    unit(11, "alpha-guns", -1, "Guns");
    components::DeploymentComponent& reserve = unit(12, "alpha-guns", -1, "Guns");
    reserve.turn = kLater;
    reserve.mayDeploy = true;
    components::DeploymentComponent& random = unit(13, "mike-horse", -1, "Horse");
    random.turn = kLater;
    random.arrivalChance = 50;
    components::DeploymentComponent& pointed = unit(14, "bravo-foot", -1, "Bravo");
    pointed.turn = kLater;
    pointed.area = vdl::utils::StringPool::intern("north");
    components::DeploymentComponent& deployed = unit(15, "kilo-foot", -1, "Kilo");
    deployed.turn = kLater;
    deployed.deployed = true;
    unit(16, "lima-foot", 5, "Lima").turn = kLater; // on the map already
    view.bind(list, hud.root);
    view.enterDeployment(Hud::kBlue);
    EXPECT_EQ(column("name"), (std::vector<std::string>{"Guns", "Foot", "Guns", "Horse"}));
    EXPECT_EQ(column("quantity"), (std::vector<std::string>{"1", "1", "1", "1"}));
    EXPECT_EQ(column("cost"), (std::vector<std::string>{"0AP", "0AP", "Arrives later", "Arrives later"}));
    EXPECT_EQ(view.entryUnits(), (std::vector<std::vector<uint32_t>>{{11}, {10}, {12}, {13}}));
    std::vector<bool> touchable;
    for (ax::ui::Widget* item : list->getItems())
        touchable.push_back(item->isTouchEnabled());
    EXPECT_EQ(touchable, (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(view.canEndDeployment()) << "a held-back unit that may deploy is not waited for";

    hud.turn().stage = TurnCounterStage::Playing;
    EXPECT_TRUE(view.heldBackGroups().empty());
    view.rebuildList();
    EXPECT_EQ(column("name"), (std::vector<std::string>{"Guns", "Foot"})) << "during the battle none held back";
}

TEST_F(Deployment, AUnitThatMustDeployBlocksTheEnd)
{
    unit(10, "foot", -1).mayDeploy = true;
    unit(11, "guns", 3);
    hud.orders.add<orders::EndTurnOrder>(Hud::kBlue);
    view.bind(list, hud.root);
    view.enterDeployment(Hud::kBlue);
    EXPECT_FALSE(view.canEndDeployment());
    vdl::test::LogCapture log;
    view.endDeployment();
    EXPECT_TRUE(log.has("info: Cannot end Deployment Phase"));
    EXPECT_TRUE(hud.orders.issued.empty());
    EXPECT_TRUE(panel()->isVisible());
}

TEST_F(Deployment, EndPhaseIsIssuedBeforeEndTurn)
{
    unit(10, "foot", 3);
    view.bind(list, hud.root);
    view.enterDeployment(Hud::kBlue);
    vdl::test::LogCapture log;
    view.endDeployment();
    EXPECT_TRUE(log.has("warning: Can't end deployment phase - no appropriate possible order."));
    EXPECT_TRUE(panel()->isVisible());

    hud.orders.add<orders::EndTurnOrder>(Hud::kBlue);
    hud.orders.add<orders::EndPhaseOrder>(Hud::kBlue);
    hud.orders.add<orders::EndTurnOrder>(Hud::kBlue);
    view.endDeployment();
    ASSERT_EQ(hud.orders.issued.size(), 1u);
    EXPECT_EQ(hud.orders.issued[0]->getType(), orders::OrderType::EndPhase);
    EXPECT_TRUE(log.has("info: Ending Deployment Phase. Keeping same phasing player."));
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(view.entryUnits().empty());
}

TEST_F(Deployment, TouchingAnEntryHighlightsBeforeTheBattleAndSelectsDuringIt)
{
    unit(10, "foot", 3).deployed = true;
    unit(11, "foot", 6).deployed = true;
    unit(12, "foot", -1);
    view.bind(list, hud.root);
    view.enterDeployment(Hud::kBlue);
    highlight.showHexes({1}); // what the map showed before
    view.onEntryTouched(list->getItem(0), static_cast<int32_t>(ax::ui::Widget::TouchEventType::BEGAN));
    EXPECT_EQ(highlighted(), std::set<int32_t>{1}) << "only a touch that ends highlights";
    view.onEntryTouched(list->getItem(0), static_cast<int32_t>(ax::ui::Widget::TouchEventType::ENDED));
    EXPECT_EQ(highlighted(), (std::set<int32_t>{3, 6}));
    EXPECT_EQ(view.chosenEntry(), 0);

    // During the battle the placed units drop out and a touch selects one still to place.
    hud.turn().stage = TurnCounterStage::Playing;
    hud.turn().deploymentPending = 1;
    hud.fixture.events.fire(scripting::EventData::make(scripting::EventTypeId::StartTurn));
    view.onEntryTouched(list->getItem(0), static_cast<int32_t>(ax::ui::Widget::TouchEventType::ENDED));
    EXPECT_EQ(hud.heard.calls, std::vector<std::string>{"select 12"});
}

TEST_F(Deployment, TheReinforcementButtonWorksOnlyWhileUnitsWait)
{
    hud.turn().stage = TurnCounterStage::Playing;
    unit(10, "foot", -1);
    view.bind(list, hud.root);
    ax::ui::Button* button = menuui::findChildButton(hud.root, "addReinforcementButton");
    view.toggleReinforcements();
    EXPECT_FALSE(view.isPanelVisible());

    hud.turn().deploymentPending = 1;
    hud.fixture.events.fire(scripting::EventData::make(scripting::EventTypeId::EnterDeployment, Hud::kBlue));
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(view.isPanelVisible());
    view.toggleReinforcements();
    EXPECT_TRUE(view.isPanelVisible());
    EXPECT_FALSE(menuui::findChildButton(hud.root, "endDeploymentButton")->isVisible());
    view.toggleReinforcements();
    EXPECT_FALSE(view.isPanelVisible());

    view.onEntitySelected(0xFFFFFFFFu);
    EXPECT_FALSE(button->isVisible());
}

TEST_F(Deployment, APlacementRebuildsTheList)
{
    unit(10, "foot", -1);
    unit(11, "foot", -1);
    view.bind(list, hud.root);
    view.enterDeployment(Hud::kBlue);
    EXPECT_EQ(column("quantity"), std::vector<std::string>{"2"});
    hud.fixture.battle.placeAt(10, 5);
    hud.fixture.battle.positions.markDirty();
    hud.fixture.events.fire(scripting::EventData::make(scripting::EventTypeId::Deployment, uint32_t{10}, uint32_t{5}));
    EXPECT_EQ(column("quantity"), std::vector<std::string>{"1"});
}

// Every entry shows a picture: a variant without one of its own (the Guard of the line infantry)
// shows its parent's.
TEST_F(Deployment, AVariantWithoutAPictureShowsItsParents)
{
    gameui_test::TestFrames made;
    made.add("previews/foot.png", 16.0f, 16.0f);
    made.add("previews/horse.png", 16.0f, 16.0f);
    unit(10, "horse", 1);
    unit(11, "foot_guard", 2);
    blueprints.emplace("foot", std::make_unique<components::Blueprint>("foot", true));
    blueprints.at("foot_guard")->setParent(blueprints.at("foot").get());
    view.bind(list, hud.root);
    view.enterDeployment(Hud::kBlue);
    std::vector<std::string> pictures;
    for (ax::ui::Widget* item : list->getItems())
        pictures.push_back(menuui::findChildImageView(item, "image")->getImageFileName());
    EXPECT_EQ(pictures, (std::vector<std::string>{"previews/foot.png", "previews/horse.png"}));
}

TEST_F(Deployment, TheSheetOfTheEntriesPicturesIsLoadedWithTheBattle)
{
    std::set<std::string> sheets;
    view.addRequiredResources(sheets);
    EXPECT_EQ(sheets, (std::set<std::string>{"core-ingame/core-ingame.plist", "previews/previews.plist"}));
}

} // namespace deployment_view_test
