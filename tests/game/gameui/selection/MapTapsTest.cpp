// The map's taps through fake ports: which taps are taken, and what a tap on a hex or off the
// hexes issues, selects, offers and shows: what the HUD and the map's display are left showing, how
// the real selection changes and the unit the real facing view turns, the messages the player is
// shown, and the offers they leave.
#include "gameui/selection/MapTaps.h"

#include "2d/SpriteFrameCache.h"
#include "art/Frames.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "game/gameui/QueriesFixture.h"
#include "orders/OffMapEntities.h"
#include "support/TempFolder.h"

#include "gameui/common/NotificationView.h"
#include "gameui/selection/SelectionOffers.h"
#include "gameui/overlays/FacingView.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "systems/PresentationSystems.h"
#include "ui/Text.h"
#include "gameui/selection/TapResolution.h"
#include "game/gameui/input/InputFakes.h"
#include "game/gameui/selection/SelectionFakes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace map_taps_test {

using State = gameui_test::Screen::State;
using gameui_test::chargeOf;
using gameui_test::listed;
using gameui_test::meleeOf;
using gameui_test::moveOf;
using gameui_test::shotOf;

constexpr uint32_t kUnit = 1;         // the selected unit, on hex 2
constexpr uint32_t kFriend = 40;      // tops the stack on hex 5
constexpr uint32_t kEnemy = 30;       // stands on hex 7
constexpr uint32_t kOffMapUnit = 50;  // off the hexes at (15, 0)
constexpr uint32_t kOffMapEnemy = 51; // off the hexes at (25, 0)

// The map's points (map units, a hex about one wide): hex n spans x from n to n + 1 below x = 10;
// beyond lie no hexes.
ax::Vec2 onHex(int32_t hex) { return {static_cast<float>(hex) + 0.5f, 0.0f}; }

// Answers the battle and the display as the taps ask them, and the map's units and the turn as their
// resolution asks them.
struct Ports final : gameui_test::MapQueriesStubs, gameui_test::TurnStateStubs, gameui_test::MapDrawingStubs {
    explicit Ports(gameui_test::Screen& screen) : screen(screen) {}

    bool mapReady() const override { return ready; }
    ax::Vec2 mapPoint(ax::Vec2 layerPoint) const override { return layerPoint; }
    int32_t hexAtPoint(ax::Vec2 point) const override
    {
        return point.x >= 0.0f && point.x < 10.0f ? static_cast<int32_t>(point.x) : -1;
    }
    // The turn: the deployment's while `inPregame`.
    const components::TurnCounterComponent* turnCounter() const override
    {
        turn.stage = inPregame ? components::TurnCounterStage::Pregame : components::TurnCounterStage::Playing;
        return &turn;
    }
    bool deselectsAfterIssue(const orders::Order&) const override { return deselects; }
    // The local player's orders, through which the taps issue.
    gameui::HudOrders* localOrders() const override { return &local; }
    std::set<int32_t> sightHexes(int32_t hex) const override { return {hex, hex + 1}; }
    void showPath(const std::vector<const staticmodel::Hex*>& path, const std::set<int32_t>& attacked) override
    {
        screen.set("path", std::to_string(path.size()) + " hexes to " + listed(attacked));
    }
    void showHexOrders(const gameui::HexOrderMap& orders, const std::set<int32_t>& extra) override
    {
        screen.set("hex orders", gameui_test::keysOf(orders) + (extra.empty() ? "" : " and " + listed(extra)));
    }
    void hideOutcomeMarkers() override { screen.set("outcomes", "hidden"); }
    void showOutlines(const std::set<int32_t>& hexes) override { screen.set("outline", listed(hexes)); }
    void showSightRing(int32_t hex) override { screen.set("sight ring", std::to_string(hex)); }

    // The units on the map: the friend tops the stack on hex 5, the enemy stands on hex 7.
    bool spansNeighbours(uint32_t) const override { return false; }
    int32_t spanningUnitHex(int32_t) const override { return -1; }
    bool isWalking(uint32_t unit) const override { return walking && unit == kUnit; }
    std::vector<const staticmodel::Hex*> chargePath(uint32_t, int32_t destination) const override
    {
        // One step per hex from the unit's hex stands in for the route.
        return std::vector<const staticmodel::Hex*>(static_cast<size_t>(std::abs(destination - 2) + 1));
    }
    bool isUnitInHex(int32_t hex, uint32_t unit) const override { return hex == 7 && unit == kEnemy; }
    bool isJoined(uint32_t) const override { return false; }
    bool holdsAnotherOfItsSide(int32_t hex, uint32_t unit) const override { return hex == 5 && unit == kUnit; }
    bool isSeen(int32_t) const override { return true; }
    int32_t stackTop(int32_t hex, int32_t) override { return hex == 5 ? static_cast<int32_t>(kFriend) : -1; }
    bool selectToFace(int32_t) override { return mayFace; }
    bool maySelect(int32_t) const override { return true; }

    gameui_test::Screen& screen;
    bool ready = true;
    bool inPregame = false;
    bool deselects = false;
    bool walking = false;
    bool mayFace = true;
    mutable components::TurnCounterComponent turn;
    mutable gameui_test::FakeOrders local;
    std::vector<std::shared_ptr<orders::Order>>& issued = local.issued;
};

// The units off the hexes in the battle's store: the own one at (15, 0), the enemy at (25, 0).
struct OffMap final : gameui_test::QueriesFixture, orders::OffMapEntities {
    OffMap()
    {
        // The units the taps select (their hexes the fake map's, not the store's).
        place(kUnit, 2, 1);
        place(kFriend, 5, 1);
        placeOffMap(kOffMapUnit, 1);
        placeOffMap(kOffMapEnemy, 2);
        battle.add<components::PositionComponent>(kOffMapUnit).position = ax::Vec3(15.0f, 0.0f, 0.0f);
        battle.add<components::PositionComponent>(kOffMapEnemy).position = ax::Vec3(25.0f, 0.0f, 0.0f);
    }
    bool isOffMapEntity(uint32_t entity) const override { return entity == kOffMapUnit; }

    gameui::BattleQueries units{services, this};
};

struct Taps {
    Taps()
    {
        root->retain();
        chosen.ports.selected = static_cast<int32_t>(kUnit);
        chosen.ports.ready = {kUnit, kFriend};
        settings.setBool(gameui::kAnalysisSetting, false);
        // Wide enough that no message wraps.
        strip->retain();
        strip->setIgnoreSize(false);
        strip->setContentSize({1000.0f, 40.0f});
        notifications.bindText(strip);
    }
    ~Taps()
    {
        root->release();
        strip->release();
    }
    Taps(const Taps&) = delete;
    Taps& operator=(const Taps&) = delete;

    // What the map's display and the HUD show after the taps, the messages the player is shown
    // ("told") and how the real selection last changed ("selection",
    // gameui_test::SelectionPorts::lastShown).
    State shown() const
    {
        State out = screen.seen();
        for (const auto& entry : notifications.entries())
            out["told"] += (out["told"].empty() ? "" : " | ") + entry.message;
        if (const std::string change = chosen.ports.lastShown(); !change.empty())
            out["selection"] = change;
        return out;
    }
    void forget()
    {
        screen.now.clear();
        notifications.clear();
        chosen.ports.hudShows.reset();
    }

    void tap(ax::Vec2 point, float held = 0.1f, gameui::TouchSource source = gameui::TouchSource::Finger,
        gameui::TouchMotion motion = gameui::TouchMotion::Stayed)
    {
        taps.mapTouched(point, motion, source, held);
    }

    gameui_test::RunningView view{1024.0f, 768.0f};
    ax::ui::Text* strip = ax::ui::Text::createWithText("", "", 12.0f);
    gameui::NotificationView notifications;
    gameui_test::Screen screen;
    Ports ports{screen};
    vdl::test::TempFolder folder;
    // The player's settings, the combat analysis switched off.
    core::Config settings{folder.path()};
    // The HUD: the preview's pane, the combat analysis's views and the terrain.
    OffMap offMap;
    gameui_test::RecordingPreview pane{screen};
    gameui::OrderPreview preview{pane, pane.requests, offMap.queries, pane};
    // The real selection over fakes of its own (what they are told kept apart), its offers the
    // taps', its previews in the HUD's pane above.
    gameui_test::Screen selectionScreen;
    gameui_test::RealSelection chosen{offMap, offMap.units, preview, selectionScreen};
    gameui::SelectionOffers& offers = chosen.selection.offers();
    // The views over the map that take a tap first: the real facing view, turning no unit until
    // told, and the plan view.
    scripting::QueryManager scriptQueries;
    scripting::ScriptMethodFactory factory{scriptQueries};
    scripting::CommandManager commands{factory};
    ax::Node* root = ax::Node::create();
    art::Frames frames{*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f};
    gameui::FacingView facing{offMap.battle.entities, frames, *root, *root, offMap.battle.mod(), commands,
        offMap.battle.combat};
    systems::PlanViewSystem plan{offMap.battle.entities};
    gameui::MapTaps taps{{ports, ports, settings, facing, plan, pane, pane.requests, notifications, ports}, offMap.units, preview,
        chosen.selection};
};

TEST(MapTaps, ATapReachesTheOrdersOnlyOnAReadyMapThatNoViewOverItTook)
{
    const struct {
        const char* name;
        bool ready;
        bool pane;
        gameui::TouchMotion motion;
        bool viewsTake;
        bool analysisTakes;
        bool issues;
    } cases[] = {
        {"every part is there", true, true, gameui::TouchMotion::Stayed, false, false, true},
        {"no battle map or display yet", false, true, gameui::TouchMotion::Stayed, false, false, false},
        {"a layout without a pane for previews", true, false, gameui::TouchMotion::Stayed, false, false, false},
        {"the touch dragged the map", true, true, gameui::TouchMotion::Moved, false, false, false},
        {"the facing view took it", true, true, gameui::TouchMotion::Stayed, true, false, false},
        {"the combat analysis's views took it", true, true, gameui::TouchMotion::Stayed, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Taps t;
        t.ports.ready = c.ready;
        t.pane.pane = c.pane;
        if (c.viewsTake)
            t.facing.beginFacingDrag(static_cast<int32_t>(kFriend)); // a drag in progress takes the tap
        t.pane.analysisTakes = c.analysisTakes;
        t.offers.offer({{3, moveOf(kUnit, 3)}}, {});
        t.tap(onHex(3), 0.1f, gameui::TouchSource::Finger, c.motion);
        EXPECT_EQ(t.ports.issued.size(), c.issues ? 1u : 0u);
        if (!c.issues) {
            EXPECT_EQ(t.shown(), State{});
            EXPECT_EQ(t.offers.hexOrders().size(), 1u) << "the orders stay on offer";
        }
    }
}

const State kStackOffered{{"hex orders", "{5}"}, {"told", "Tap again to move onto that unit and stack with it."}};

// A tap on the player's own unit, while the selected one may move there, shows the stack the move
// would make, lit alone, and tells the player; only a second tap there moves. Any other tap in
// between takes the offer away.
TEST(MapTaps, AMoveOntoOwnUnitIsOfferedBeforeItIsMade)
{
    // One at a time: each runs the process's one director.
    {
        Taps t;
        const auto ontoFriend = moveOf(kUnit, 5);
        t.offers.offer({{5, ontoFriend}, {3, moveOf(kUnit, 3)}}, {});
        t.tap(onHex(5));
        EXPECT_EQ(t.shown(), kStackOffered);
        EXPECT_TRUE(t.ports.issued.empty());
        EXPECT_EQ(t.chosen.selection.selectedEntity(), static_cast<int32_t>(kUnit)) << "the selection stays";
        EXPECT_EQ(t.offers.hexOrders().size(), 2u) << "every order stays on offer";
        t.forget();
        t.tap(onHex(5));
        ASSERT_EQ(t.ports.issued.size(), 1u) << "the second tap moves";
        EXPECT_EQ(t.ports.issued[0], ontoFriend->order);
    }
    {
        Taps u;
        u.offers.offer({{5, moveOf(kUnit, 5)}, {9, moveOf(kUnit, 9)}}, {});
        u.tap(onHex(5));
        ASSERT_EQ(u.notifications.entries().size(), 1u) << "the prompt";
        u.tap(onHex(8)); // nothing there: the offer and the selection go
        EXPECT_TRUE(u.notifications.entries().empty()) << "the prompt goes with the offer, not seconds later";
        u.offers.offer({{5, moveOf(kUnit, 5)}}, {});
        u.chosen.ports.selected = static_cast<int32_t>(kUnit);
        u.forget();
        u.tap(onHex(5));
        EXPECT_TRUE(u.ports.issued.empty()) << "a tap in between took the offer away";
        EXPECT_EQ(u.shown(), kStackOffered);
    }
}

// The offer to stack is the selected unit's: selected another way than by a tap on the map (a key,
// a command, the turn's end), or none, the prompt goes at the next frame, and the offer with it.
TEST(MapTaps, AnOfferToStackGoesWithItsUnitsSelectionHoweverChanged)
{
    const struct {
        const char* name;
        std::function<void(Taps&)> change;
        bool stays;
    } cases[] = {
        {"the unit stays selected", [](Taps&) {}, true},
        {"the same unit selected again", [](Taps& t) { t.chosen.selection.selectEntity(static_cast<int32_t>(kUnit), gameui::SelectMode::KeepWeapon); }, true},
        {"another unit selected (the next-unit key)", [](Taps& t) { t.chosen.selection.selectEntity(static_cast<int32_t>(kFriend), gameui::SelectMode::Fresh); }, false},
        {"the selection dropped", [](Taps& t) { t.chosen.selection.clearSelection(-1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Taps t;
        t.offers.offer({{5, moveOf(kUnit, 5)}}, {});
        t.tap(onHex(5));
        ASSERT_EQ(t.notifications.entries().size(), 1u) << "the prompt";
        c.change(t);
        t.taps.followSelection();
        EXPECT_EQ(t.notifications.entries().size(), c.stays ? 1u : 0u);
        // Back on the unit, a tap on the stack's hex is a first tap again unless the offer stood.
        t.chosen.ports.selected = static_cast<int32_t>(kUnit);
        t.offers.offer({{5, moveOf(kUnit, 5)}}, {});
        t.tap(onHex(5));
        EXPECT_EQ(t.ports.issued.size(), c.stays ? 1u : 0u);
    }
}

TEST(MapTaps, AnIssuedOrderDropsTheOffersAndTheSelectionOnlyWhenItsUnitHasNothingLeft)
{
    const auto walk = moveOf(kUnit, 3);
    const auto strike = meleeOf(kUnit, kEnemy);
    // An issued order leaves no order on offer, no outcome, range or preview on the screen.
    const State kIssued{{"pane", "hidden"}, {"hex orders", "{}"}, {"outcomes", "hidden"}, {"outline", "{}"}};
    const State kIssuedAndDeselected = gameui_test::shownOver(kIssued, {{"selection", "clear 1"}});
    const struct {
        const char* name;
        std::shared_ptr<orders::PossibleOrder> order;
        int32_t hex;
        bool deselects;
        bool pregame;
        State shown;
        int32_t walking; // the unit whose walk is remembered
    } cases[] = {
        {"a move, the unit acts on", walk, 3, false, false, kIssued, static_cast<int32_t>(kUnit)},
        {"a move that leaves the unit nothing", walk, 3, true, false, kIssuedAndDeselected, static_cast<int32_t>(kUnit)},
        {"the deployment keeps its unit selected", walk, 3, true, true, kIssued, static_cast<int32_t>(kUnit)},
        {"a melee remembers no walk", strike, 7, true, false, kIssuedAndDeselected, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Taps t;
        t.ports.deselects = c.deselects;
        t.ports.inPregame = c.pregame;
        t.offers.offer({{c.hex, c.order}, {9, moveOf(kUnit, 9)}}, {});
        t.offers.setRange({4, 5});
        t.offers.walk(static_cast<int32_t>(kUnit), 8); // an earlier walk
        t.tap(onHex(c.hex));
        EXPECT_EQ(t.shown(), c.shown);
        ASSERT_EQ(t.ports.issued.size(), 1u);
        EXPECT_EQ(t.ports.issued[0], c.order->order);
        EXPECT_TRUE(t.offers.hexOrders().empty());
        EXPECT_TRUE(t.offers.rangeHexes().empty());
        EXPECT_EQ(t.offers.walkingUnit(), c.walking);
        EXPECT_EQ(t.offers.walkDestination(), c.walking >= 0 ? c.hex : -1);
    }
}

TEST(MapTaps, ATapThatGivesNothingDropsTheSelectionAndShowsTheHexALongPressWhatItSees)
{
    // The offers, the outcomes, the preview and the selection go; the hex's terrain shows.
    const State dropped{{"hex orders", "{}"}, {"outcomes", "hidden"}, {"pane", "hidden"},
        {"observer label", "refreshed"}, {"terrain", "4"}, {"selection", "clear -1"}, {"outline", "{}"}};
    const State seen = gameui_test::shownOver(dropped, {{"outline", "{4,5}"}, {"sight ring", "4"}});
    const struct {
        const char* name;
        float held;
        gameui::TouchSource source;
        State shown;
    } cases[] = {
        {"a short tap", 0.1f, gameui::TouchSource::Finger, dropped},
        {"held just short of a long press", 0.49f, gameui::TouchSource::Finger, dropped},
        {"a long press", 0.5f, gameui::TouchSource::Finger, seen},
        {"a mouse click", 0.0f, gameui::TouchSource::MouseClick, seen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Taps t;
        t.offers.offer({{3, moveOf(kUnit, 3)}}, {});
        t.offers.setRange({8, 9});
        t.tap(onHex(4), c.held, c.source);
        EXPECT_EQ(t.shown(), c.shown);
        EXPECT_EQ(t.chosen.ports.highlighted, (std::set<uint32_t>{kUnit, kFriend})) << "the ready units show";
        EXPECT_TRUE(t.offers.hexOrders().empty());
        EXPECT_TRUE(t.ports.issued.empty());
    }
}

TEST(MapTaps, ATapOnAUnitSelectsItAndALongPressStartsTurningItWhenItMayFace)
{
    const struct {
        const char* name;
        float held;
        gameui::TouchSource source;
        bool mayFace;
        bool turns;
    } cases[] = {
        {"a short tap selects", 0.1f, gameui::TouchSource::Finger, true, false},
        {"a long press turns", 1.0f, gameui::TouchSource::Finger, true, true},
        {"a unit that may not face is selected", 1.0f, gameui::TouchSource::Finger, false, false},
        {"a mouse click turns", 0.0f, gameui::TouchSource::MouseClick, true, true},
        // The turn's first frames, its opening action under way: the click is not lost.
        {"a mouse click on a unit that may not face yet selects it", 0.0f, gameui::TouchSource::MouseClick, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Taps t;
        t.ports.mayFace = c.mayFace;
        t.tap(onHex(5), c.held, c.source);
        EXPECT_EQ(t.shown(), (State{{"pane", "hidden"}, {"selection", "select 40"}}));
        EXPECT_EQ(t.facing.draggedUnit(), c.turns ? static_cast<int32_t>(kFriend) : -1);
    }
}

TEST(MapTaps, ASecondTapOnTheHexTheUnitWalksToOnlyForgetsTheWalk)
{
    Taps t;
    t.ports.walking = true;
    t.offers.offer({{3, moveOf(kUnit, 3)}}, {});
    t.offers.walk(static_cast<int32_t>(kUnit), 3);
    t.tap(onHex(3));
    EXPECT_EQ(t.shown(), State{});
    EXPECT_TRUE(t.ports.issued.empty());
    EXPECT_EQ(t.offers.walkingUnit(), -1);
    EXPECT_EQ(t.offers.hexOrders().size(), 1u);
}

TEST(MapTaps, AnOrderTheAnalysisTakesIsDrawnNotIssued)
{
    Taps t;
    t.pane.takes = true;
    const auto shot = shotOf(kUnit, kEnemy);
    t.offers.offer({{7, shot}}, {});
    t.tap(onHex(7));
    EXPECT_TRUE(t.ports.issued.empty());
    EXPECT_EQ(t.pane.shown, shot->order);
    EXPECT_EQ(t.shown(), (State{{"outline", "hidden by the preview"}}));
    EXPECT_EQ(t.offers.hexOrders().size(), 1u) << "the orders stay on offer for the confirmation";
}

TEST(MapTaps, ChargesIntoSeveralHexesAreOfferedAndTheNextTapOnOneOfThemIssuesItsCharge)
{
    Taps t;
    t.ports.deselects = true;
    // Two charges that end on hex 6, into hexes 7 and 8, entered where the sorting enters them.
    const auto intoSeven = chargeOf(kUnit, 6, 7, kEnemy);
    const auto intoEight = chargeOf(kUnit, 6, 8, 31);
    t.offers.offer({{6, intoSeven}, {6, intoEight}, {7, intoSeven}, {8, intoEight}}, {});
    t.tap(onHex(6));
    EXPECT_EQ(t.shown(), (State{{"path", "5 hexes to {7,8}"}, {"hex orders", "{7,8}"}}));
    EXPECT_TRUE(t.offers.choiceOffered());
    EXPECT_EQ(t.offers.chargeChoices().size(), 2u);
    EXPECT_TRUE(t.ports.issued.empty());

    t.forget();
    t.tap(onHex(8));
    ASSERT_EQ(t.ports.issued.size(), 1u);
    EXPECT_EQ(t.ports.issued[0], intoEight->order);
    EXPECT_EQ(t.shown(), (State{{"pane", "hidden"}, {"hex orders", "{}"}, {"outcomes", "hidden"}, {"outline", "{}"},
                             {"selection", "clear 1"}}));
    EXPECT_TRUE(t.offers.chargeChoices().empty());
}

TEST(MapTaps, ATapOffTheHexesFiresAtATargetWithinReachElseSelectsAnOffMapUnit)
{
    const auto shot = shotOf(kUnit, kOffMapEnemy);
    const struct {
        const char* name;
        ax::Vec2 point;
        bool deselects;
        State shown;
        bool issues;
        const char* offered; // the hexes with orders on offer after the tap
    } cases[] = {
        {"on the target, the unit acts on", {25.0f, 0.0f}, false, {{"pane", "hidden"}}, true, "{}"},
        {"beside the target, the unit is done", {25.3f, 0.2f}, true, {{"pane", "hidden"}, {"selection", "clear 1"}},
            true, "{}"},
        {"on the off-map unit: its own orders", {15.0f, 0.0f}, false, {{"pane", "hidden"}, {"selection", "select 50"}},
            false, "{4}"},
        {"far from both", {40.0f, 0.0f}, false, {}, false, "{3}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Taps t;
        t.ports.deselects = c.deselects;
        t.offers.offer({{3, moveOf(kUnit, 3)}}, {{kOffMapEnemy, shot}});
        t.offers.walk(static_cast<int32_t>(kUnit), 3);
        t.chosen.ports.ordersOf[kOffMapUnit] = {moveOf(kOffMapUnit, 4)};
        t.tap(c.point);
        EXPECT_EQ(t.shown(), c.shown);
        EXPECT_EQ(t.ports.issued, c.issues ? std::vector<std::shared_ptr<orders::Order>>{shot->order}
                                           : std::vector<std::shared_ptr<orders::Order>>{});
        EXPECT_EQ(gameui_test::keysOf(t.offers.hexOrders()), c.offered) << "a shot drops the orders on offer";
        EXPECT_EQ(t.offers.walkingUnit(), c.issues ? -1 : static_cast<int32_t>(kUnit));
    }
}

} // namespace map_taps_test
