// The battle screen's rarer roads on the sample battle: the text panel of layouts without odds
// views; charges (the sample mod played without action points, which is when charges are offered);
// weapon choice with and without automatic choice; smoke and long presses; selection after moves,
// plans and turns; unit cycling; notifications; a network game's main menu and end.
#include "BattleScreenFixture.h"

#include "components/ActionPointsComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/InventoryComponent.h"
#include "components/PlanComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "core/Config.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/panels/WeaponButtons.h"
#include "gameui/TurnFlow.h"
#include "menuui/UILookup.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "scripting/EventData.h"
#include "staticmodel/WindowNames.h"
#include "core/session/PlayerManager.h"
#include "core/session/Session.h"
#include "support/LogCapture.h"
#include "systems/ReplaySystem.h"
#include "ui/Layout.h"
#include "ui/Text.h"
#include "wincontrollers/MapOverlayController.h"
#include "wincontrollers/UnitInfoController.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace battlescreen::edges {

namespace {

constexpr uint32_t kBritishLine = 10;
constexpr uint32_t kSecondBritishLine = 11;
constexpr uint32_t kRifles = 12;
constexpr uint32_t kGuards = 13;
constexpr uint32_t kFarLine = 16;
constexpr uint32_t kFootArtillery = 20;
constexpr uint32_t kDragoons = 18;
constexpr uint32_t kFrenchLine = 40;
constexpr uint32_t kSecondFrenchLine = 41;
constexpr uint32_t kHorseArtillery = 51; // French, with a howitzer

} // namespace

// Quatre Bras started, the British to act.
class BattleScreenEdges : public BattleScreenTest {
protected:
    void SetUp() override
    {
        BattleScreenTest::SetUp();
        startQuatreBras();
    }
    bool emptyHex(const staticmodel::Hex* hex) { return hex != nullptr && game().positions().isHexEmpty(hex->index()); }
    // Whether the local side sees the hex.
    bool seen(const staticmodel::Hex* hex)
    {
        const auto* side = game().entities().getComponent<components::SideComponent>(game().players().getLocalPlayer());
        const auto index = static_cast<size_t>(hex->index());
        return side != nullptr && index < side->hexVisibility.size() && side->hexVisibility[index];
    }
    // The nearest empty hex `distance` away from the unit towards the French, straight up the map.
    int32_t emptyHexAhead(uint32_t unit, int distance)
    {
        const staticmodel::Hex& origin = *world().hexAt(hexOf(unit));
        int32_t best = -1;
        for (int32_t i = 0; i < world().hexCount(); ++i) {
            const staticmodel::Hex* hex = world().hexAt(i);
            if (origin.distanceTo(*hex) != distance || hex->centre().y <= origin.centre().y || !emptyHex(hex))
                continue;
            if (best < 0 || std::abs(hex->centre().x - origin.centre().x) <
                                std::abs(world().hexAt(best)->centre().x - origin.centre().x))
                best = i;
        }
        EXPECT_GE(best, 0);
        return best;
    }
    uint32_t actionPoints() { return game().entities().getSideActionPoints(game().players().getLocalPlayer())->points; }
    // The local player plays side 1 as "me" against "them" in a network game whose steps have not
    // been replayed up to live play.
    void makeNetworkGame()
    {
        game().players().setPlayers({{2u, 2}}, {{1u, "me"}, {2u, "them"}}, "inst-7");
        game().players().setLoggedInUserName("me");
    }
    bool winAndAutosave();
    // Runs the battle on the sample mod with `from` replaced by `to` in its mod.json (the changed
    // file found first through a search path in front of the repository); false when the mod has
    // no such text. Called before SetUp.
    bool useSampleModWith(const std::string& from, const std::string& to)
    {
        std::ifstream in(std::string(std::getenv("VANDREL_RESOURCE_DIR")) + "data/mod.json");
        std::stringstream read;
        read << in.rdbuf();
        std::string text = read.str();
        const size_t at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        std::filesystem::create_directories(folder.file("mod/data/"));
        std::ofstream(folder.file("mod/data/mod.json")) << text;
        ax::FileUtils::getInstance()->addSearchPath(folder.file("mod/"), ax::FileUtils::SearchPathPosition::Front);
        return at != std::string::npos;
    }
    // Gives the unit a second ranged weapon: the first one of `from`.
    const staticmodel::RangedWeaponSpec* lendWeapon(uint32_t unit, uint32_t from)
    {
        auto* weapons = game().entities().getComponent<components::RangedWeaponComponent>(unit);
        const auto* lent = game().entities().getComponent<components::RangedWeaponComponent>(from);
        weapons->links.push_back(lent->links.front());
        return lent->links.front().weapon;
    }
    bool rangedAttackAt(int32_t hex)
    {
        const auto [first, last] = ui().hexOrders().equal_range(hex);
        return std::any_of(first, last, [](const auto& entry) {
            return entry.second->order->getType() == orders::OrderType::RangedAttack;
        });
    }
    // The order the unit's behaviour tree was last given.
    std::shared_ptr<orders::Order> lastOrderOf(uint32_t unit)
    {
        const auto* tree = game().entities().getComponent<components::BehaviourTreeComponent>(unit);
        return tree != nullptr ? tree->currentOrder : nullptr;
    }
};

// A layout without the odds views but with "combatAnalysisPanel" gets the text panel, and every
// preview, confirmation and cancellation goes through it.
TEST_F(BattleScreenEdges, ALayoutWithOnlyTheTextPanelPreviewsThroughIt)
{
    auto* overlay = windows().getController<wincontrollers::MapOverlayController>("map-overlay");
    ASSERT_NE(overlay, nullptr);
    ax::Node* root = overlay->getRootNode();
    ax::Node* attackerView = menuui::findChildByName(root, "panelAttacker");
    ASSERT_NE(attackerView, nullptr);
    attackerView->setName("panelAttackerNotInThisLayout");
    auto* panel = ax::ui::Layout::create();
    panel->setName("combatAnalysisPanel");
    ax::ui::Text* text = ax::ui::Text::createWithText("", "", 12.0f);
    text->setName("combatAnalysisText");
    panel->addChild(text);
    root->addChild(panel);
    ui().bindControls();
    run("objectivesContinue();");
    ASSERT_EQ(ui().combatAnalysis(), nullptr);
    EXPECT_FALSE(panel->isVisible());

    game().config().setBool("combat-analysis-enabled", true);
    const int32_t target = emptyHexAhead(kBritishLine, 2);
    place(kFrenchLine, target);
    run("selectEntity(" + std::to_string(kBritishLine) + ");");
    const uint32_t before = actionPoints();
    tapHex(target);
    ASSERT_NE(ui().previewedOrder(), nullptr) << "the first tap shows the panel";
    EXPECT_EQ(ui().previewedOrder()->getType(), orders::OrderType::RangedAttack);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(kBritishLine));

    run("selectWeapon(0);");
    EXPECT_NE(ui().previewedOrder(), nullptr) << "the same target under the chosen weapon stays shown";
    run("combatCancel();");
    EXPECT_EQ(ui().previewedOrder(), nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(kBritishLine)) << "the unit is selected again";
    EXPECT_EQ(actionPoints(), before);

    tapHex(target);
    ASSERT_NE(ui().previewedOrder(), nullptr);
    run("combatConfirm();");
    EXPECT_EQ(actionPoints(), before - 1) << "the shown attack issued";
    EXPECT_EQ(ui().previewedOrder(), nullptr);
    EXPECT_FALSE(panel->isVisible());
}

// The end of a battle won by the local side: "objectives" opens 120 frames later, and whether the
// game over asked for an autosave is answered.
bool BattleScreenEdges::winAndAutosave()
{
    std::string error;
    EXPECT_TRUE(game().commands().runText("victory(1);", error)) << error;
    const bool autosave = game().session().hasPendingSave();
    programscene::runFrames(115);
    EXPECT_FALSE(windows().isOpen("objectives"));
    programscene::runFrames(6);
    EXPECT_TRUE(windows().isOpen("objectives"));
    return autosave;
}

TEST_F(BattleScreenEdges, ASinglePlayerVictoryAsksForTheAutosaveAtOnce)
{
    EXPECT_TRUE(winAndAutosave());
}

// Binding "map-overlay" opens "objectives" unless the deployment is pending ("ds" 1) or a remote
// turn is being replayed.
TEST_F(BattleScreenEdges, BindingOpensObjectivesUnlessDeployingOrReplaying)
{
    struct Case {
        const char* what;
        int32_t deploymentPending;
        bool network;
        bool opened;
    };
    const Case cases[] = {
        {"playing", 0, false, true},
        {"deploying", 1, false, false},
        {"replaying a network game", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.network)
            makeNetworkGame();
        turn().deploymentPending = c.deploymentPending;
        run("objectivesContinue();");
        ASSERT_FALSE(windows().isOpen("objectives"));
        ui().bindControls();
        EXPECT_EQ(windows().isOpen("objectives"), c.opened);
        turn().deploymentPending = 0;
    }
}

// The notification commands: which show their text on the screen (the desktop's own does nothing
// on this platform).
TEST_F(BattleScreenEdges, NotificationCommandsShowTheirTextAsEachIsMeantTo)
{
    struct Case {
        const char* line;
        bool shown;
    };
    const Case cases[] = {
        {"notify(\"Notice one\");", true},
        {"notifyTimed(\"Notice two\", 3.0);", true},
        {"notifyMobile(\"Notice three\");", true},
        {"notifyNoLog(\"Notice four\");", true},
        {"notifyDesktop(\"Notice five\");", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t before = ui().notifications().entries().size() + ui().notifications().pendingCount();
        run(c.line);
        const size_t after = ui().notifications().entries().size() + ui().notifications().pendingCount();
        EXPECT_EQ(after > before, c.shown);
    }
}

// In a network game not yet replayed up to live play the turns go to the service: the end of the
// game runs no autosave, yet "objectives" opens as in a single-player game.
TEST_F(BattleScreenEdges, AReplayedNetworkGameDoesNotAutosaveAtItsEnd)
{
    makeNetworkGame();
    ASSERT_EQ(game().replaySystem().getReplayMode(), 1);
    EXPECT_FALSE(winAndAutosave());
}

// A network game's turn reaching the service at the end of the game opens "objectives" at once and
// drops the pending timer, so the window is not opened twice.
TEST_F(BattleScreenEdges, AnUploadedLastTurnOpensObjectivesAtOnce)
{
    makeNetworkGame();
    std::string error;
    ASSERT_TRUE(game().commands().runText("victory(1);", error)) << error;
    ui().turnEndedExternally(true);
    programscene::runFrames(1);
    EXPECT_TRUE(windows().isOpen("objectives"));
    // Closed by the player, it stays closed when the game over's delay has passed.
    windows().closeWindow("objectives");
    programscene::runFrames(gameui::TurnFlow::kObjectivesDelayFrames + 5);
    EXPECT_FALSE(windows().isOpen("objectives")) << "the pending timer went";
}

// "showMainMenu" opens the mod's main menu, and its "-multiplayer" variant in a network game.
TEST_F(BattleScreenEdges, ShowMainMenuOpensTheMultiplayerVariantInANetworkGame)
{
    struct Case {
        bool network;
        const char* opened;
        const char* notOpened;
    };
    for (const Case& c : {Case{false, "main-menu", "main-menu-multiplayer"},
             Case{true, "main-menu-multiplayer", "main-menu"}}) {
        SCOPED_TRACE(c.opened);
        if (c.network)
            makeNetworkGame();
        run("showMainMenu();");
        EXPECT_TRUE(windows().isOpen(c.opened));
        EXPECT_FALSE(windows().isOpen(c.notOpened));
        windows().closeWindow(c.opened);
        programscene::runFrames(1);
    }
}

// "showFriendlyForces" and "showEnemyForces" open "unit-info" on the first kind of the local side's
// forces and of the others'; over a finished battle "showMainMenu" opens the objectives, whose way
// on leads to the result, in place of the menu.
TEST_F(BattleScreenEdges, TheForcesSummaryAndAFinishedBattlesMenu)
{
    const uint32_t side = game().players().getLocalPlayer();
    const wincontrollers::UnitTypeList kinds(side, game().entities());
    ASSERT_NE(kinds.firstOwnUnit(), static_cast<uint32_t>(-1));
    ASSERT_NE(kinds.firstOtherUnit(), static_cast<uint32_t>(-1));
    struct Case {
        const char* command;
        uint32_t shown;
    };
    for (const Case& c : {Case{"showFriendlyForces();", kinds.firstOwnUnit()},
             Case{"showEnemyForces();", kinds.firstOtherUnit()}}) {
        SCOPED_TRACE(c.command);
        run(c.command);
        ASSERT_TRUE(windows().isOpen("unit-info"));
        auto* info = windows().getController<wincontrollers::UnitInfoController>("unit-info");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->currentEntity(), c.shown);
        windows().closeWindow("unit-info");
        programscene::runFrames(1);
    }

    turn().stage = components::TurnCounterStage::Over;
    run("showMainMenu();");
    EXPECT_FALSE(windows().isOpen("main-menu"));
    bool scored = false;
    for (const char* outcome : staticmodel::window::kOutcomes)
        scored = scored || windows().isOpen(staticmodel::scoreScreenWindow(outcome));
    EXPECT_TRUE(scored) << "the objectives led on to the result";
}

// In a network game the menu's resignation asks first; confirmed, it closes both windows and gives
// the game up through the side's Resign order.
TEST_F(BattleScreenEdges, ResigningANetworkGameFromItsMenu)
{
    makeNetworkGame();
    game().replaySystem().netMessages({}, false); // no step of the opponent's waits: caught up
    ASSERT_TRUE(game().replaySystem().isCaughtUp());
    run("showMainMenu();");
    ASSERT_TRUE(windows().isOpen("main-menu-multiplayer"));
    run("showWindow(\"confirm-resign\");"); // the menu's "Resign" button
    ASSERT_TRUE(windows().isOpen("confirm-resign"));
    run("closeCurrentWindow();"); // "Cancel"
    EXPECT_FALSE(windows().isOpen("confirm-resign"));
    EXPECT_TRUE(windows().isOpen("main-menu-multiplayer"));
    ASSERT_EQ(turn().stage, components::TurnCounterStage::Playing);

    run("showWindow(\"confirm-resign\");");
    const int before = started;
    run("confirmResign();");
    EXPECT_FALSE(windows().isOpen("confirm-resign"));
    EXPECT_FALSE(windows().isOpen("main-menu-multiplayer"));
    EXPECT_EQ(started, before + 1) << "the Resign order issued";
    EXPECT_TRUE(runUntil([&] { return turn().stage == components::TurnCounterStage::Over; }))
        << "the game given up";
}

// After a move the unit stays selected while it still has orders to give, and is deselected once
// the move used the side's last action point.
TEST_F(BattleScreenEdges, AMoveKeepsTheUnitSelectedOnlyWhileItHasOrdersLeft)
{
    struct Case {
        uint32_t unit;
        uint32_t points;
        bool staysSelected;
    };
    for (const Case& c : {Case{kBritishLine, 6, true}, Case{kSecondBritishLine, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " with " << c.points << " action points");
        game().entities().getSideActionPoints(game().players().getLocalPlayer())->points = c.points;
        run("selectEntity(" + std::to_string(c.unit) + ");");
        const int32_t step = emptyHexAhead(c.unit, 1);
        ASSERT_TRUE(ui().hexOrders().count(step) != 0) << "a move one hex ahead";
        const int done = completed;
        tapHex(step);
        ASSERT_EQ(actionPoints(), c.points - 1) << "the move issued";
        ASSERT_TRUE(runUntil([&] { return completed > done && started == completed; }));
        ASSERT_EQ(hexOf(c.unit), step);
        EXPECT_EQ(ui().selectedEntity() == static_cast<int32_t>(c.unit), c.staysSelected);
        ui().clearSelection(-1);
    }
}

// A unit planned to fire at two hexes this turn fires at both after the next completed action.
TEST_F(BattleScreenEdges, TwoPlanEntriesOfThisTurnIssueTwoOrdersInOneCall)
{
    auto plan = std::make_unique<components::PlanComponent>();
    plan->planned.push_back({turn().gameTurn, emptyHexAhead(kBritishLine, 2)});
    plan->planned.push_back({turn().gameTurn + 1, emptyHexAhead(kBritishLine, 3)});
    plan->planned.push_back({turn().gameTurn, emptyHexAhead(kBritishLine, 3)});
    game().entities().addComponent(std::move(plan), kBritishLine);
    vdl::test::LogCapture log;
    game().events().fire(scripting::EventData::make(scripting::EventTypeId::ActionCompleted));
    EXPECT_EQ(log.count("info: Dispatched an order: AttackHex"), 2u) << "the entries of this turn, not the next";
    EXPECT_EQ(ui().possibleOrders()->selectedEntity(), -1);
}

// "selectNextEntity" goes through the units that can act and wraps from the last to the first.
TEST_F(BattleScreenEdges, SelectNextEntityWrapsFromTheLastUnitToTheFirst)
{
    std::set<uint32_t> ready;
    ui().possibleOrders()->collectActiveUnits(ready, orders::ActiveScope::Strict, orders::PlannedUnits::Include);
    ASSERT_GE(ready.size(), 2u);
    std::vector<int32_t> visited;
    for (size_t i = 0; i <= ready.size(); ++i) {
        run("selectNextEntity();");
        visited.push_back(ui().selectedEntity());
    }
    EXPECT_EQ(std::set<int32_t>(visited.begin(), visited.end() - 1).size(), ready.size()) << "each unit once";
    EXPECT_EQ(visited.back(), visited.front());
}

// "selectNextEntitySequential" in ascending entity order: backwards from the first unit is the
// last, forwards from the last is the first.
TEST_F(BattleScreenEdges, SelectNextEntitySequentialWrapsBothWays)
{
    std::set<uint32_t> ready;
    ui().possibleOrders()->collectActiveUnits(ready, orders::ActiveScope::Strict, orders::PlannedUnits::Include);
    ASSERT_GE(ready.size(), 2u);
    const auto first = static_cast<int32_t>(*ready.begin());
    const auto last = static_cast<int32_t>(*ready.rbegin());
    struct Case {
        int32_t from;
        uint32_t direction;
        int32_t to;
    };
    for (const Case& c : {Case{first, 0, last}, Case{last, 1, first}, Case{first, 1, static_cast<int32_t>(*std::next(ready.begin()))}}) {
        SCOPED_TRACE(testing::Message() << c.from << " direction " << c.direction);
        run("selectEntity(" + std::to_string(c.from) + ");");
        run("selectNextEntitySequential(" + std::to_string(c.direction) + ");");
        EXPECT_EQ(ui().selectedEntity(), c.to);
    }
}

// The opponent's turn begins with nothing selected and the end-turn button out of the way.
TEST_F(BattleScreenEdges, TheOpponentsTurnClearsTheSelectionAndHidesTheEndTurnButton)
{
    auto* overlay = windows().getController<wincontrollers::MapOverlayController>("map-overlay");
    ASSERT_NE(overlay, nullptr);
    ax::Node* endTurn = menuui::findChildByName(overlay->getRootNode(), "endTurnButton");
    ASSERT_NE(endTurn, nullptr);
    const float shownX = endTurn->getPositionX();
    run("selectEntity(" + std::to_string(kBritishLine) + ");");
    std::shared_ptr<orders::Order> endTurnOrder;
    for (const auto& entry : ui().possibleOrders()->getOrders()) {
        if (entry->order->getType() == orders::OrderType::EndTurn)
            endTurnOrder = entry->order;
    }
    ASSERT_NE(endTurnOrder, nullptr);
    ui().possibleOrders()->issueOrder(endTurnOrder, {});
    ASSERT_TRUE(runUntil([&] { return turn().phasingSide != game().players().getLocalPlayer(); }));
    EXPECT_EQ(ui().selectedEntity(), -1);
    EXPECT_LT(endTurn->getPositionX(), shownX) << "moved off the screen";
}

// A long press on an own unit selects it, and starts choosing its facing only when it may still
// change its facing: a unit that has fired is selected all the same.
TEST_F(BattleScreenEdges, ALongPressOnAUnitThatCannotTurnSelectsIt)
{
    game().config().setBool("combat-analysis-enabled", false);
    const int32_t target = emptyHexAhead(kBritishLine, 2);
    place(kFrenchLine, target);
    run("selectEntity(" + std::to_string(kBritishLine) + ");");
    const int done = completed;
    tapHex(target);
    ASSERT_TRUE(runUntil([&] { return completed > done && started == completed; })) << "the line fired";
    struct Case {
        uint32_t pressed;
        int32_t selected;
    };
    // The selected unit stands far from both, clear of its own facing controls.
    for (const Case& c :
        {Case{kBritishLine, static_cast<int32_t>(kBritishLine)}, Case{kGuards, static_cast<int32_t>(kGuards)}}) {
        SCOPED_TRACE(c.pressed);
        run("selectEntity(" + std::to_string(kFarLine) + ");");
        ui().taps().mapTouched(hexPoint(hexOf(c.pressed)), gameui::TouchMotion::Stayed, gameui::TouchSource::Finger,
            0.6f);
        EXPECT_EQ(ui().selectedEntity(), c.selected);
        run("cancel();");
    }
}

// Smoke is offered only while the attack-hex button is armed. The British foot artillery is given
// smoke rounds for its gun.
TEST_F(BattleScreenEdges, SmokeIsOfferedOnlyInAttackHexMode)
{
    const auto* guns = game().entities().getComponent<components::RangedWeaponComponent>(kFootArtillery);
    ASSERT_NE(guns, nullptr);
    if (game().entities().getComponent<components::InventoryComponent>(kFootArtillery) == nullptr)
        game().entities().addComponent(std::make_unique<components::InventoryComponent>(), kFootArtillery);
    game().entities().getComponent<components::InventoryComponent>(kFootArtillery)->a[guns->links.front().weapon->name +
        orders::AttackHexOrder::kSmokeSuffix] = 2;
    run("selectEntity(" + std::to_string(kFootArtillery) + ");");
    size_t smokeOffered = 0;
    for (const auto& entry : ui().possibleOrders()->getOrders()) {
        if (entry->order->getType() == orders::OrderType::AttackHex)
            smokeOffered += static_cast<const orders::AttackHexOrder&>(*entry->order).isSmoke() ? 1 : 0;
    }
    ASSERT_GT(smokeOffered, 0u) << "the gun may fire smoke";
    const auto smokeShown = [&] {
        size_t n = 0;
        for (const auto& [hex, entry] : ui().hexOrders()) {
            if (entry->order->getType() == orders::OrderType::AttackHex)
                n += static_cast<const orders::AttackHexOrder&>(*entry->order).isSmoke() ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(smokeShown(), 0u);
    run("toggleAttackHex();");
    EXPECT_EQ(smokeShown(), smokeOffered) << "armed: every attack-hex order, smoke included";
    run("toggleAttackHex();");
    EXPECT_EQ(smokeShown(), 0u);
}

// Without "autoSelectRangedWeapon" (the sample mod) only the chosen weapon's targets are offered;
// "selectWeapon" keeps the new choice and offers its targets. The British battery is lent the
// French horse artillery's longer-ranged howitzer (both deployed, the formation both weapons serve);
// the French stand six hexes off, out of the cannon's range.
TEST_F(BattleScreenEdges, SwitchingTheWeaponOffersTheNewWeaponsTargets)
{
    const staticmodel::RangedWeaponSpec* howitzer = lendWeapon(kFootArtillery, kHorseArtillery);
    const int32_t far = emptyHexAhead(kFootArtillery, 6);
    place(kFrenchLine, far);
    run("selectEntity(" + std::to_string(kFootArtillery) + ");");
    const int32_t cannonIndex = ui().weaponButtons()->selectedIndex();
    const int32_t howitzerIndex = ui().weaponButtons()->indexOf(kFootArtillery, howitzer);
    ASSERT_GE(howitzerIndex, 0);
    ASSERT_NE(howitzerIndex, cannonIndex) << "the cannon chosen first";
    EXPECT_FALSE(rangedAttackAt(far));
    struct Case {
        int32_t index;
        bool offered;
    };
    for (const Case& c : {Case{howitzerIndex, true}, Case{cannonIndex, false}}) {
        SCOPED_TRACE(c.index);
        run("selectWeapon(" + std::to_string(c.index) + ");");
        EXPECT_EQ(ui().weaponButtons()->selectedIndex(), c.index) << "the choice kept by the new selection";
        EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(kFootArtillery));
        EXPECT_EQ(rangedAttackAt(far), c.offered);
    }
}

// With "autoSelectRangedWeapon" every weapon's targets are offered whichever is chosen, each target
// once: by the attack of greater effect, the first of equal ones.
class BattleScreenAutoWeapon : public BattleScreenEdges {
protected:
    void SetUp() override
    {
        const bool changed =
            useSampleModWith("\"actionPoints\": true", "\"actionPoints\": true, \"autoSelectRangedWeapon\": true");
        BattleScreenEdges::SetUp();
        ASSERT_TRUE(changed);
        ASSERT_TRUE(game().mod().autoSelectRangedWeapon());
    }
};

TEST_F(BattleScreenAutoWeapon, EveryWeaponsTargetsAreOfferedWhicheverIsChosen)
{
    lendWeapon(kFootArtillery, kHorseArtillery);
    const int32_t far = emptyHexAhead(kFootArtillery, 6);
    place(kFrenchLine, far);
    run("selectEntity(" + std::to_string(kFootArtillery) + ");");
    EXPECT_TRUE(rangedAttackAt(far)) << "the howitzer's target";
}

TEST_F(BattleScreenAutoWeapon, OfTwoEqualAttacksOnOneTargetTheFirstIsOffered)
{
    lendWeapon(kBritishLine, kBritishLine); // a second musket
    const int32_t near = emptyHexAhead(kBritishLine, 2);
    place(kFrenchLine, near);
    run("selectEntity(" + std::to_string(kBritishLine) + ");");
    std::vector<float> effects;
    for (const auto& entry : ui().possibleOrders()->getOrders()) {
        if (entry->order->getType() == orders::OrderType::RangedAttack)
            effects.push_back(static_cast<const orders::PossibleRangedAttack&>(*entry).expectedResult);
    }
    ASSERT_EQ(effects.size(), 2u) << "each musket can fire";
    ASSERT_EQ(effects[0], effects[1]);
    std::vector<int32_t> weaponIndexes;
    const auto [first, last] = ui().hexOrders().equal_range(near);
    for (auto it = first; it != last; ++it) {
        if (it->second->order->getType() == orders::OrderType::RangedAttack)
            weaponIndexes.push_back(static_cast<const orders::RangedAttackOrder&>(*it->second->order).getWeaponIndex());
    }
    EXPECT_EQ(weaponIndexes, (std::vector<int32_t>{0}));
}

// The sample mod without action points: its units then charge.
class BattleScreenCharges : public BattleScreenEdges {
protected:
    void SetUp() override
    {
        const bool changed = useSampleModWith("\"actionPoints\": true", "\"actionPoints\": false");
        BattleScreenEdges::SetUp();
        ASSERT_TRUE(changed) << "the sample mod uses action points";
        ASSERT_FALSE(game().mod().usesActionPoints());
        game().config().setBool("combat-analysis-enabled", false);
    }

    // Ground ahead of the dragoons: a hex two away (`into`) with two empty neighbours three away.
    struct Ground {
        int32_t into = -1;
        int32_t first = -1;
        int32_t second = -1;
    };
    Ground groundAhead()
    {
        const staticmodel::Hex& start = *world().hexAt(hexOf(kDragoons));
        for (int32_t i = 0; i < world().hexCount(); ++i) {
            const staticmodel::Hex* into = world().hexAt(i);
            if (start.distanceTo(*into) != 2 || into->centre().y <= start.centre().y || !emptyHex(into))
                continue;
            std::vector<int32_t> beyond;
            for (int side = 0; side < 6; ++side) {
                const staticmodel::Hex* next = into->neighbour(side);
                if (emptyHex(next) && seen(next) && start.distanceTo(*next) == 3)
                    beyond.push_back(next->index());
            }
            if (beyond.size() >= 2)
                return {i, beyond[0], beyond[1]};
        }
        ADD_FAILURE() << "no open ground ahead of the dragoons";
        return {};
    }
    // The dragoons' charges entered under `hex` against `target`, in the order the map holds them.
    std::vector<std::shared_ptr<orders::Order>> chargesAt(int32_t hex, uint32_t target)
    {
        std::vector<std::shared_ptr<orders::Order>> out;
        const auto [first, last] = ui().hexOrders().equal_range(hex);
        for (auto it = first; it != last; ++it) {
            const std::shared_ptr<orders::Order>& order = it->second->order;
            if (order->getType() == orders::OrderType::Charge &&
                static_cast<const orders::ChargeOrder&>(*order).getTarget() == target &&
                std::find(out.begin(), out.end(), order) == out.end())
                out.push_back(order);
        }
        return out;
    }
    size_t approachLength(const orders::Order& charge)
    {
        std::vector<const staticmodel::Hex*> path;
        orders::ChargeOrder::findChargePath(path, charge.getEntity(),
            static_cast<const orders::ChargeOrder&>(charge).getDestination(), game().entities(), world(), game().mod(),
            game().entityInfo());
        return path.size();
    }
};

TEST_F(BattleScreenCharges, TwoChargesIntoOneHexOfferBothAttackedHexes)
{
    const Ground ground = groundAhead();
    place(kFrenchLine, ground.first);
    place(kSecondFrenchLine, ground.second);
    run("selectEntity(" + std::to_string(kDragoons) + ");");
    size_t intoCharges = 0;
    for (uint32_t target : {kFrenchLine, kSecondFrenchLine}) {
        for (const auto& charge : chargesAt(ground.into, target))
            intoCharges += static_cast<const orders::ChargeOrder&>(*charge).getDestination() == ground.into ? 1 : 0;
    }
    ASSERT_EQ(intoCharges, 2u) << "a charge into the hex at each French line";

    tapHex(ground.into);
    std::set<int32_t> offered;
    for (const auto& [attacked, charge] : ui().chargeChoices())
        offered.insert(attacked);
    EXPECT_EQ(offered, (std::set<int32_t>{ground.first, ground.second}));
    EXPECT_EQ(lastOrderOf(kDragoons), nullptr) << "nothing issued while the choice is on offer";
    EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(kDragoons));

    tapHex(ground.second);
    const std::shared_ptr<orders::Order> issued = lastOrderOf(kDragoons);
    ASSERT_NE(issued, nullptr) << "the next tap on an offered hex charges";
    ASSERT_EQ(issued->getType(), orders::OrderType::Charge);
    EXPECT_EQ(static_cast<const orders::ChargeOrder&>(*issued).getTarget(), kSecondFrenchLine);
    EXPECT_TRUE(ui().chargeChoices().empty());
}

TEST_F(BattleScreenCharges, TappingAnEnemyChargesByTheShortestApproach)
{
    const Ground ground = groundAhead();
    place(kFrenchLine, ground.first);
    run("selectEntity(" + std::to_string(kDragoons) + ");");
    const std::vector<std::shared_ptr<orders::Order>> charges = chargesAt(ground.first, kFrenchLine);
    ASSERT_GE(charges.size(), 2u) << "the French line can be charged from several hexes";
    std::shared_ptr<orders::Order> shortest;
    size_t best = SIZE_MAX;
    for (const auto& charge : charges) {
        const size_t length = approachLength(*charge);
        if (length < best) {
            best = length;
            shortest = charge;
        }
    }

    tapHex(ground.first);
    const std::shared_ptr<orders::Order> issued = lastOrderOf(kDragoons);
    ASSERT_NE(issued, nullptr);
    EXPECT_TRUE(issued->equals(*shortest)) << "the first of the shortest approaches: " << shortest->describe()
                                           << ", issued " << issued->describe();
}

} // namespace battlescreen::edges
