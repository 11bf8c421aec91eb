// The selection through fakes of its seams over a small store: what selecting a unit, an enemy, a
// unit with a plan or nothing leaves on the HUD and the map's display, where the real plan view
// follows, and the orders it leaves on offer.
#include "gameui/selection/UnitSelection.h"

#include "game/gameui/PortStubs.h"
#include "game/gameui/QueriesFixture.h"
#include "game/gameui/selection/SelectionFakes.h"
#include "components/RangedWeaponComponent.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "systems/PresentationSystems.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace unit_selection_test {

using gameui::SelectMode;
using State = gameui_test::Screen::State;
using gameui_test::shownOver;
using gameui_test::keysOf;
using gameui_test::listed;
using gameui_test::moveOf;
using gameui_test::shotOf;

constexpr uint32_t kOwnSide = 1;
constexpr uint32_t kEnemySide = 2;
constexpr int32_t kUnit = 1;    // of the phasing side, on hex 2
constexpr int32_t kPlanned = 3; // of the phasing side, with a plan
constexpr int32_t kEnemy = 30;  // on hex 7
constexpr int32_t kOffMap = 50; // off the hexes

// The unit's other weapon besides the musket, reaching a ring further.
const staticmodel::RangedWeaponSpec& gun()
{
    // The spec is built on the first call and lives until the program ends. The weapon links store
    // its address, so a local object here would leave them dangling.
    static const staticmodel::RangedWeaponSpec spec = [] {
        staticmodel::RangedWeaponSpec gun;
        gun.maximumRange = 2;
        return gun;
    }();
    return spec;
}

// The units in the battle's store (6 x 5 hexes, hex = row * 6 + column): the unit on hex 2 with both
// weapons, the enemy on hex 7 with the musket, the unit with a plan off the hexes; unit 50 has no
// side. The own side is phasing.
struct Selection : gameui_test::QueriesFixture {
    Selection()
    {
        place(kUnit, 2, kOwnSide);
        arm(kUnit, {&gameui_test::musket(), &gun()});
        place(kEnemy, 7, kEnemySide);
        arm(kEnemy, {&gameui_test::musket()});
        // Put together by hand instead of through place, so no hex is given to this unit here and
        // its expected outline is {}.
        battle.add<components::AllegianceComponent>(kPlanned).side = kOwnSide;
        battle.add<components::SelectableComponent>(kPlanned);
        battle.add<components::PlanComponent>(kPlanned);
        setPhasing(kOwnSide);
        ports.ready = {static_cast<uint32_t>(kUnit), 2};
        // Three orders with three fates: the move lands on hex 3, the shot at unit 30 lands on
        // that enemy's hex 7, and the shot at unit 50 has no hex to land on. So the hex orders
        // become {3,7} and 50 is listed among the off-map targets.
        ports.ordersOf[kUnit] = {moveOf(kUnit, 3), shotOf(kUnit, kEnemy), shotOf(kUnit, kOffMap)};
        // With a plan selected no hex order may appear. Without this move to hex 4, an empty offer
        // for the unit would prove nothing.
        ports.ordersOf[kPlanned] = {moveOf(kPlanned, 4)};
        // The game's EntitySelected, told once the selection is complete: the scripts it runs read
        // the orders' selection and the HUD as they now are.
        battle.events.subscribe(scripting::EventTypeId::EntitySelected, this, [this](uint32_t entity) {
            const int32_t unit = static_cast<int32_t>(entity);
            const bool complete = ports.selected == unit && ports.hudShows == unit;
            // A selection announced too early records a longer text than the bare unit number, so
            // the comparison with the expected screen fails instead of passing unnoticed.
            screen.set("announced", std::to_string(unit) + (complete ? "" : " before the selection was complete"));
        });
    }

    void arm(uint32_t unit, std::initializer_list<const staticmodel::RangedWeaponSpec*> weapons)
    {
        auto& mounts = battle.add<components::RangedWeaponComponent>(unit);
        for (const staticmodel::RangedWeaponSpec* weapon : weapons) {
            components::RangedWeaponLink link;
            link.weapon = weapon;
            mounts.links.push_back(link);
        }
    }
    // The turn counter's phasing side; none: no turn counter.
    void setPhasing(std::optional<uint32_t> side)
    {
        if (!side) {
            battle.entities.removeComponent(kTurnCounter, components::ComponentType::TurnCounter);
            return;
        }
        // The constructor has already called this method, so a later call with a side finds the
        // counter and changes it. After a removal the counter has to be made again before the
        // pointer below is used.
        if (battle.get<components::TurnCounterComponent>(kTurnCounter) == nullptr)
            battle.turnCounter(false);
        battle.get<components::TurnCounterComponent>(kTurnCounter)->phasingSide = *side;
    }

    static constexpr uint32_t kTurnCounter = 9000; // where the fixture keeps it
    // Declaration order matters from here down, as members are initialised in it: the pane is
    // built on the screen, the preview on the pane, the real selection on both, and the last three
    // references are bound into the finished real object.
    gameui_test::Screen screen;
    gameui_test::RecordingPreview pane{screen};
    gameui::OrderPreview preview{pane, pane.requests, queries, pane};
    gameui_test::RealSelection real{*this, queries, preview, screen};
    gameui_test::SelectionPorts& ports = real.ports;
    systems::PlanViewSystem& plan = real.plan;
    gameui::UnitSelection& selection = real.selection;
};

// Selects once per case in a new battle and compares the whole screen, then the offers and the
// plan view. An entry that a case leaves out, such as the starting weapon when the weapon is kept,
// must therefore be absent from the screen too.
TEST(UnitSelection, SelectingAUnitOffersItsOrdersOnTheMapAndTellsTheHud)
{
    // What every selection shows: the unit's weapon and leader choices, its buttons over its own
    // orders, a previewed order of another unit dropped, and the unit announced once all shows.
    const auto selected = [](int32_t unit, State more) {
        const std::string u = std::to_string(unit);
        // Entries of the second state win over the same keys in the first. The case after an
        // action depends on this: its hidden outcomes replace the {3,7} {50} that kOffered brings
        // in.
        return shownOver({{"arrows", "hidden"}, {"unit choices", u}, {"pane", "hidden"},
                             {"unit buttons", u + " in the orders of " + u}, {"ring", u}, {"announced", u}},
            more);
    };
    // The musket reaches the hexes around hex 2; with the gun the mod's own choice reaches a ring
    // further. The enemy's musket reaches those around hex 7; the unit off the hexes reaches none.
    const std::string kMusketRange = "{1,3,8,9}";
    // Hex 2 lies in row 0, at the map's edge, so its rings are cut off: the first leaves 1, 3, 8
    // and 9, the second adds 0, 4, 7, 10, 13, 14 and 15. That makes 11 of the 18 hexes in two full
    // rings.
    const std::string kBothRange = "{0,1,3,4,7,8,9,10,13,14,15}";
    // The offers follow the unit's orders and not the outline: hex 7 is offered although the
    // musket's outline {1,3,8,9} does not contain it.
    const State kOffered{{"hex orders", "{3,7}"}, {"off-map targets", "{50}"}, {"outcomes", "{3,7} {50}"}};
    const struct {
        const char* name;
        int32_t unit;
        SelectMode mode;
        std::optional<uint32_t> phasing;
        bool autoWeapon;
        State shown;
        std::set<int32_t> offeredHexes;
        bool planShown = false;
    } cases[] = {
        {"a unit of the phasing side", kUnit, SelectMode::Fresh, kOwnSide, false,
            selected(kUnit, shownOver(kOffered, {{"starting weapon", "1 ranged"}, {"outline", kMusketRange},
                                                    {"HUD", "1 with its weapon phasing"}})),
            {3, 7}},
        {"the weapon kept", kUnit, SelectMode::KeepWeapon, kOwnSide, false,
            selected(kUnit, shownOver(kOffered, {{"outline", kMusketRange}, {"HUD", "1 with its weapon phasing"}})),
            {3, 7}},
        {"after its action the outcome markers go", kUnit, SelectMode::AfterAction, kOwnSide, false,
            selected(kUnit, shownOver(kOffered, {{"starting weapon", "1 ranged"}, {"outline", kMusketRange},
                                                    {"outcomes", "hidden"}, {"HUD", "1 with its weapon phasing"}})),
            {3, 7}},
        {"the mod choosing weapons outlines every weapon's range", kUnit, SelectMode::Fresh, kOwnSide, true,
            selected(kUnit, shownOver(kOffered, {{"starting weapon", "1 ranged"}, {"outline", kBothRange},
                                                    {"HUD", "1 with its weapon phasing"}})),
            {3, 7}},
        {"without a turn counter no unit is phasing", kUnit, SelectMode::Fresh, std::nullopt, false,
            selected(kUnit, shownOver(kOffered, {{"starting weapon", "1 ranged"}, {"outline", kMusketRange},
                                                    {"HUD", "1 with its weapon"}})),
            {3, 7}},
        {"an enemy offers nothing: the ready units show", kEnemy, SelectMode::Fresh, kOwnSide, false,
            selected(kEnemy, {{"starting weapon", "30"}, {"highlight", "{1,2}"}, {"outline", "{0,1,6,8,12,13}"},
                                 {"outcomes", "{} {}"}, {"HUD", "30 with its weapon"}}),
            {}},
        {"a unit with a plan shows the plan, not its orders", kPlanned, SelectMode::Fresh, kOwnSide, false,
            selected(kPlanned, {{"starting weapon", "3"}, {"highlight", "{1,2}"}, {"outline", "{}"},
                                   {"outcomes", "{} {}"}, {"HUD", "3 with its weapon phasing"}}),
            {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Selection s;
        s.setPhasing(c.phasing);
        // Has to be set before selecting, because the outline comes out of that call; for unit 1
        // it grows from 4 hexes to 11.
        gameui_test::setModValue(s.battle.mod().autoSelectRangedWeapon(), c.autoWeapon);
        s.selection.selectEntity(c.unit, c.mode);
        EXPECT_EQ(s.screen.seen(), c.shown);
        EXPECT_EQ(s.selection.selectedEntity(), c.unit);
        std::set<int32_t> offered;
        for (const auto& [hex, entry] : s.selection.offers().hexOrders())
            offered.insert(hex);
        EXPECT_EQ(offered, c.offeredHexes);
        EXPECT_EQ(s.plan.selected(), static_cast<uint32_t>(c.unit)) << "the plan view follows the selection";
        EXPECT_EQ(s.plan.hasPlan(), c.planShown);
    }
}

// Each case turns off one of four preconditions and leaves the other three on, so a case fails if
// selectEntity misses that single check.
TEST(UnitSelection, NothingIsSelectedWithoutOrdersUnitButtonsAPaneOrTheDisplay)
{
    const struct {
        const char* name;
        bool orders;
        bool buttons;
        bool pane;
        bool built;
    } cases[] = {
        {"no local player's orders", false, true, true, true},
        {"a layout without weapon or leader buttons", true, false, true, true},
        {"a layout without a pane for previews", true, true, false, true},
        {"the display not built yet", true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Selection s;
        s.ports.orders = c.orders;
        s.ports.buttons = c.buttons;
        s.pane.pane = c.pane;
        s.ports.built = c.built;
        s.selection.selectEntity(kUnit, SelectMode::Fresh);
        // An entirely empty screen, without even the announcement the fixture listens for, means
        // the call stopped before its first visible step. Checking a precondition later would
        // leave some entries behind.
        EXPECT_EQ(s.screen.seen(), State{});
        EXPECT_TRUE(s.selection.offers().hexOrders().empty());
    }
}

TEST(UnitSelection, APreviewedOrderStaysOnlyWhileTheSameUnitIsSelectedAgain)
{
    const auto previewed = shotOf(kUnit, kEnemy)->order;
    for (const int32_t unit : {kUnit, 2}) {
        SCOPED_TRACE(unit);
        Selection s;
        // Sets by hand what an earlier selection and preview would have left. The old selection
        // has to be in place at the call, since the preview's fate depends on it: selecting 1
        // again keeps the shot, selecting 2 drops it.
        s.ports.selected = kUnit;
        s.pane.shown = previewed;
        s.selection.selectEntity(unit, SelectMode::Fresh);
        EXPECT_EQ(s.preview.order(), unit == kUnit ? previewed : nullptr);
    }
}

TEST(UnitSelection, TheOrdersAreSortedWithTheLoadModeArmedBeforeTheButtonsFollowedTheUnit)
{
    Selection s;
    s.ports.loadArmed = true;
    s.selection.selectEntity(kUnit, SelectMode::Fresh);
    // An optional keeps three results apart: not sorted, sorted without the load mode, and sorted
    // with it. Just the last one passes, so sorting has to read the mode before the buttons move
    // on to the new unit.
    EXPECT_EQ(s.ports.sortedWithLoadMode, std::optional<bool>(true));
}

// A unit without a Selectable component (a mod's or a saved game's) is never the selection: selecting
// it deselects, so the header never names nothing while a unit stands selected.
TEST(UnitSelection, AUnitThatIsNotSelectableIsNoSelection)
{
    constexpr int32_t kUnnamed = 4; // of the phasing side, on hex 4, with orders
    for (const int32_t before : {-1, kUnit}) {
        SCOPED_TRACE(before);
        // The expected screen is not written out but taken from a second battle that selects -1
        // after the same start, so this test still holds if deselecting comes to show something
        // else.
        Selection deselected;
        deselected.selection.selectEntity(before, SelectMode::Fresh);
        deselected.screen.now.clear();
        deselected.selection.selectEntity(-1, SelectMode::Fresh);

        Selection s;
        s.battle.unit(kUnnamed, 4, kOwnSide, 4);
        // The unit gets an order to hex 5, so the empty offers below come from the refusal and not
        // from a lack of orders.
        s.ports.ordersOf[kUnnamed] = {moveOf(kUnnamed, 5)};
        s.selection.selectEntity(before, SelectMode::Fresh);
        s.screen.now.clear();
        s.selection.selectEntity(kUnnamed, SelectMode::Fresh);
        EXPECT_EQ(s.selection.selectedEntity(), -1);
        EXPECT_EQ(s.screen.seen(), deselected.screen.seen()) << "as selecting nothing";
        EXPECT_EQ(s.plan.selected(), state::kNoEntity) << "the plan view follows no unit";
        EXPECT_TRUE(s.selection.offers().hexOrders().empty());
    }
}

TEST(UnitSelection, DeselectingDropsTheOffersAndShowsTheReadyUnitsButTheOneLeftOut)
{
    Selection s;
    s.selection.selectEntity(kPlanned, SelectMode::Fresh);
    s.selection.selectEntity(kUnit, SelectMode::Fresh);
    s.screen.now.clear();
    // Unit 1 is both the selected unit and the one left out. The ready units are 1 and 2, so the
    // highlight becomes {2} and the HUD reports none but 1.
    s.selection.clearSelection(kUnit);
    EXPECT_EQ(s.screen.seen(), (State{{"pane", "hidden"}, {"ring", "hidden"}, {"outcomes", "hidden"},
                                   {"arrows", "hidden"}, {"highlight", "{2}"}, {"outline", "{}"},
                                   {"HUD", "none but 1"}, {"observer label", "refreshed"}}));
    EXPECT_EQ(s.ports.selected, -1) << "the orders select nothing";
    EXPECT_EQ(s.selection.selectedEntity(), -1);
    EXPECT_EQ(s.plan.selected(), state::kNoEntity) << "the plan view follows no unit";
    EXPECT_TRUE(s.selection.offers().hexOrders().empty());
    EXPECT_TRUE(s.selection.offers().rangeHexes().empty());

    Selection none;
    // The plan view and the orders' selection are set directly, because selectEntity shows nothing
    // once the orders are gone. This gives clearSelection one thing to clear and one to leave
    // alone.
    none.plan.select(true, kPlanned);
    none.ports.orders = false;
    none.ports.selected = kUnit;
    none.selection.clearSelection(-1);
    // Unlike in the first battle there is no pane entry, and the highlight is {} although the
    // ready units are still 1 and 2.
    EXPECT_EQ(none.screen.seen(), (State{{"ring", "hidden"}, {"outcomes", "hidden"}, {"arrows", "hidden"},
                                      {"highlight", "{}"}, {"outline", "{}"}, {"HUD", "none but -1"},
                                      {"observer label", "refreshed"}}))
        << "without orders only the map and the HUD are cleared";
    EXPECT_EQ(none.ports.selected, kUnit) << "no orders to clear the selection of";
    EXPECT_EQ(none.plan.selected(), state::kNoEntity) << "and the plan view";
    EXPECT_FALSE(none.plan.hasPlan());
}

TEST(UnitSelection, TheSelectedUnitActsOnlyWhenItBelongsToThePhasingSide)
{
    const struct {
        const char* name;
        int32_t selected;
        // An empty value lifts the check: without a turn counter even the enemy is returned. With
        // a counter, a unit without a side matches no phasing side and yields -1.
        std::optional<uint32_t> phasing;
        int32_t expected;
    } cases[] = {
        {"nothing selected", -1, kOwnSide, -1},
        {"its side is phasing", kUnit, kOwnSide, kUnit},
        {"the other side is phasing", kUnit, kEnemySide, -1},
        {"an enemy while the own side phases", kEnemy, kOwnSide, -1},
        {"no turn counter", kEnemy, std::nullopt, kEnemy},
        {"a unit without a side", 60, kOwnSide, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Selection s;
        // Set directly, without selectEntity, so the answer has to come from the orders' selection
        // at the time of the call and not from something kept earlier.
        s.ports.selected = c.selected;
        s.setPhasing(c.phasing);
        EXPECT_EQ(s.selection.selectedPhasingUnit(), c.expected);
    }
}

TEST(UnitSelection, WithdrawnOffersLeaveTheSelectionAndOfferedHexOrdersShowInPlaceOfTheUnits)
{
    Selection s;
    s.selection.selectEntity(kUnit, SelectMode::Fresh);
    s.screen.now.clear();
    // The order to hex 9 takes the place of {3,7}, and the single entry on the screen shows that
    // outline, ring and HUD are not drawn again.
    s.selection.offerHexOrders({{9, moveOf(kUnit, 9)}});
    EXPECT_EQ(s.screen.seen(), (State{{"hex orders", "{9}"}}));
    s.screen.now.clear();
    // Withdrawing leaves no ring or HUD entry, unlike clearSelection: the unit stays selected with
    // nothing on offer.
    s.selection.withdrawOffers();
    EXPECT_EQ(s.screen.seen(), (State{{"outcomes", "hidden"}, {"outline", "{}"}}));
    EXPECT_TRUE(s.selection.offers().hexOrders().empty());
    EXPECT_EQ(s.selection.selectedEntity(), kUnit);
}

TEST(UnitSelection, APreviewTheCommandsAskForIsDrawnOnlyWhenThePaneTakesIt)
{
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "the pane takes it" : "the pane refuses it");
        Selection s;
        s.selection.selectEntity(kUnit, SelectMode::Fresh);
        s.pane.takes = takes;
        s.screen.now.clear();
        const auto shot = shotOf(kUnit, kEnemy)->order;
        // The return value, the order kept by the preview and the map have to agree. If a refused
        // order left a trace, the map would draw a shot the pane does not show.
        EXPECT_EQ(s.selection.previewOrder(shot), takes);
        EXPECT_EQ(s.preview.order(), takes ? shot : nullptr);
        EXPECT_EQ(s.screen["outline"], takes ? "hidden by the preview" : "") << "the map draws what the pane shows";
    }
}

} // namespace unit_selection_test
