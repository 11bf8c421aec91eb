// The join buttons (a lone leader, a leader beside artillery, a unit beside a leader attached
// elsewhere or without a troop type, unjoining), the join highlight's pool, the rally button and
// the force-march button for unmoved infantry of the phasing side.
#include "gameui/hud/JoinButtons.h"

#include "game/gameui/hud/HudFixture.h"
#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/SelectableComponent.h"
#include "orders/JoinOrder.h"
#include "orders/UnitOrders.h"

#include <gtest/gtest.h>

namespace join_buttons_test {

using namespace gameui_test;
using components::NapoleonicTroopType;

// Fixture for the join tests: two named buttons, a JoinButtons over them and two builders for
// pieces. The builders add different components on purpose, so a test that needs a leader with a
// troop type or a parent link adds that itself.
struct Join : Hud {
    Join()
    {
        first = add<ax::ui::Button>("unitJoinButton0");
        second = add<ax::ui::Button>("unitJoinButton1");
        // The buttons must hang under the root before this line. JoinButtons gets the root and no
        // button pointers, so it has to find them there by itself.
        join = std::make_unique<gameui::JoinButtons>(mod(), entities(), root, fixture.battle.positions, tooltips);
        join->hideAll();
        // The list is empty at this point. Tests fill it after refresh() and before join() or
        // unjoin(), which works because JoinButtons holds a pointer to the same object the tests
        // go on changing.
        join->setPossibleOrders(&orders);
    }
    // Places a selectable leader and returns its id. It gets neither a NapoleonicDefenceComponent
    // nor a ChildLinksComponent, so by default the leader has no troop type.
    uint32_t leader(uint32_t id, int hex, uint32_t side = kBlue)
    {
        fixture.unit(id, hex, side);
        fixture.battle.add<components::SelectableComponent>(id);
        fixture.battle.add<components::QualityComponent>(id).l = true;
        return id;
    }
    // Places a selectable piece with a troop type and an empty ChildLinksComponent, so it starts
    // out with no leader attached. Pieces put on the same hex number as a leader count as beside
    // it in these tests.
    uint32_t unit(uint32_t id, int hex, NapoleonicTroopType type, uint32_t side = kBlue)
    {
        fixture.unit(id, hex, side);
        fixture.battle.add<components::SelectableComponent>(id);
        fixture.battle.add<components::ChildLinksComponent>(id);
        fixture.battle.add<components::NapoleonicDefenceComponent>(id).tt = type;
        return id;
    }
    // "hidden", or "on"/"off" with the picture's name.
    static std::string look(const ax::ui::Button* button)
    {
        // Visibility is tested first because a hidden button's enabled flag and picture don't
        // matter to the person. A test that expects "hidden" therefore says nothing about those
        // two.
        if (!button->isVisible())
            return "hidden";
        const std::string& name = button->getNormalImageName();
        // The folder is cut off up to the first slash, so "core-ingame/button-join.png" gives "on
        // button-join.png". With no picture set, find() returns npos, npos + 1 wraps to 0 and the
        // whole empty name is kept, which is why a disabled button without a picture reads "off "
        // with a trailing space.
        return (button->isEnabled() ? "on " : "off ") + name.substr(name.find('/') + 1);
    }
    // Declared before join, which receives a reference to it. Members are destroyed in reverse
    // order, so the collection is still alive while JoinButtons is torn down.
    wincontrollers::TooltipCollection tooltips{root};
    ax::ui::Button* first;
    ax::ui::Button* second;
    std::unique_ptr<gameui::JoinButtons> join;
};

// Button 0 belongs to infantry and button 1 to artillery when a leader is selected. With artillery
// alone on the hex, the first button stays visible but disabled instead of giving up its place.
TEST(JoinButtonsTest, ALeaderBesideArtilleryMayJoinItOnTheSecondButton)
{
    Join j;
    j.leader(10, 27);
    j.unit(11, 27, NapoleonicTroopType::Artillery);
    // The order list is still empty here, yet the second button comes out enabled. Its state
    // follows from the pieces on the hex, while the list matters once a button is pressed.
    j.join->refresh(10);
    EXPECT_EQ(Join::look(j.first), "off button-join.png");
    EXPECT_EQ(Join::look(j.second), "on button-join-art.png");
    EXPECT_EQ(*j.tooltips.tooltipOf(j.second), "Join Unit");
    EXPECT_EQ(j.join->mode(), gameui::JoinButtons::Mode::Join);

    j.orders.selected = 10;
    // JoinOrder takes the leader first and the joined unit second, whichever of the two is
    // selected.
    j.orders.add<orders::JoinOrder>(10u, 11u);
    j.join->join(1);
    ASSERT_EQ(j.orders.issued.size(), 1u);
    EXPECT_EQ(j.orders.issued[0], j.orders.list[0]->order);
}

// The button index is not an index into the order list. The artillery order is added first and the
// infantry order second, so join(0) has to issue list[1] and join(1) list[0]; picking by position
// would swap them.
TEST(JoinButtonsTest, ALeaderWithTwoJoinsIssuesTheOneOfItsButton)
{
    Join j;
    j.leader(10, 27);
    j.unit(11, 27, NapoleonicTroopType::Artillery);
    j.unit(12, 27, NapoleonicTroopType::Infantry);
    j.join->refresh(10);
    EXPECT_EQ(Join::look(j.first), "on button-join.png");
    EXPECT_EQ(Join::look(j.second), "on button-join-art.png");
    j.orders.selected = 10;
    j.orders.add<orders::JoinOrder>(10u, 11u);
    j.orders.add<orders::JoinOrder>(10u, 12u);
    j.join->join(0);
    j.join->join(1);
    ASSERT_EQ(j.orders.issued.size(), 2u);
    EXPECT_EQ(j.orders.issued[0], j.orders.list[1]->order) << "button 0: the infantry";
    EXPECT_EQ(j.orders.issued[1], j.orders.list[0]->order) << "button 1: the artillery";
}

// With a unit selected instead of a leader, the failed offer looks different: the first button is
// shown disabled without a picture and the second is hidden.
TEST(JoinButtonsTest, AUnitBesideALeaderThatCannotJoinItSeesBothDisabled)
{
    struct Case {
        const char* name;
        std::function<void(Join&)> change;
    };
    const Case cases[] = {
        {"the leader is attached elsewhere",
            [](Join& j) { j.fixture.battle.add<components::ParentLinkComponent>(11).parent = 30; }},
        {"the leader has no troop type", [](Join&) {}},
        {"the leader is of another side",
            [](Join& j) { j.entities().getComponent<components::AllegianceComponent>(11)->side = Join::kRed; }},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, since the changes add components or switch sides and would
        // otherwise carry over into the next row.
        Join j;
        j.unit(10, 27, NapoleonicTroopType::Infantry);
        j.leader(11, 27);
        c.change(j);
        j.join->refresh(10);
        EXPECT_EQ(Join::look(j.first), "off ") << c.name;
        EXPECT_EQ(Join::look(j.second), "hidden") << c.name;
    }
}

// The counterpart of the table above: here the leader has a troop type and no parent, so the first
// button lights up. A selected unit uses that one button even with a leader beside it, so the
// second stays hidden.
TEST(JoinButtonsTest, AUnitBesideAFreeLeaderWithATroopTypeMayJoinIt)
{
    Join j;
    j.unit(10, 27, NapoleonicTroopType::Infantry);
    j.leader(11, 27);
    // The type keeps its default value. Having the component is what counts here, not which type
    // it holds.
    j.fixture.battle.add<components::NapoleonicDefenceComponent>(11);
    j.join->refresh(10);
    EXPECT_EQ(Join::look(j.first), "on button-join.png");
    EXPECT_EQ(Join::look(j.second), "hidden");
    j.orders.selected = 10;
    // The unit 10 is selected but the leader 11 still comes first in the order, so join() has to
    // match the selected piece against the second id as well.
    j.orders.add<orders::JoinOrder>(11u, 10u);
    j.join->join(0);
    EXPECT_EQ(j.orders.issued.size(), 1u);
}

// Takes one leader through both states in a single fixture, which also shows that a second
// refresh() replaces the mode, the pictures and the visibility left by the first.
TEST(JoinButtonsTest, ALoneLeaderSeesBothDisabledAndAJoinedOneMayUnjoin)
{
    Join j;
    j.leader(10, 27);
    j.join->refresh(10);
    EXPECT_EQ(Join::look(j.first), "off ");
    EXPECT_EQ(Join::look(j.second), "off ");

    // Entity 11 is never created. The parent id alone is enough to make the leader count as
    // joined.
    j.fixture.battle.add<components::ParentLinkComponent>(10).parent = 11;
    j.join->refresh(10);
    EXPECT_EQ(j.join->mode(), gameui::JoinButtons::Mode::Unjoin);
    EXPECT_EQ(Join::look(j.first), "on button-unjoin.png");
    EXPECT_EQ(*j.tooltips.tooltipOf(j.first), "Unjoin Unit");
    EXPECT_EQ(Join::look(j.second), "hidden");
    j.orders.selected = 10;
    // A decoy for another unit, placed first. unjoin() must pick the order of the selected unit
    // 10, which is list[1], and not simply the first UnjoinOrder it meets.
    j.orders.add<orders::UnjoinOrder>(12u);
    j.orders.add<orders::UnjoinOrder>(10u);
    j.join->unjoin();
    ASSERT_EQ(j.orders.issued.size(), 1u);
    EXPECT_EQ(j.orders.issued[0], j.orders.list[1]->order);
}

TEST(JoinButtonsTest, WithoutTheSecondButtonNothingEverChanges)
{
    // Uses the plain Hud, because the Join fixture would add both buttons.
    Hud h;
    auto* first = h.add<ax::ui::Button>("unitJoinButton0");
    wincontrollers::TooltipCollection tooltips{h.root};
    gameui::JoinButtons join(h.mod(), h.entities(), h.root, h.fixture.battle.positions, tooltips);
    join.setPossibleOrders(&h.orders);
    h.fixture.unit(10, 27, Hud::kBlue);
    h.fixture.battle.add<components::ChildLinksComponent>(10).leader = 11; // would unjoin
    // Made visible by hand so that an untouched button can be told from one that refresh() has
    // hidden. The empty picture and the mode still at Join show that refresh() stopped before
    // doing its work.
    first->setVisible(true);
    join.refresh(10);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getNormalImageName(), "");
    EXPECT_EQ(join.mode(), gameui::JoinButtons::Mode::Join);
}

// Markers are kept and reused between calls: a shorter list hides the spare ones, and the marker
// at index 0 moves from entity 10 to entity 12.
TEST(JoinHighlightTest, ThePoolGrowsAndSurplusMarkersAreHidden)
{
    Hud h;
    gameui::JoinHighlight highlight(*h.root, h.mod(), h.pulse, h.frames, h.entities(), nullptr);
    // Each entity stands on the hex of its own number, so the five have different positions.
    for (uint32_t id = 10; id < 15; ++id)
        h.fixture.battle.placeAt(id, static_cast<int>(id));
    highlight.show({10, 11, 12, 13, 14, 99}, false);
    ASSERT_EQ(highlight.markers().size(), 5u) << "99 has no position";
    highlight.show({12, 13, 14}, true);
    ASSERT_EQ(highlight.markers().size(), 5u);
    const ax::Vec2 spacing = h.mod().getPointsPerMapUnit();
    const auto& position = h.entities().getComponent<components::PositionComponent>(12)->position;
    // A marker sits at the map position times the points per map unit, rounded to whole points on
    // each axis. The expected value repeats that rounding, so the comparison can be exact.
    EXPECT_EQ(highlight.markers()[0]->getPosition(),
        ax::Vec2(std::nearbyint(spacing.x * position.x), std::nearbyint(spacing.y * position.y)));
    EXPECT_EQ(highlight.markers()[0]->getColor(), h.mod().getColours().at(6));
    std::vector<bool> shown;
    for (const ax::Sprite* marker : highlight.markers())
        shown.push_back(marker->isVisible());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false}));
    highlight.hide();
    EXPECT_FALSE(highlight.markers()[0]->isVisible());
}

// The button goes through its states in order: hidden from construction, shown for a leader,
// pressed, then hidden for an infantry unit and for -1, which means that nothing is selected.
TEST(RallyButtonTest, ShownForLeadersPressedOnDemand)
{
    Join j;
    auto* rally = j.add<ax::ui::Button>("rallyButton");
    gameui::RallyButton button(j.mod(), j.entities(), j.root, j.fixture.battle.positions, nullptr, nullptr);
    button.setPossibleOrders(&j.orders);
    EXPECT_FALSE(rally->isVisible());
    j.leader(10, 27);
    j.unit(11, 27, NapoleonicTroopType::Infantry);
    button.refresh(10);
    EXPECT_EQ(Join::look(rally), "on button-rally.png");
    button.setPressed(true);
    EXPECT_EQ(Join::look(rally), "on button-rally-pressed.png");
    // The button is still pressed when the selection moves on. Being pressed must not keep it on
    // screen for a unit that is no leader.
    button.refresh(11);
    EXPECT_FALSE(rally->isVisible());
    button.refresh(-1);
    EXPECT_FALSE(rally->isVisible());
}

// The person is offered Rally only for a leader they may order: not for the other side's, nor
// without their orders.
TEST(RallyButtonTest, HiddenForALeaderThePersonCannotOrder)
{
    Join j;
    auto* rally = j.add<ax::ui::Button>("rallyButton");
    gameui::RallyButton button(j.mod(), j.entities(), j.root, j.fixture.battle.positions, nullptr, nullptr);
    j.leader(10, 27);
    j.leader(12, 30, Join::kRed);
    button.setPossibleOrders(&j.orders);
    button.refresh(12);
    EXPECT_FALSE(rally->isVisible());
    // The person's own leader does bring up the button, so the refusal before it comes from the
    // side of leader 12 and not from the set-up.
    button.refresh(10);
    EXPECT_TRUE(rally->isVisible());
    button.setPossibleOrders(nullptr);
    // Refreshed again for the same leader, because the check is about what refresh() decides once
    // the orders are gone.
    button.refresh(10);
    EXPECT_FALSE(rally->isVisible());
}

// Fixture in which an infantry unit meets the conditions for a force march, so each test only has
// to break what it is about.
struct ForceMarch : Hud {
    ForceMarch()
    {
        // Both sides get points. When a case makes red the phasing side, the button can't be
        // hidden merely because red has nothing to spend.
        fixture.actionPoints(kBlue, 2);
        fixture.actionPoints(kRed, 2);
        forceMarch.setPossibleOrders(&orders);
    }
    uint32_t infantry(uint32_t id, NapoleonicTroopType type = NapoleonicTroopType::Infantry)
    {
        fixture.unit(id, 27, kBlue);
        fixture.battle.add<components::NapoleonicDefenceComponent>(id).tt = type;
        fixture.battle.add<components::MoralePointsComponent>(id);
        fixture.battle.add<components::MobilityComponent>(id);
        return id;
    }
    // Must stay above forceMarch. Members are built in the order of declaration, and
    // ForceMarchButton is given just the root to find its button under.
    ax::ui::Button* button = add<ax::ui::Button>("forceMarchButton");
    gameui::ForceMarchButton forceMarch{mod(), entities(), root};
};

TEST(ForceMarchButtonTest, OfferedOnlyForUnmovedInfantryOfThePhasingSideWithActionPoints)
{
    struct Case {
        const char* name;
        std::function<void(ForceMarch&)> change;
        bool shown;
    };
    // The first row is the baseline that must show the button; the others start from it and spoil
    // one condition. Two rows need two changes: the other side's unit must also be in its own
    // phase, and deploying takes both the Pregame stage and a pending deployment.
    const Case cases[] = {
        {"unmoved infantry", [](ForceMarch&) {}, true},
        {"cavalry", [](ForceMarch& f) { f.entities().getComponent<components::NapoleonicDefenceComponent>(10)->tt = NapoleonicTroopType::LightCavalry; }, false},
        {"moved", [](ForceMarch& f) { f.entities().getComponent<components::MobilityComponent>(10)->moved = components::MovedThisTurn::Normal; }, false},
        {"another side phasing", [](ForceMarch& f) { f.turn().phasingSide = ForceMarch::kRed; }, false},
        {"the other side's unit, phasing",
            [](ForceMarch& f) {
                // Unit and phase agree here, so comparing just those two would offer the button.
                // It stays hidden because the orders belong to the person, who plays another side.
                f.turn().phasingSide = ForceMarch::kRed;
                f.entities().getComponent<components::AllegianceComponent>(10)->side = ForceMarch::kRed;
            },
            false},
        {"no orders of the person's", [](ForceMarch& f) { f.forceMarch.setPossibleOrders(nullptr); }, false},
        {"no points left", [](ForceMarch& f) { f.entities().getSideActionPoints(ForceMarch::kBlue)->points = 0; }, false},
        {"deploying",
            [](ForceMarch& f) {
                f.turn().stage = components::TurnCounterStage::Pregame;
                f.turn().deploymentPending = 1;
            },
            false},
        {"no morale", [](ForceMarch& f) { f.entities().removeComponent(10, components::ComponentType::MoralePoints); }, false},
    };
    for (const Case& c : cases) {
        ForceMarch f;
        f.infantry(10);
        c.change(f);
        f.forceMarch.refresh(10);
        EXPECT_EQ(f.button->isVisible(), c.shown) << c.name;
    }
}

// The pressed picture is derived from the unit's forceMarched flag on each refresh. Unit 11 stands
// on the same hex with the flag unset, so going from 10 to 11 must bring the normal picture back
// without a separate release.
TEST(ForceMarchButtonTest, PressedWhileForceMarchingAndReleasedForTheNextUnit)
{
    ForceMarch f;
    f.infantry(10);
    f.infantry(11);
    f.entities().getComponent<components::MobilityComponent>(10)->forceMarched = true;
    f.forceMarch.refresh(10);
    EXPECT_EQ(f.button->getNormalImageName(), "core-ingame/button-force-march-pressed.png");
    f.forceMarch.refresh(11);
    EXPECT_TRUE(f.button->isVisible());
    EXPECT_EQ(f.button->getNormalImageName(), "core-ingame/button-force-march.png");
}

} // namespace join_buttons_test
