// The battle screen on the sample mod, driven by taps, input lines and commands: what Quatre Bras
// shows and does when the British player selects, previews, fires, moves and ends the battle.
#include "BattleScreenFixture.h"

#include "art/HexOutlineOverlay.h"
#include "gamerules/SightQuery.h"
#include "components/ActionPointsComponent.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "core/session/MapPresentation.h"
#include "systems/PresentationSystems.h"
#include "base/Node.h"
#include "menuui/UILookup.h"
#include "replay/GameLog.h"
#include "components/Blueprint.h"
#include "components/PlanComponent.h"
#include "core/Config.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/overlays/HexHighlight.h"
#include "gameui/overlays/SelectionRing.h"
#include "gameui/panels/WeaponButtons.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "state/SaveFiles.h"
#include "state/StateBuilder.h"
#include "support/LogCapture.h"
#include "scripting/EventData.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "combat/EventReport.h"
#include "components/DeploymentComponent.h"
#include "gameui/panels/DeploymentView.h"
#include "gameui/hud/EventLogView.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "gameui/panels/FullWeaponsView.h"
#include "gameui/hud/LossesMeters.h"
#include "gameui/panels/MiniWeaponsView.h"
#include "gameui/panels/ScenarioInfoPanel.h"
#include "gameui/panels/SelectedUnitPanel.h"
#include "menuui/WindowController.h"
#include "staticmodel/Hex.h"
#include "staticmodel/TerrainTypes.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "utils/Strings.h"
#include "wincontrollers/MapOverlayController.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <variant>

namespace battlescreen {

namespace {

// Entity id of another unit of the sample battle, for tests that need two units at once: stacked
// on the line infantry's hex, given a plan, or sent off the map to await deployment.
constexpr uint32_t kSecondLine = 11;

// Counts entries rather than hexes, so a hex that carries two orders of the type adds two. An
// empty map gives 0.
size_t countOf(const gameui::InGameUI::HexOrderMap& map, orders::OrderType type)
{
    size_t n = 0;
    for (const auto& [hex, entry] : map)
        n += entry->order->getType() == type ? 1 : 0;
    return n;
}

} // namespace

// Adds short readers for the running battle to the Quatre Bras fixture. Tests built on it can send
// commands from their first line, while those on BattleScreenTest bring their battle up
// themselves.
class BattleScreenPlay : public QuatreBrasScreen {
protected:
    // Reads the component afresh on each call, so a value taken before a step can be set against
    // one taken after it. The value is unsigned: tests that expect before - 1 need the side to
    // hold at least one point, or the subtraction wraps.
    uint32_t actionPoints() { return game().entities().getSideActionPoints(game().players().getLocalPlayer())->points; }
    // Compares whole lines, so the text must equal the logged line exactly; a fragment of it finds
    // nothing.
    bool logHas(const std::string& text)
    {
        const auto& lines = eventLog().lines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // The commands the bound end-turn button registers, none once it is gone.
    std::vector<std::string> endTurnCommands() { return game().commands().commandsStartingWith("endTurn"); }
    // Gives null both when the window is closed and when it has no control of that name. Callers
    // that cast the result pass the null through dynamic_cast, so one ASSERT covers a missing
    // control and one of the wrong type.
    ax::Node* overlayControl(const std::string& name)
    {
        // Looked up on each call, since the window can close and open again within a test and its
        // old nodes must not be kept.
        auto* overlay = windows().getController<wincontrollers::MapOverlayController>("map-overlay");
        return overlay != nullptr ? menuui::findChildByName(overlay->getRootNode(), name) : nullptr;
    }
    // One hex can carry several orders, so the whole range of entries under the hex is searched. A
    // hex without orders gives an empty range and false.
    bool hasOrderOf(orders::OrderType type, int32_t hex)
    {
        const auto [first, last] = ui().hexOrders().equal_range(hex);
        for (auto it = first; it != last; ++it) {
            if (it->second->order->getType() == type)
                return true;
        }
        return false;
    }
};

TEST_F(BattleScreenPlay, TheBattleStartsWithTheHudBoundToMapOverlay)
{
    EXPECT_FALSE(endTurnCommands().empty()) << "the end-turn button answers its key's commands";
    EXPECT_NE(ui().combatAnalysis(), nullptr) << "the sample layout has every combat panel";
    EXPECT_NE(ui().weaponButtons(), nullptr);
    EXPECT_EQ(ui().selectedEntity(), -1);
    ASSERT_NE(ui().hexHighlight(), nullptr) << "the sample art has the highlight's height texture";
    // Fails only if both sets are empty: units drawn on flat hexes alone, or on raised hexes
    // alone, are enough.
    EXPECT_FALSE(ui().hexHighlight()->flatSprites().shown().empty() && ui().hexHighlight()->heightSprites().shown().empty())
        << "the units that can act are highlighted";
}

TEST_F(BattleScreenPlay, TheHudLetsGoOfTheOverlaysControlsAsTheWindowCloses)
{
    // Checked first, because an empty command list after the closing proves nothing unless the
    // list held something before it.
    ASSERT_FALSE(endTurnCommands().empty());
    windows().closeWindow("map-overlay");
    EXPECT_TRUE(endTurnCommands().empty()) << "the end-turn button went with the window's controls";
    EXPECT_EQ(ui().weaponButtons(), nullptr);
    EXPECT_EQ(ui().combatAnalysis(), nullptr);
}

TEST_F(BattleScreenPlay, SelectingAUnitShowsItsMovesRangeAndRing)
{
    // Goes through the command line, as a script would;
    // ASelectionIsAnnouncedAndThePlanViewFollowsTheUnit calls selectEntity on the UI directly
    // instead.
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(kLineInfantry));
    EXPECT_GT(countOf(ui().hexOrders(), orders::OrderType::Move), 0u);
    EXPECT_FALSE(ui().outline()->shown().empty()) << "the musket's range is outlined";
    EXPECT_EQ(ui().ringA()->entity(), static_cast<int32_t>(kLineInfantry));
}

// A selection is announced to the game with the unit, -1 for none, and the plan view follows the
// selected unit, showing its plan only when it has one.
TEST_F(BattleScreenPlay, ASelectionIsAnnouncedAndThePlanViewFollowsTheUnit)
{
    auto plan = std::make_unique<components::PlanComponent>();
    // Dated one turn ahead, unlike the entry in
    // APlanEntryWithoutAWeaponLeavesThePossibleOrdersDeselected, which is dated for the current
    // turn.
    plan->planned.push_back({turn().gameTurn + 1, hexOf(kFrenchLine)});
    game().entities().addComponent(std::move(plan), kSecondLine);
    std::vector<uint32_t> announced;
    // The address of the vector is the subscription's key, and the same address must be given to
    // unsubscribe at the end.
    game().events().subscribe(scripting::EventTypeId::EntitySelected, &announced,
        [&announced](uint32_t entity) { announced.push_back(entity); });
    // Signed ids go in and unsigned ones come out: -1 turns into 0xFFFFFFFF when converted, which
    // is why the last row selects -1 but follows 0xFFFFFFFF.
    const struct {
        const char* name;
        int32_t unit;
        uint32_t followed;
        bool planShown;
    } cases[] = {
        {"a unit without a plan", static_cast<int32_t>(kLineInfantry), kLineInfantry, false},
        {"a unit with a plan", static_cast<int32_t>(kSecondLine), kSecondLine, true},
        {"none", -1, 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, since the check below wants exactly one announcement and would
        // fail on leftovers from the case before.
        announced.clear();
        ui().selectEntity(c.unit, gameui::SelectMode::Fresh);
        EXPECT_EQ(ui().selectedEntity(), c.unit);
        // Comparing whole vectors catches a missing announcement, a second one and a wrong id in
        // one check.
        EXPECT_EQ(announced, std::vector<uint32_t>{static_cast<uint32_t>(c.unit)});
        EXPECT_EQ(game().plan().selected(), c.followed);
        EXPECT_EQ(game().plan().hasPlan(), c.planShown);
    }
    // The loop ended with nothing selected, so a unit with a plan is selected again to give
    // clearSelection something to clear, both in the selection and in the plan view.
    ui().selectEntity(static_cast<int32_t>(kSecondLine), gameui::SelectMode::Fresh);
    ui().clearSelection(-1);
    EXPECT_EQ(game().plan().selected(), 0xFFFFFFFFu) << "a cleared selection leaves the plan view on none";
    EXPECT_FALSE(game().plan().hasPlan());
    // The handler writes to a local vector, so it has to go before the test returns; an event
    // fired later would otherwise write to a vector that no longer exists.
    game().events().unsubscribe(scripting::EventTypeId::EntitySelected, &announced);
}

TEST_F(BattleScreenPlay, CommandsWithArgumentsOutOfRangeDoNothing)
{
    // Each command starts from a valid selection, and the possible orders must still exist
    // afterwards.
    for (const char* line : {"selectEntity(99999);", "unitTab(7);", "joinUnit(40);"}) {
        SCOPED_TRACE(line);
        run("selectEntity(" + std::to_string(kLineInfantry) + ");");
        run(line);
        EXPECT_NE(ui().possibleOrders(), nullptr);
    }
    // No fresh selection comes before this one. The check below therefore also needs the loop's
    // last command, joinUnit(40), to have left the line infantry selected.
    run("selectEntity(99999);");
    EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(kLineInfantry)) << "an unknown entity is not selected";
    run("selectWeapon(99);");
    EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(kLineInfantry));
    EXPECT_GE(ui().weaponButtons()->selectedIndex(), 0) << "clamped to the weapons there are";
}

TEST_F(BattleScreenPlay, NotifySideShowsOnlyTheLocalSidesMessages)
{
    struct Case {
        uint32_t side;
        bool shown;
    };
    // The foreign side goes first, so the list has to stay the same size before the local side's
    // message makes it grow.
    for (const Case& c : {Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.side);
        const size_t before = ui().notifications().entries().size();
        // The side's number makes the two texts differ. With one shared text, logHas could not
        // tell which side's message had reached the log.
        const std::string text = "Hold the crossroads " + std::to_string(c.side);
        run("notifySide(" + std::to_string(c.side) + ", \"" + text + "\");");
        EXPECT_EQ(ui().notifications().entries().size() > before, c.shown);
        EXPECT_EQ(logHas(text), c.shown) << "the event log keeps what the side was shown";
    }
}

TEST_F(BattleScreenPlay, CombatConfirmWithTheAnalysisSwitchedOffDoesNothing)
{
    // Set explicitly, so the tap below leads to a previewed order whatever the configuration held
    // before.
    game().config().setBool("combat-analysis-enabled", true);
    const int32_t target = frenchInRange();
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    tapHex(target);
    ASSERT_NE(ui().previewedOrder(), nullptr);
    // Taken after the preview, so a preview that cost points would not show here;
    // FirstTapPreviewsSecondTapIssues covers that.
    const uint32_t before = actionPoints();
    // Switched off while an order is already previewed. The confirm is thus refused because of the
    // setting and not for lack of an order.
    game().config().setBool("combat-analysis-enabled", false);
    run("combatConfirm();");
    EXPECT_EQ(actionPoints(), before) << "nothing issued while the analysis is off";
    game().config().setBool("combat-analysis-enabled", true);
    // No new tap comes before this confirm: the order previewed earlier must have outlived the
    // refused one, or no point would be spent.
    run("combatConfirm();");
    EXPECT_EQ(actionPoints(), before - 1) << "the shown attack issued once it is on";
}

TEST_F(BattleScreenPlay, AnEnemyInRangeIsATargetAndNeverAMoveHex)
{
    // Asked for before the unit is selected, here and in the other firing tests, so that the
    // orders worked out on selection already count the target.
    const int32_t hex = frenchInRange();
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    // Both checks are made on the same hex. As a hex can hold several orders, finding the attack
    // does not by itself rule out a move there.
    EXPECT_TRUE(hasOrderOf(orders::OrderType::RangedAttack, hex));
    EXPECT_FALSE(hasOrderOf(orders::OrderType::Move, hex));
}

TEST_F(BattleScreenPlay, FirstTapPreviewsSecondTapIssues)
{
    game().config().setBool("combat-analysis-enabled", true);
    const int32_t hex = frenchInRange();
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    // An ASSERT, because without an attack on this hex neither tap would mean what the rest of the
    // test takes it to mean.
    ASSERT_TRUE(hasOrderOf(orders::OrderType::RangedAttack, hex));
    const uint32_t before = actionPoints();

    tapHex(hex);
    ASSERT_NE(ui().previewedOrder(), nullptr) << "the first tap shows the analysis";
    EXPECT_EQ(ui().previewedOrder()->getType(), orders::OrderType::RangedAttack);
    // A few frames pass before the points are read, so an order carried out with a delay would be
    // caught too.
    programscene::runFrames(3);
    EXPECT_EQ(actionPoints(), before) << "and issues nothing";

    // The same hex again: this confirms the preview, whereas
    // TappingAMoveHexDropsThePreviewAndDeselects shows that a tap on a move hex cancels it.
    tapHex(hex);
    EXPECT_EQ(ui().previewedOrder(), nullptr);
    EXPECT_EQ(actionPoints(), before - 1) << "the second tap issues the attack";
}

// The cost of an order floats over its unit, drawn in the map's layer above the units: it rises
// and fades, and is gone after its lifetime.
TEST_F(BattleScreenPlay, TheActionPointCostFloatsOverTheUnitAndGoes)
{
    const int32_t hex = frenchInRange();
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    tapHex(hex);
    run("combatConfirm();");
    // A reference to the live list, not a copy, so the later checks see the text go without asking
    // for the list again.
    const auto& texts = game().floatingItems().texts();
    ASSERT_EQ(texts.size(), 1u);
    const ax::Label* label = texts.front().label;
    ASSERT_NE(label, nullptr) << "the text is drawn";
    EXPECT_EQ(label->getString(), "-1AP");
    EXPECT_EQ(label->getParent(), &game().presentation().layer(12));
    EXPECT_TRUE(label->isVisible());
    // Copied out before any frame runs, as the label's own position changes while it rises.
    const float startY = label->getPositionY();
    programscene::runFrames(20);
    ASSERT_EQ(texts.size(), 1u);
    // The label is read through the list again instead of the pointer kept above, so the check
    // holds for whatever label the entry has now.
    EXPECT_GT(texts.front().label->getPositionY(), startY) << "it rises";
    programscene::runFrames(80); // a second and a half in all, whatever the game speed
    EXPECT_TRUE(texts.empty()) << "and goes";
    // An empty list does not prove that the node has left the scene, so the layer's children are
    // searched as well. Children of other types may stay. The old label pointer is left alone
    // here, since the label may be gone.
    for (const ax::Node* child : game().presentation().layer(12).getChildren())
        EXPECT_EQ(dynamic_cast<const ax::Label*>(child), nullptr) << "no text is left in the layer";
}

TEST_F(BattleScreenPlay, TappingAMoveHexDropsThePreviewAndDeselects)
{
    game().config().setBool("combat-analysis-enabled", true);
    const int32_t target = frenchInRange();
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    // Ends as the last move hex the loop comes across; which one it is does not matter. It stays
    // -1 if the unit has no move, and the ASSERT below stops the test then.
    int32_t move = -1;
    for (const auto& [hex, entry] : ui().hexOrders()) {
        if (entry->order->getType() == orders::OrderType::Move)
            move = hex;
    }
    ASSERT_GE(move, 0);
    tapHex(target);
    ASSERT_NE(ui().previewedOrder(), nullptr);
    // Read with the attack previewed, so an unchanged value at the end rules out both the attack
    // and the move having been paid for.
    const uint32_t before = actionPoints();
    tapHex(move);
    EXPECT_EQ(ui().previewedOrder(), nullptr);
    EXPECT_EQ(ui().selectedEntity(), -1);
    // Gives a delayed order time to show itself in the action points before they are compared.
    programscene::runFrames(3);
    EXPECT_EQ(actionPoints(), before) << "nothing was issued";
}

TEST_F(BattleScreenPlay, ATapOnTheSelectedUnitsHexCyclesItsStack)
{
    // Puts two known units on one hex, so that a second tap there has another unit to go to.
    place(kSecondLine, hexOf(kLineInfantry));
    tapHex(hexOf(kLineInfantry));
    // Either unit may come first. The test does not fix the order of the stack, only that the next
    // tap moves on from whichever was picked.
    const int32_t first = ui().selectedEntity();
    ASSERT_TRUE(first == static_cast<int32_t>(kLineInfantry) || first == static_cast<int32_t>(kSecondLine));
    tapHex(hexOf(kLineInfantry));
    const int32_t second = ui().selectedEntity();
    EXPECT_NE(second, first);
    // Together with the check above this leaves one outcome: if the first tap picked unit 11, the
    // second must pick the line infantry, and the other way round.
    EXPECT_TRUE(second == static_cast<int32_t>(kLineInfantry) || second == static_cast<int32_t>(kSecondLine));
}

TEST_F(BattleScreenPlay, PreGameTapsSelectOnlyThePhasingSidesUnitsWhileDeploying)
{
    // Gives the French unit an empty hex close by, so the tap in the third case is about that unit
    // and not about others stacked with it.
    place(kFrenchLine, emptyHexAt(hexOf(kLineInfantry), 2));
    struct Case {
        int32_t deploymentPending;
        uint32_t unit;
        bool selected;
    };
    // Each refused case changes one thing from the accepted one: the second has no deployment
    // pending, the third taps a unit of the other side.
    const Case cases[] = {
        {1, kLineInfantry, true},
        {0, kLineInfantry, false},
        {1, kFrenchLine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ds " << c.deploymentPending << " unit " << c.unit);
        // Selecting and then clearing brings each case to the same starting point, whatever the
        // case before left selected.
        run("selectEntity(" + std::to_string(kLineInfantry) + ");");
        ui().clearSelection(-1);
        // Set after the clearing above, so that the reset runs in the playing stage and only the
        // tap is handled as a pre-game one.
        turn().stage = components::TurnCounterStage::Pregame;
        turn().deploymentPending = c.deploymentPending;
        tapHex(hexOf(c.unit));
        // For a refused case this shows that the tapped unit is not the selected one; it does not
        // say that nothing is selected.
        EXPECT_EQ(ui().selectedEntity() == static_cast<int32_t>(c.unit), c.selected);
        // Put back so that the next case's selectEntity command runs in the playing stage again.
        turn().stage = components::TurnCounterStage::Playing;
    }
}

TEST_F(BattleScreenPlay, ALongPressOnAnEmptyHexOutlinesItsSightLines)
{
    const int32_t hex = emptyHexAt(hexOf(kLineInfantry), 1);
    // Hands the touch to the tap handling directly, because the press has to be reported as still
    // held. No end of touch follows, so the outline must appear while the finger is down.
    ui().taps().mapTouched(hexPoint(hex), gameui::TouchMotion::Stayed, gameui::TouchSource::Finger, 0.6f);
    EXPECT_FALSE(ui().outline()->shown().empty());
    EXPECT_EQ(ui().ringA()->hex(), hex);
    // The press is on an empty hex and counts as a question about sight, not as a tap, so the
    // selection stays at none.
    EXPECT_EQ(ui().selectedEntity(), -1);
}

// The outline shows what a unit standing on the pressed hex would reveal through the fog of war:
// the rules' sight query from an eye at that hex's hill level, within the turn's sight range.
TEST_F(BattleScreenPlay, ALongPressOnAHillOutlinesWhatAUnitThereWouldSee)
{
    // The loop stops at the first hex that is high enough and unoccupied. It has to be empty
    // because the press is meant for the ground and not for a unit standing there.
    int32_t hill = -1;
    for (int32_t hex = 0; hex < world().hexCount() && hill < 0; ++hex) {
        if (world().hexAt(hex)->height() >= 1 && game().positions().isHexEmpty(hex))
            hill = hex;
    }
    ASSERT_GE(hill, 0) << "Quatre Bras has hills";
    // Built from the same world, entities and positions the battle is using, so the expected hexes
    // follow the sample scenario and need no list kept by hand.
    const gamerules::SightQuery sight(game().mod(), world(), game().entities(), game().positions());
    const std::vector<int32_t> expected = sight.hexesSeen(gamerules::eyeOnHex(world(), game().entities(), hill));
    // Without this, an empty answer from the query would match an empty outline and the test would
    // pass having shown nothing.
    ASSERT_FALSE(expected.empty());
    ui().taps().mapTouched(hexPoint(hill), gameui::TouchMotion::Stayed, gameui::TouchSource::Finger, 0.6f);
    // The outline keeps its hexes in a set, so the query's list is turned into one; its order and
    // any repeats play no part in the comparison.
    EXPECT_EQ(ui().outline()->shown(), std::set<int32_t>(expected.begin(), expected.end()));
}

TEST_F(BattleScreenPlay, AVictoryAutosavesAndOpensObjectives120FramesLater)
{
    // An autosave is made and confirmed first. Otherwise its absence after the victory could
    // simply mean that there had been none.
    run("autosave();");
    programscene::runFrames(2);
    ASSERT_TRUE(state::savedGameExists(state::autosaveFileName()));
    run("victory(" + std::to_string(game().players().getLocalPlayer()) + ");");
    programscene::runFrames(2);
    // The autosave of an ended single-player game removes the resumable game.
    EXPECT_FALSE(state::savedGameExists(state::autosaveFileName())) << "the game over ran autosave";
    // Counting the frames run here since the victory, 2 + 115 = 117 must still find the window
    // closed, and 117 + 5 = 122 must find it open. That brackets the 120 frames with a little room
    // on each side.
    programscene::runFrames(115);
    EXPECT_FALSE(windows().isOpen("objectives"));
    programscene::runFrames(5);
    EXPECT_TRUE(windows().isOpen("objectives"));
}

// The battle's end, as Quatre Bras's script makes it at the end of a game turn: the objectives
// panel on the map shows each objective's mark as the script left it, before any further action,
// whether the battle ends in the player's turn or in the computer's.
class BattleEndMarks : public BattleScreenPlay, public ::testing::WithParamInterface<bool> {};

TEST_P(BattleEndMarks, TheObjectivesPanelShowsTheMarksTheEndOfTheBattleLeaves)
{
    // Found once and kept: the window stays open throughout, so the list remains the same node
    // while its marks change.
    ax::Node* overlay = windows().controllerOf("map-overlay")->getRootNode();
    auto* list = dynamic_cast<ax::ui::ListView*>(menuui::findChildByName(overlay, "listObjectives"));
    ASSERT_NE(list, nullptr);
    // Looks the icon up again on each call, so it stays right even if the list rebuilds its rows.
    // A row without such an image gives an empty name, which matches neither expected file. The
    // list must hold at least one row.
    auto firstMark = [&] {
        auto* icon = dynamic_cast<ax::ui::ImageView*>(list->getItem(0)->getChildByName("imgObj"));
        return icon != nullptr ? icon->getImageFileName() : std::string();
    };
    // The blank mark is asserted first, so that the failed mark at the end is a change caused by
    // the script line.
    ASSERT_EQ(firstMark(), "core-ingame/objective-blank.png");
    if (GetParam()) {
        ASSERT_NE(ui().scenarioInfo(), nullptr);
        // The computer's side is taken from the scenario panel, not written in as a number. The
        // size check guards the dereference of begin() below.
        const std::set<uint32_t> computers = ui().scenarioInfo()->aiSides();
        ASSERT_EQ(computers.size(), 1u);
        turn().phasingSide = *computers.begin();
    }
    // The marks and the victory go in as one script, with the states set first, so no frame passes
    // between them for the panel to be refreshed by something else.
    run("setObjectiveState(80, 2); setObjectiveState(81, 2); victory(2);");
    programscene::runFrames(2);
    EXPECT_EQ(firstMark(), "core-ingame/objective-failed.png");
}

// The names complete the tests' own names, so a failure reads as InTheTurnOf, the test's name,
// then ThePlayer for false or TheComputer for true. Each value needs a name of its own.
INSTANTIATE_TEST_SUITE_P(InTheTurnOf, BattleEndMarks, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "TheComputer" : "ThePlayer"; });

TEST_F(BattleScreenPlay, TheEventLogHearsTheBattleItsReportsAndTheNotifications)
{
    const auto& lines = eventLog().lines();
    // Searching backwards from position 0 can match only at the start of the line, so this tests a
    // prefix: "Turn 1" passes, while a line with "Turn " further in does not.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("Turn ", 0) == 0; }))
        << "the start of the turn is logged";
    EXPECT_NE(eventLog().normalPool().size(), 0u) << "and shown in the bound overlay";
    // A combat report as the rules send it.
    combat::EventReport report;
    report.addLine("Volley at the crossroads");
    // The annotation that follows goes to the line added last, so it belongs to "Roll" and leaves
    // the heading above it plain.
    report.addLine("Roll");
    report.annotateLastLine(6, 5, "hit");
    // Doubles as the index of the first new line: if the log held 4 lines, the report's heading is
    // expected at lines[4], in bold.
    const size_t before = lines.size();
    game().events().fireCombatEvent(report);
    ASSERT_GT(lines.size(), before);
    EXPECT_EQ(lines[before], "Volley at the crossroads");
    EXPECT_TRUE(eventLog().isBold(before));
    // The star line closes a report, so it is expected last, after however many lines the report
    // itself takes up.
    EXPECT_EQ(lines.back(), gameui::EventLogView::kStarLine);
    run("notify(\"Hold the crossroads\");");
    EXPECT_EQ(lines.back(), "Hold the crossroads") << "notifications are copied into the log";
    // Checked with logHas over the whole log and not just the last line, so the text may not turn
    // up anywhere.
    run("notifyNoLog(\"Quietly\");");
    EXPECT_FALSE(logHas("Quietly")) << "but not those meant for the notification area alone";
}

// Each side's action-point roll is logged under its nation's collective name, and the side point
// bars, which read the same names, warn about nothing through both sides' turns.
TEST_F(BattleScreenTest, TheEventLogNamesTheSideThatRollsItsActionPoints)
{
    // In place before the battle starts, so warnings given while the scenario loads and the HUD is
    // bound are caught too. This is why the test starts the battle itself.
    vdl::test::LogCapture log(LOGGER_WARNING);
    startQuatreBras();
    const auto& lines = application.windows()->battle().eventLog().lines();
    const auto logged = [&](const std::string& pattern) {
        // The whole line has to match the pattern. The roll is one digit and the total may have
        // more, so "roll 4 AP for a total 12AP" fits.
        const std::regex line(pattern);
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& text) { return std::regex_match(text, line); });
    };
    EXPECT_TRUE(logged(R"(The Allies roll \d AP for a total \d+AP for turn 1\.)"));
    run("endTurnConfirmed();");
    // The other side's turn does not begin at once, so frames run until the phasing side is no
    // longer the local one. If that does not happen, the ASSERT stops the test.
    ASSERT_TRUE(runUntil([&] { return turn().phasingSide != game().players().getLocalPlayer(); }));
    programscene::runFrames(2);
    EXPECT_TRUE(logged(R"(The French roll \d AP for a total \d+AP for turn 1\.)"));
    // The form with a bare side number would mean that the side was logged without its nation's
    // name.
    EXPECT_FALSE(logged(R"(Side \d rolls .*)"));
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("warning"), std::string::npos) << line;
}

// Ligny as a person reaches it (the battles of 1815, its briefing, Play), played by Prussia, the
// side that moves second: a mouse click and a finger tap on any of Prussia's units select it and
// the header names it, for every kind of unit Prussia fields.
TEST_F(BattleScreenTest, LignysSecondSidePlayerSelectsEachOfHisUnitsByClickOrTap)
{
    run("showWindow(\"scenario-menu-battles-of-1815\");");
    run("chooseStandaloneScenario(\"data-packs/core/scenarios/standard/ligny/state.json\");");
    run("playScenario();");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); })) << "the battle's own window";
    run("objectivesContinue();");
    const uint32_t local = game().players().getLocalPlayer();
    // Waits for all of it together: the playing stage, the local side's turn, no entity still
    // pending and the possible orders in place. A tap made earlier could fall in the other side's
    // turn or among unfinished actions.
    ASSERT_TRUE(runUntil([&] {
        return turn().stage == components::TurnCounterStage::Playing && turn().phasingSide == local &&
               turn().pendingEntities.empty() && ui().possibleOrders() != nullptr;
    })) << "Prussia's first turn, after France's";
    // Guards what the test is about: if the local side moved first, the other side's turn would
    // not have been played before the taps.
    ASSERT_NE(turn().firstSide, local) << "Prussia moves second";
    auto* overlay = windows().getController<wincontrollers::MapOverlayController>("map-overlay");
    ASSERT_NE(overlay, nullptr);
    auto* header = dynamic_cast<ax::ui::Text*>(menuui::findChildByName(overlay->getRootNode(), "selectedEntityName"));
    ASSERT_NE(header, nullptr);
    // One unit of each blueprint Prussia fields.
    std::map<std::string, uint32_t> kinds;
    // Going in id order makes the choice repeatable: emplace keeps the first entry for a name, so
    // each blueprint is stood for by its unit with the lowest id.
    for (uint32_t id : game().entities().holdersInIdOrder(components::ComponentType::Allegiance)) {
        const auto* allegiance = game().entities().getComponent<components::AllegianceComponent>(id);
        const components::Blueprint* blueprint = game().entities().getBlueprint(id);
        // Holders of an allegiance without a blueprint are passed over, and so are units with no
        // hex on the map, since there is nowhere to tap them.
        if (allegiance->side == local && blueprint != nullptr && hexOf(id) >= 0)
            kinds.emplace(blueprint->name(), id);
    }
    ASSERT_GE(kinds.size(), 4u) << "line and light infantry, cavalry, guns and a general";
    for (const gameui::TouchSource source : {gameui::TouchSource::MouseClick, gameui::TouchSource::Finger}) {
        for (const auto& [kind, unit] : kinds) {
            SCOPED_TRACE(kind + (source == gameui::TouchSource::MouseClick ? " clicked" : " tapped"));
            // Starts each tap from no selection. A tap on the hex of a unit already selected would
            // cycle through its stack instead of making a first pick.
            ui().clearSelection(-1);
            tapHex(hexOf(unit), source);
            // Gives the header one frame to take up the new selection before its text is read.
            programscene::runFrames(1);
            EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(unit));
            const auto* selectable = game().entities().getComponent<components::SelectableComponent>(unit);
            ASSERT_NE(selectable, nullptr);
            // Compared in lower case and as a part of the header, so neither its capitals nor any
            // words around the name matter.
            EXPECT_NE(vdl::utils::toLowerAscii(header->getString()).find(vdl::utils::toLowerAscii(selectable->name)),
                std::string::npos) << header->getString();
        }
    }
}

// A battle whose state the reader refuses leads back to the window the start came from, with the
// reason in the message window over it, as the scenario choices start their battles.
TEST_F(BattleScreenTest, ARefusedBattleStartTellsWhyOverTheStartMenu)
{
    vdl::test::LogCapture log(LOGGER_WARNING);
    // With nothing open beforehand, the start menu and the message found below must both come from
    // the refused start.
    windows().closeAllWindows();
    menuui::WindowManager& shown = windows();
    // No state can be read at this path, so the callback receives false and shows the start menu.
    // The callback holds a reference to the window manager, which outlives the frames run below.
    game().session().startGame("data/data-packs/core/scenarios/standard/none/state.json", "", state::StartOptions(),
        [&shown](bool ok) { shown.showWindowUnlessLoaded("start-menu", ok); });
    programscene::runFrames(2);
    EXPECT_FALSE(game().session().isScenarioLoaded());
    EXPECT_TRUE(windows().isOpen("start-menu"));
    ASSERT_TRUE(windows().isOpen("message"));
    wincontrollers::WindowController* message = windows().controllerOf("message");
    EXPECT_EQ(windows().topmostController(), message) << "the reason is read before the menu";
    const ax::ui::Text* text = menuui::findChildText(message->getRootNode(), "titleLabel");
    ASSERT_NE(text, nullptr);
    // The first line says what failed, and the second carries the reader's own reason with the
    // path as it was passed in.
    EXPECT_EQ(text->getString(),
        "The battle could not be started.\nCan't open 'data/data-packs/core/scenarios/standard/none/state.json'");
}

TEST_F(BattleScreenPlay, UnitTabsSelectTheUnitsOfTheSelectedStack)
{
    place(kSecondLine, hexOf(kLineInfantry));
    const int32_t hex = hexOf(kLineInfantry);
    // Taken after the second unit is placed, so it describes the finished stack; 0xFFFFFFFF in one
    // of its ids stands for no such unit.
    const logic::HexStackSummary stack = game().positions().getStackSummary(hex);
    ASSERT_NE(stack.troopId, 0xFFFFFFFFu);
    struct Case {
        uint32_t tab;
        int32_t selected; // -1: nothing; -2: the selection stays
    };
    // Tab 1 picks the troop unit and tab 2 the artillery, or nothing if the stack has none. Tab 7
    // does not exist and leaves the selection as it was.
    const Case cases[] = {
        {1, static_cast<int32_t>(stack.troopId)},
        {2, stack.artilleryId == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(stack.artilleryId)},
        {7, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Starts from the unit tab 1 does not lead to, so that tab has to change the selection:
        // with unit 11 as the troop unit, the line infantry is selected first.
        const uint32_t first = stack.troopId == kLineInfantry ? kSecondLine : kLineInfantry;
        run("selectEntity(" + std::to_string(first) + ");");
        ASSERT_NE(ui().selectedUnitPanel(), nullptr);
        EXPECT_EQ(ui().selectedUnitPanel()->hex(), hex);
        run("unitTab(" + std::to_string(c.tab) + ");");
        EXPECT_EQ(ui().selectedEntity(), c.selected == -2 ? static_cast<int32_t>(first) : c.selected);
    }
}

TEST_F(BattleScreenPlay, TheLossesMetersFollowASidesLosses)
{
    ASSERT_NE(ui().lossesMeters(), nullptr) << "the sample overlay has straight meters";
    const auto& meters = ui().lossesMeters()->meters();
    ASSERT_GE(meters.size(), 2u);
    // std::get throws if a meter is of another kind than the straight one, so this helper relies
    // on the sample overlay's straight meters.
    const auto foreground = [&](size_t i) {
        return std::get<gameui::LossesMeterStraight>(meters.at(i)).foreground();
    };
    ASSERT_NE(foreground(0), nullptr) << "the sample art has the meters' bars";
    std::vector<float> before;
    for (size_t i = 0; i < meters.size(); ++i)
        before.push_back(foreground(i)->getScaleX());
    // The side is read from a French unit. Its id is also the id of the entity that holds the
    // side's own component, used on the next line.
    const uint32_t french = game().entities().getComponent<components::AllegianceComponent>(kFrenchLine)->side;
    auto* side = game().entities().getComponent<components::SideComponent>(french);
    side->lossesCount += 3;
    // The losses were written straight into the component, which tells nobody, so the completed
    // action is announced to make the meters read them again.
    game().events().fire(scripting::EventData::make(scripting::EventTypeId::ActionCompleted));
    const logic::EntityInfo::SideUnitCounts counts = game().entityInfo().getSideUnitCounts(french);
    // The share is the losses over the units the side began with plus those spawned since: 3
    // losses against 28 + 2 units come to a tenth.
    const float expected = game().entityInfo().getLossesCount(french) / (counts.initial + counts.spawned);
    size_t changed = 0;
    for (size_t i = 0; i < meters.size(); ++i) {
        // An exact comparison is right here: a meter that was left alone still has the very same
        // value, while one that was redrawn is checked against the expected share below.
        if (foreground(i)->getScaleX() == before[i])
            continue;
        ++changed;
        // The bar's share of its width, at the art scale its sprites carry.
        EXPECT_FLOAT_EQ(foreground(i)->getScaleX(), expected * game().presentation().interfaceFrames().getScale());
    }
    EXPECT_EQ(changed, 1u) << "only the French meter moves";
}

TEST_F(BattleScreenPlay, AUnitThatMustDeployBlocksTheEndOfTheDeployment)
{
    struct Case {
        bool mustDeploy;
        bool ended;
    };
    // The blocked case comes first, and each pass sets up its own deployment from the start, so
    // neither depends on how the other ended.
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.mustDeploy);
        // The second line waits off the map for the pre-game deployment.
        auto deployment = std::make_unique<components::DeploymentComponent>();
        // This flag is what holds up the end of the deployment here: with it set the command is
        // refused, without it the deployment ends.
        deployment->mayDeploy = c.mustDeploy;
        game().entities().addComponent(std::move(deployment), kSecondLine);
        auto* position = game().entities().getComponent<components::PositionComponent>(kSecondLine);
        // Moves the unit off the map and keeps its height. The position is written directly, so
        // the positions have to be marked dirty afterwards, or lookups by hex could still find the
        // unit at its old place.
        position->position = ax::Vec3(-40.0f, -40.0f, position->position.z);
        game().positions().markDirty();
        turn().stage = components::TurnCounterStage::Pregame;
        turn().deploymentPending = 1;
        const uint32_t local = game().players().getLocalPlayer();
        turn().phasingSide = local;
        // Sent once the stage, the pending deployment and the phasing side are all set, since the
        // panel opens in answer to it.
        game().events().fire(scripting::EventData::make(scripting::EventTypeId::EnterDeployment, local));
        ASSERT_TRUE(application.windows()->battle().deployment().isPanelVisible()) << "the list opens";
        auto* endTurn = dynamic_cast<ax::ui::Button*>(overlayControl("endTurnButton"));
        ASSERT_NE(endTurn, nullptr);
        // Switched off by hand so that its state tells the outcome: ending the deployment switches
        // it on again, and a refused command leaves it off.
        endTurn->setEnabled(false);
        run("endDeployment();");
        EXPECT_EQ(endTurn->isEnabled(), c.ended);
        // Taken off again so that the next pass can add a new component with the other setting.
        game().entities().removeComponent(kSecondLine, components::ComponentType::Deployment);
    }
}

TEST_F(BattleScreenPlay, TheFullWeaponsViewSwapsWithTheCompactOne)
{
    int viewed = 0;
    // The test object serves as the key here. The handler counts into a local variable, so the
    // subscription has to be ended before the test returns.
    game().events().subscribe(scripting::EventTypeId::UnitViewWeapons, this, [&](uint32_t) { ++viewed; });
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    ax::Node* mini = overlayControl("panelMiniWeaponsView");
    ax::Node* full = overlayControl("panelFullWeaponsView");
    ASSERT_TRUE(mini != nullptr && full != nullptr) << "the sample layout has both weapons views";
    EXPECT_TRUE(mini->isVisible()) << "a selection shows the compact panel";
    struct Case {
        const char* command;
        bool full;
        int viewed;
    };
    // The order matters, as the counter runs on from case to case: showing raises it to 1, and
    // hiding must leave it at 1.
    for (const Case& c : {Case{"showFullWeaponsView();", true, 1}, Case{"hideFullWeaponsView();", false, 1}}) {
        SCOPED_TRACE(c.command);
        run(c.command);
        EXPECT_EQ(full->isVisible(), c.full);
        EXPECT_EQ(mini->isVisible(), !c.full);
        EXPECT_EQ(viewed, c.viewed) << "only showing fires UnitViewWeapons";
    }
    // The compact view is showing by now, so clearing the selection must hide it and must not
    // bring the full view back in its place.
    ui().clearSelection(-1);
    EXPECT_FALSE(mini->isVisible());
    EXPECT_FALSE(full->isVisible());
    game().events().unsubscribe(scripting::EventTypeId::UnitViewWeapons, this);
}

TEST_F(BattleScreenPlay, TheMouseWheelOverTheEventLogScrollsIt)
{
    // Enough lines to make the log longer than its window; with less text there would be nothing
    // to scroll.
    for (int i = 0; i < 30; ++i)
        run("notify(\"Line " + std::to_string(i) + "\");");
    auto* scroll = dynamic_cast<ax::ui::ScrollView*>(overlayControl("scrollEventLog"));
    ASSERT_NE(scroll, nullptr);
    // The wheel reaches the overlay's controller, as the window manager hands it on.
    auto* overlay = windows().getController<wincontrollers::MapOverlayController>("map-overlay");
    ASSERT_NE(overlay, nullptr);
    const ax::Size size = scroll->getContentSize();
    struct Case {
        ax::Vec2 point;
        ax::Vec2 delta;
        bool handled;
    };
    // The wheel counts only with a movement and over the log: the second case stays in the middle
    // but moves by 0, the third moves by -40 but lies 200 to the right of the edge. Points are in
    // world coordinates, as the controller receives them.
    const Case cases[] = {
        {scroll->convertToWorldSpace(ax::Vec2(size.width / 2, size.height / 2)), {0.0f, -40.0f}, true},
        {scroll->convertToWorldSpace(ax::Vec2(size.width / 2, size.height / 2)), {0.0f, 0.0f}, false},
        {scroll->convertToWorldSpace(ax::Vec2(size.width + 200.0f, size.height / 2)), {0.0f, -40.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " by " << c.delta.y);
        const float before = scroll->getInnerContainerPosition().y;
        EXPECT_EQ(overlay->mouseScrolled(c.point, c.delta), c.handled);
        // The log has to move exactly when the wheel was reported as handled, so a controller that
        // claims the wheel without scrolling fails as well.
        EXPECT_EQ(scroll->getInnerContainerPosition().y != before, c.handled);
    }
}

TEST_F(BattleScreenPlay, TheLogAndTerrainViewHangUnderTheScenarioPanel)
{
    auto* log = dynamic_cast<ax::ui::Widget*>(overlayControl("panelEventLog"));
    auto* terrain = dynamic_cast<ax::ui::Widget*>(overlayControl("panelTerrain"));
    auto* general = dynamic_cast<ax::ui::Widget*>(overlayControl("panelGeneral"));
    auto* points = dynamic_cast<ax::ui::Widget*>(overlayControl("panelVictoryPoints"));
    ASSERT_TRUE(log != nullptr && terrain != nullptr && general != nullptr && points != nullptr);
    constexpr float kGap = gameui::InGameUI::kSidePanelGap;
    // Heights grow upwards, so a panel hanging below another has the smaller value: with a bottom
    // edge at 400 and a gap of 10, the next panel's top is at 390.
    EXPECT_FLOAT_EQ(log->getTopBoundary(), general->getBottomBoundary() - kGap) << "placed at binding";
    EXPECT_FLOAT_EQ(terrain->getTopBoundary(), log->getBottomBoundary() - kGap);
    struct Case {
        ax::Node* changed;
        float top; // where the log's top is afterwards
    };
    // Showing the panel does not move the others by itself: the first case still finds the log
    // under the general panel. The move comes with the call to controlVisibilityChanged for this
    // panel.
    points->setVisible(true);
    const Case cases[] = {
        {general, general->getBottomBoundary() - kGap}, // not the victory-point panel: nothing moves
        {points, points->getBottomBoundary() - kGap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed->getName());
        ui().controlVisibilityChanged(c.changed);
        EXPECT_FLOAT_EQ(log->getTopBoundary(), c.top);
        // The terrain view hangs from the log and not from the panel that changed, so it has to
        // follow wherever the log goes.
        EXPECT_FLOAT_EQ(terrain->getTopBoundary(), log->getBottomBoundary() - kGap);
    }
}

TEST_F(BattleScreenPlay, TheTerrainViewShowsTheTappedHex)
{
    ax::ui::Text* type = dynamic_cast<ax::ui::Text*>(overlayControl("textTerrainType"));
    ASSERT_NE(type, nullptr);
    // Two empty hexes of different ground.
    std::vector<int32_t> hexes;
    // Stops as soon as two hexes are found; the size check after the loop catches a map without
    // such a pair.
    for (int32_t i = 0; i < world().hexCount() && hexes.size() < 2; ++i) {
        const staticmodel::Hex& hex = *world().hexAt(i);
        // Hexes with a secondary terrain are left out because the expected text below is built
        // from the main terrain type alone.
        if (!game().positions().isHexEmpty(i) || hex.secondaryType() != staticmodel::SecondaryHexTerrainType::None)
            continue;
        // The second hex must differ in terrain from the first, so the text has to change between
        // the taps and a view stuck on the first hex fails.
        if (hexes.empty() || world().hexAt(hexes.front())->terrainType() != hex.terrainType())
            hexes.push_back(i);
    }
    ASSERT_EQ(hexes.size(), 2u);
    for (int32_t hex : hexes) {
        SCOPED_TRACE(hex);
        tapHex(hex);
        EXPECT_EQ(type->getString(),
            vdl::utils::toLowerAscii(staticmodel::hexTerrainTypeNames.nameOf(world().hexAt(hex)->terrainType())));
    }
}

TEST_F(BattleScreenPlay, ClosingTheBattleLeavesNoPanelBoundAndTheNextBindsAnew)
{
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    run("showFullWeaponsView();");
    // Shows that the full view really was open, so the closing below happens with a bound panel on
    // screen.
    ASSERT_TRUE(overlayControl("panelFullWeaponsView") != nullptr && overlayControl("panelFullWeaponsView")->isVisible());
    ASSERT_NE(ui().scenarioInfo(), nullptr);
    run("closeGame();");
    // Every part bound to the closed overlay goes with it, the weapons views too.
    EXPECT_EQ(ui().lossesMeters(), nullptr);
    EXPECT_EQ(ui().scenarioInfo(), nullptr);
    EXPECT_EQ(ui().selectedUnitPanel(), nullptr);
    EXPECT_TRUE(eventLog().lines().empty());
    EXPECT_TRUE(eventLog().normalPool().empty()) << "the log holds no widget of the closed overlay";
    // What reaches the log between battles waits for the next overlay.
    run("notify(\"Between battles\");");
    programscene::runFrames(5);

    startQuatreBras();
    EXPECT_NE(ui().lossesMeters(), nullptr);
    EXPECT_NE(ui().scenarioInfo(), nullptr);
    // The remaining steps use the newly bound panels: a selection, a stack tab, then a tap on the
    // terrain. They would reach into the closed overlay if a part had kept its old controls.
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    run("unitTab(1);");
    tapHex(emptyHexAt(hexOf(kLineInfantry), 3));
    programscene::runFrames(5);
}

TEST_F(BattleScreenPlay, APlanEntryWithoutAWeaponLeavesThePossibleOrdersDeselected)
{
    // Cavalry has no ranged weapon: its planned attack cannot be fired.
    constexpr uint32_t kCavalry = 17;
    auto plan = std::make_unique<components::PlanComponent>();
    // Dated for the current turn, so the entry is due when the completed action is announced
    // below.
    plan->planned.push_back({turn().gameTurn, hexOf(kFrenchLine)});
    game().entities().addComponent(std::move(plan), kCavalry);
    // Sets off the look through the plan entries that are due. This one cannot be fired, and the
    // possible orders must not be left holding the cavalry.
    game().events().fire(scripting::EventData::make(scripting::EventTypeId::ActionCompleted));
    EXPECT_EQ(ui().possibleOrders()->selectedEntity(), -1)
        << "the HUD's selection and the possible orders' agree after every plan entry";
}

} // namespace battlescreen

