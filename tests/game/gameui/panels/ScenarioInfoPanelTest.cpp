// The scenario information panel: its side controls, the objective rows as objectives come and
// go (and during computer turns), the flags' fallback code, the victory-point totals with their
// truncation, the title and the general panel during deployment.
#include "game/gameui/input/InputFakes.h"
#include "game/gameui/panels/PanelFixture.h"
#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "core/PlayerRoster.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "gameui/panels/ScenarioInfoPanel.h"
#include "state/EntityManager.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

namespace scenario_info_panel_test {

using namespace gameui_test;

// Builds a small scenario in memory and checks what a ScenarioInfoPanel shows of it. Scenario
// holds the entities, the widget tree and a scenario file in a temporary folder. A test puts
// components in place, builds the widgets and the panel over them, changes components, calls
// refresh() and reads the widgets back through rows() or by name. Test and panel share the
// entities, so a changed component is followed by a refresh before the widgets are read. Entity
// ids are kept apart by hand: sides 0 and 1, objectives from 10, control points from 50, the turn
// counter at 100.
struct Scenario {
    Scenario()
    {
        // Side 1 is the computer's in this file. The tests on computer turns and on the players of
        // the battle rest on that number, and the title test reads both values back.
        scenarioPath = folder.write("state.json", R"({"title": "The Crossroads", "aiSides": [1]})");
        counter = &add<components::TurnCounterComponent>(100);
        // A side's entity id is its side number, which is why the tests fetch a SideComponent with
        // 0 or 1.
        for (uint32_t side = 0; side < 2; ++side)
            add<components::SideComponent>(side);
        scene.made.add("core-ingame/objective-blank.png", 8, 8);
        scene.made.add("core-ingame/objective-attained.png", 8, 8);
        scene.made.add("core-ingame/icon-day.png", 8, 8);
    }
    template <typename C>
    C& add(state::EntityID id)
    {
        // The entity manager takes the component over, so the reference handed out is fetched back
        // from it and lets the caller fill in fields after the add.
        entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }
    void objective(state::EntityID id, uint32_t side, const char* text)
    {
        // The side sits in a component of its own on the same entity. The tests that drop an
        // objective remove this component alone, so the row must go although the allegiance stays.
        add<components::ObjectiveComponent>(id).text = text;
        add<components::AllegianceComponent>(id).side = side;
    }
    // The overlay's panels: the general panel with the title and the objective list (one row
    // template), the victory-point panel with the controls of `sides` sides.
    ax::Node* layout(int sides)
    {
        // Each call hangs a whole new set of widgets under the root and points `list` at the
        // newest one. Call either layout() or panel() for a Scenario, not both.
        ax::ui::ImageView* general = ax::ui::ImageView::create();
        general->setName("panelGeneral");
        panels.root()->addChild(general);
        ax::ui::Text* title = ax::ui::Text::createWithText("", "", 12.0f);
        title->setName("scenarioTitle");
        general->addChild(title);
        list = ax::ui::ListView::create();
        list->setName("listObjectives");
        // The view is 60 high and the row template 20, so a fourth row of that height already
        // overflows it.
        list->setContentSize({200.0f, 60.0f});
        general->addChild(list);
        ax::ui::Layout* row = ax::ui::Layout::create();
        row->setContentSize({200.0f, 20.0f});
        ax::ui::Text* text = ax::ui::Text::createWithText("", "", 12.0f);
        text->setName("txtObj");
        row->addChild(text);
        ax::ui::ImageView* icon = ax::ui::ImageView::create();
        icon->setName("imgObj");
        row->addChild(icon);
        list->addItem(row);
        ax::ui::ImageView* points = ax::ui::ImageView::create();
        points->setName("panelVictoryPoints");
        panels.root()->addChild(points);
        for (int n = 0; n < sides; ++n) {
            ax::ui::ImageView* flag = ax::ui::ImageView::create();
            flag->setName("side" + std::to_string(n) + "Icon");
            points->addChild(flag);
            ax::ui::Text* total = ax::ui::Text::createWithText("", "", 12.0f);
            total->setName("side" + std::to_string(n) + "VPs");
            points->addChild(total);
        }
        return panels.root();
    }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> shown;
        for (ax::ui::Widget* row : list->getItems())
            shown.push_back(row->isVisible() ? static_cast<ax::ui::Text*>(row->getChildByName("txtObj"))->getString() : "-");
        return shown;
    }
    std::unique_ptr<gameui::ScenarioInfoPanel> panel(int sides = 2)
    {
        // The panel works on this Scenario's widgets and entities, so it must go before them.
        // Declaring it after the Scenario in a test sees to that.
        return std::make_unique<gameui::ScenarioInfoPanel>(mod.mod, entities, layout(sides), scenarioPath,
            mod.mod.getCampaignList());
    }

    PanelScene scene;
    PanelLayout panels;
    vdl::test::ModFixture mod;
    vdl::test::TempFolder folder;
    std::string scenarioPath;
    state::EntityManager entities;
    components::TurnCounterComponent* counter = nullptr;
    // Null until layout() has run. The widget tree under the root holds the node, this is just a
    // way to reach it.
    ax::ui::ListView* list = nullptr;
};

TEST(ScenarioInfoPanelTest, SideControlsStopAtTheFirstIncompletePair)
{
    Scenario s;
    // One complete pair comes from layout(1), then side1Icon is added without a side1VPs. The
    // second pair lacks its total, so the count stays at 1.
    s.layout(1);
    ax::Node* points = s.panels.root()->getChildByName("panelVictoryPoints");
    ax::ui::ImageView* flag = ax::ui::ImageView::create();
    flag->setName("side1Icon");
    points->addChild(flag);
    gameui::ScenarioInfoPanel panel(s.mod.mod, s.entities, s.panels.root(), s.scenarioPath, s.mod.mod.getCampaignList());
    EXPECT_EQ(panel.sideControlCount(), 1u);
}

TEST(ScenarioInfoPanelTest, TheTitleAndComputerSidesComeFromTheScenarioFile)
{
    Scenario s;
    auto panel = s.panel();
    EXPECT_EQ(static_cast<ax::ui::Text*>(s.panels.find<ax::Node>("panelGeneral")->getChildByName("scenarioTitle"))
                  ->getString(),
        "The Crossroads");
    EXPECT_EQ(panel->aiSides(), (std::set<uint32_t>{1}));
}

TEST(ScenarioInfoPanelTest, ObjectiveRowsFollowThePhasingSidesObjectives)
{
    Scenario s;
    s.objective(10, 0, "Hold the farm");
    s.objective(11, 0, "Take the bridge");
    s.objective(12, 1, "Their own aim");
    s.objective(13, 0, "Keep the road open");
    auto panel = s.panel();
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"Hold the farm", "Take the bridge", "Keep the road open"}));

    // The middle and the last of side 0's three objectives go, so the list must shrink from three
    // rows to one.
    s.entities.removeComponent(11, components::ComponentType::Objective);
    s.entities.removeComponent(13, components::ComponentType::Objective);
    panel->refresh();
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"Hold the farm"}));

    // With no objective left, one row stays in the list, hidden. The step after this starts from
    // that hidden row and must show it again and add a second.
    s.entities.removeComponent(10, components::ComponentType::Objective);
    panel->refresh();
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"-"}));

    s.objective(14, 0, "Retreat in order");
    s.objective(15, 0, "Save the guns");
    panel->refresh();
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"Retreat in order", "Save the guns"}));
}

// A list longer than its view opens at its top with its rows laid out as they now wrap, also when
// a refresh only makes the rows it has taller: the first row stands under the view's top edge.
TEST(ScenarioInfoPanelTest, TheObjectivesOpenAtTheTopOfTheirLaidOutRows)
{
    Scenario s;
    for (uint32_t n = 0; n < 8; ++n)
        s.objective(10 + n, 0, "Hold");
    s.layout(2);
    // A margin above and below each text, so every row has a height of its own.
    s.list->getItem(0)->getChildByName("txtObj")->setPositionY(6.0f);
    gameui::ScenarioInfoPanel panel(s.mod.mod, s.entities, s.panels.root(), s.scenarioPath, s.mod.mod.getCampaignList());
    // An ASSERT returns from the lambda alone: when the first check fails, the other three are
    // skipped but the test still goes on to its refresh.
    const auto expectTopShown = [&](const char* when) {
        const ax::Size inner = s.list->getInnerContainerSize();
        ASSERT_GT(inner.height, s.list->getContentSize().height) << when << ": the rows overflow the view";
        // Positions count upwards from the bottom, so a container taller than its view shows its
        // top when its y is negative. Rows 160 high in the 60-high view would need y = 60 - 160 =
        // -100.
        EXPECT_FLOAT_EQ(s.list->getInnerContainerPosition().y, s.list->getContentSize().height - inner.height) << when;
        EXPECT_FLOAT_EQ(s.list->getItem(0)->getBoundingBox().getMaxY(), inner.height) << when;
        float rows = 0.0f;
        for (ax::ui::Widget* row : s.list->getItems())
            rows += row->getContentSize().height;
        EXPECT_FLOAT_EQ(inner.height, rows) << when << ": the container holds the rows as they are now";
    };
    expectTopShown("opened");
    // The eight entities stay the same and just their texts grow, so no row is added or removed. A
    // refresh that laid the list out only on a change of the row count would fail here.
    for (uint32_t n = 0; n < 8; ++n)
        s.entities.getComponent<components::ObjectiveComponent>(10 + n)->text =
            "Hold the farm at the crossroads until the last hour of the day, whatever comes down the road";
    panel.refresh();
    expectTopShown("refreshed with longer texts");
}

TEST(ScenarioInfoPanelTest, AComputerTurnKeepsTheLastHumanSidesRows)
{
    Scenario s;
    s.objective(10, 0, "Hold the farm");
    s.objective(12, 1, "Their own aim");
    auto panel = s.panel();
    s.counter->phasingSide = 1;
    panel->refresh();
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"Hold the farm"}));
}

TEST(ScenarioInfoPanelTest, TheGeneralPanelHidesWhileDeploymentIsPendingBeforeTheGame)
{
    struct Case {
        int32_t pending;
        components::TurnCounterStage stage;
        bool shown;
    };
    // Hiding takes both conditions: deployment pending and the stage before the game. The second
    // and third case each drop one of them and expect the panel to show.
    const Case cases[] = {
        {1, components::TurnCounterStage::Pregame, false},
        {0, components::TurnCounterStage::Pregame, true},
        {1, components::TurnCounterStage::Playing, true},
    };
    for (const Case& c : cases) {
        Scenario s;
        auto panel = s.panel();
        s.counter->deploymentPending = c.pending;
        s.counter->stage = c.stage;
        panel->refresh();
        EXPECT_EQ(s.panels.find<ax::Node>("panelGeneral")->isVisible(), c.shown) << c.pending;
    }
}

TEST(ScenarioInfoPanelTest, AMissingFlagFallsBackToTheFallbackCodeWithoutAWarning)
{
    Scenario s;
    // PRU has no frame of its own but names GER, for which a frame 12 wide is made below. XXX has
    // neither frame nor fallback, so it alone accounts for the one expected warning.
    const staticmodel::SideSpec prussia{"PRU", "Prussia", "Prussians", "GER"};
    const staticmodel::SideSpec nowhere{"XXX", "Nowhere", "", ""};
    s.entities.getComponent<components::SideComponent>(0)->sideSpec = &prussia;
    s.entities.getComponent<components::SideComponent>(1)->sideSpec = &nowhere;
    s.scene.made.add("core-ingame/flag-GER.png", 12, 8);
    auto panel = s.panel();
    // The capture starts after the panel is built, so the exact comparison below covers the lines
    // of this one refresh.
    vdl::test::LogCapture log;
    panel->refresh();
    auto* points = s.panels.root()->getChildByName("panelVictoryPoints");
    EXPECT_EQ(static_cast<ax::ui::ImageView*>(points->getChildByName("side0Icon"))->getContentSize().width, 12.0f);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"warning: Missing frame 'core-ingame/flag-XXX.png'"}));
}

TEST(ScenarioInfoPanelTest, ControlPointsAddToTheTotalOneByOneEachTimeCutToAWholeNumber)
{
    struct Case {
        std::vector<float> held;
        int32_t total;
    };
    // The start is 4 + 2 + 1 = 7. With 0.5 twice, 7.5 is cut to 7 both times, where adding the sum
    // would give 8. With 1.5 and 0.7, 8.5 becomes 8 and 8.7 becomes 8 again, not 9.
    const Case cases[] = {
        {{}, 7},
        {{0.5f, 0.5f}, 7},
        {{1.5f, 0.7f}, 8},
        {{2.0f, 3.0f}, 12},
    };
    for (const Case& c : cases) {
        Scenario s;
        // Side 1 lost 4, side 0 exited 2 and was awarded 1; side 0's own losses do not count.
        auto* own = s.entities.getComponent<components::SideComponent>(0);
        own->lossesVictoryPoints = 9;
        own->exitedUnitVictoryPoints = 2;
        own->adHocVPs = 1;
        s.entities.getComponent<components::SideComponent>(1)->lossesVictoryPoints = 4;
        // After the loop the id is one past the last held point, so the other side's point gets an
        // entity of its own, 50 when nothing is held.
        state::EntityID id = 50;
        for (const float value : c.held) {
            s.add<components::ControlPointComponent>(id);
            s.add<components::AllegianceComponent>(id).side = 0;
            s.add<components::VictoryPointsComponent>(id).value = value;
            ++id;
        }
        // Held by the other side: not counted.
        s.add<components::ControlPointComponent>(id);
        s.add<components::AllegianceComponent>(id).side = 1;
        s.add<components::VictoryPointsComponent>(id).value = 5.0f;
        EXPECT_EQ(gameui::ScenarioInfoPanel::sideTotal(s.entities, 0), c.total);
        vdl::test::LogCapture quiet; // the sides have no flags
        auto panel = s.panel();
        panel->refresh();
        auto* total = s.panels.root()->getChildByName("panelVictoryPoints")->getChildByName("side0VPs");
        EXPECT_EQ(static_cast<ax::ui::Text*>(total)->getString(), std::to_string(c.total));
    }
}

TEST(ScenarioInfoPanelTest, TheBottomEdgeIsTheVictoryPointPanelsWhileShown)
{
    Scenario s;
    auto panel = s.panel();
    auto* points = s.panels.find<ax::ui::ImageView>("panelVictoryPoints");
    auto* general = s.panels.find<ax::ui::ImageView>("panelGeneral");
    // Different heights for the two panels keep their bottom edges apart, so the checks can tell
    // which panel answered.
    points->setPosition({0.0f, 100.0f});
    general->setPosition({0.0f, 200.0f});
    EXPECT_FLOAT_EQ(panel->getBottomEdge(), points->getBottomBoundary());
    points->setVisible(false);
    EXPECT_FLOAT_EQ(panel->getBottomEdge(), general->getBottomBoundary());
    EXPECT_TRUE(panel->isVictoryPointsPanel(points));
    EXPECT_FALSE(panel->isVictoryPointsPanel(nullptr));
}

// A new game lets the person play either side: the players of the battle, not the scenario file's
// computer sides (here side 1), decide whose objectives are shown, in either side's turn and from
// the start, whichever side moves first.
TEST(ScenarioInfoPanelTest, TheObjectivesShownAreThoseOfTheSideThePersonPlays)
{
    struct Case {
        uint32_t computer;
        uint32_t movesFirst;
        const char* persons;
    };
    // The second and third case go against the scenario file: side 0 is the computer's, so side
    // 1's objective is expected although the file gives side 1 to the computer.
    const Case cases[] = {
        {1, 0, "Hold the farm"},
        {0, 0, "Their own aim"},
        {0, 1, "Their own aim"},
        {1, 1, "Hold the farm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("the computer plays side " + std::to_string(c.computer) + ", side " +
            std::to_string(c.movesFirst) + " moves first");
        Scenario s;
        s.objective(10, 0, "Hold the farm");
        s.objective(12, 1, "Their own aim");
        s.counter->phasingSide = c.movesFirst;
        core::PlayerRoster players;
        players.setPlayers({{c.computer, 1}}, {}, "");
        auto panel = s.panel();
        panel->followPlayers(players);
        // Read before any refresh: followPlayers() itself has to bring the rows up to date.
        EXPECT_EQ(s.rows(), std::vector<std::string>{c.persons});
        // The other side's turn comes first, then the turn goes back, so the rows are checked
        // after a change in each direction.
        for (const uint32_t phasing : {1u - c.movesFirst, c.movesFirst}) {
            s.counter->phasingSide = phasing;
            panel->refresh();
            EXPECT_EQ(s.rows(), std::vector<std::string>{c.persons}) << "in the turn of side " << phasing;
        }
    }
}

} // namespace scenario_info_panel_test
