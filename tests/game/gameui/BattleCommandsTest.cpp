// The battle screen's commands through fake ports over a small store, run as scripts run them: what
// each asks of the selection, the orders, the battle, the HUD, the session and the windows, in order.
#include "gameui/BattleCommands.h"

#include "gameui/combat/PreviewPorts.h"
#include "gameui/hud/HudPorts.h"
#include "gameui/input/MapTapRoles.h"
#include "gameui/hud/NotificationView.h"
#include "orders/PossibleOrders.h"

#include "components/TurnCounterComponent.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/RallyOrder.h"
#include "orders/SideOrders.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "game/gameui/PortStubs.h"
#include "game/gameui/QueriesFixture.h"
#include "game/gameui/input/InputFakes.h"
#include "game/gameui/input/SelectionFakes.h"
#include "support/LogCapture.h"
#include "ui/Text.h"

#include "core/Config.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <map>

namespace battle_commands_test {

using gameui::SelectMode;
using gameui_test::Calls;
using gameui_test::keysOf;
using gameui_test::moveOf;
using gameui_test::shotOf;

constexpr uint32_t kOwnSide = 1;
constexpr uint32_t kEnemySide = 2;
constexpr uint32_t kLocalPlayer = 1;
constexpr int32_t kUnit = 1;
constexpr uint32_t kEnemy = 30;
constexpr uint32_t kOffMapUnit = 50;

// Every role the commands ask, recording what they are told; one fake stands for all their owners.
struct Ports final : gameui::SelectionControl,
                     gameui::SelectionPreviewPort,
                     gameui_test::TapBattleStubs,
                     gameui::LocalOrdersPort,
                     gameui::UnitCameraPort,
                     gameui::PreviewDrawingPort,
                     gameui::FacingDragPort,
                     gameui::DeploymentPort,
                     gameui::UnitActionButtonsPort,
                     gameui::UnitPanelPort,
                     gameui::DeploymentHudPort,
                     gameui::SessionPort,
                     gameui::EventLogPort,
                     gameui::GameRecordPort,
                     gameui::HudWindows {
    explicit Ports(Calls& calls) : calls(calls)
    {
        // Wide enough that no message of the tests wraps.
        strip->retain();
        strip->setIgnoreSize(false);
        strip->setContentSize({400.0f, 40.0f});
        notifications.bindText(strip);
    }
    ~Ports() { strip->release(); }
    Ports(const Ports&) = delete;
    Ports& operator=(const Ports&) = delete;

    gameui::CommandRoles roles()
    {
        return {.selection = *this, .preview = *this, .turn = *this, .orders = *this, .issuer = *this, .camera = *this,
            .drawing = *this, .facing = *this, .deployment = *this, .settings = settings, .notifications = notifications,
            .buttons = *this, .panels = *this, .deploymentHud = *this, .session = *this,
            .eventLog = *this, .record = *this, .windows = *this};
    }

    // ---- The selection ----
    int32_t selectedEntity() const override { return selected; }
    void selectEntity(int32_t entity, SelectMode mode) override
    {
        calls.push_back("select " + std::to_string(entity) + gameui_test::modeName(mode));
    }
    void clearSelection(int32_t leftOut) override { calls.push_back("clear " + std::to_string(leftOut)); }
    void clearPreviews() override { calls.push_back("clear previews"); }
    void highlightReadyUnits(int32_t) override { calls.push_back("unexpected highlight"); }
    void refreshObserverLabel() override { calls.push_back("unexpected observer label"); }
    void withdrawOffers() override { calls.push_back("unexpected withdraw"); }
    void dropOffers() override { calls.push_back("unexpected drop"); }
    int32_t selectedPhasingUnit() const override { return phasing ? selected : -1; }
    std::shared_ptr<orders::Order> previewedOrder() const override { return previewed; }
    bool previewOrder(const std::shared_ptr<orders::Order>& order) override
    {
        calls.push_back("preview");
        previewed = order;
        return true;
    }
    const gameui::HexOrderMap& offeredHexOrders() const override { return offered; }
    void offerHexOrders(gameui::HexOrderMap hexOrders) override { calls.push_back("offer " + keysOf(hexOrders)); }

    // ---- The turn and the local player's orders ----
    const components::TurnCounterComponent* turnCounter() const override { return hasTurn ? &turn : nullptr; }
    void beginTurn() override { calls.push_back("unexpected turn"); }
    bool hasLocalPlayer() const override { return orders; }
    uint32_t localSide() const override { return kOwnSide; }
    std::set<uint32_t> readyUnits(orders::PlannedUnits planned) const override
    {
        // The commands offer the units with a plan too.
        return planned == orders::PlannedUnits::Include ? ready : std::set<uint32_t>{};
    }
    void updateOrders() override { calls.push_back("unexpected update"); }
    const orders::PossibleOrderList& localOrders() const override { return possible; }
    bool mapReady() const override { return true; }
    bool pregame() const override { return false; }
    void issue(const std::shared_ptr<orders::Order>& order) override
    {
        calls.push_back("issue");
        issued.push_back(order);
    }

    // ---- The camera, the map and the views ----
    void showUnit(uint32_t side, uint32_t unit) override
    {
        calls.push_back("camera of " + std::to_string(side) + " to " + std::to_string(unit));
    }
    void drawPath(const std::vector<const staticmodel::Hex*>&, int32_t) override { calls.push_back("unexpected path"); }
    void hideArrows() override { calls.push_back("hide arrows"); }
    void drawHexOrders(const gameui::HexOrderMap&) override { calls.push_back("unexpected hex orders"); }
    void hideOutlines() override { calls.push_back("unexpected outlines"); }
    bool isDragging() const override { return facing; }
    void stopDragging() override { calls.push_back("stop facing"); }
    void toggleReinforcements() override { calls.push_back("reinforcements"); }
    bool canEndDeployment() const override { return deploymentDone; }
    void endDeployment() override { calls.push_back("end deployment"); }

    // ---- The HUD ----
    int32_t nextOffMapUnit(int32_t) const override { return static_cast<int32_t>(kOffMapUnit); }
    bool toggleLeaderMerge() override { return bound("leader merge"); }
    bool selectNextLeader() override { return bound("next leader"); }
    bool toggleLoadMode() override { return bound("load mode"); }
    void joinUnit(int32_t index) override { calls.push_back("join " + std::to_string(index)); }
    void setRallyPressed(bool pressed) override { calls.push_back(pressed ? "rally pressed" : "rally released"); }
    void selectUnitTab(uint32_t tab) override { calls.push_back("tab " + std::to_string(tab)); }
    bool hasWeaponButtons() const override { return buttons; }
    void chooseWeapon(int32_t index) override { calls.push_back("weapon " + std::to_string(index)); }
    bool rangedWeaponChosen() const override { return rangedChosen; }
    bool showFullWeapons(bool shown) override
    {
        return bound(shown ? "full weapons shown" : "full weapons hidden");
    }
    void deploymentEnded() override { calls.push_back("deployment ended"); }

    // ---- The session, the logs and the windows ----
    uint32_t localPlayer() const override { return kLocalPlayer; }
    bool isNetworkGame() const override { return network; }
    bool replaying() const override { return false; }
    int32_t stepCount() const override { return 0; }
    bool launchedForChallenge() const override { return false; }
    void addText(const std::string& text) override { calls.push_back("event log " + text); }
    void logNotification(const std::string& text) override { calls.push_back("game log " + text); }
    void logNotificationTo(uint32_t side, const std::string& text) override
    {
        calls.push_back("game log to " + std::to_string(side) + " " + text);
    }
    void announceWeaponsViewed(uint32_t unit) override { calls.push_back("weapons viewed " + std::to_string(unit)); }
    void showMainMenu(bool battleOver, bool networkGame) override
    {
        calls.push_back(std::string("main menu") + (battleOver ? ", over" : "") + (networkGame ? ", network" : ""));
    }
    void closeResignWindows() override { calls.push_back("close resign windows"); }
    void showWindow(const std::string& name) override { calls.push_back("unexpected window " + name); }
    void closeWindow(const std::string& name) override { calls.push_back("unexpected close " + name); }
    void setControlText(const std::string&, const std::string&, const std::string&) override
    {
        calls.push_back("unexpected text");
    }
    void showUnitInfo(uint32_t) override { calls.push_back("unexpected unit info"); }
    void offerObjectivesContinue() override { calls.push_back("unexpected objectives"); }
    void showForces(uint32_t side, gameui::ForcesShown forces) override
    {
        calls.push_back("forces of " + std::to_string(side) +
            (forces == gameui::ForcesShown::Friendly ? " friendly" : " enemy"));
    }

    // A HUD part the layout may lack: recorded, and true, only when bound.
    bool bound(const std::string& call)
    {
        if (hudBound)
            calls.push_back(call);
        return hudBound;
    }

    Calls& calls;
    int32_t selected = kUnit;
    bool phasing = true;
    std::shared_ptr<orders::Order> previewed;
    gameui::HexOrderMap offered;
    bool orders = true;
    orders::PossibleOrderList possible;
    std::set<uint32_t> ready;
    std::vector<std::shared_ptr<orders::Order>> issued;
    bool hasTurn = true;
    components::TurnCounterComponent turn;
    bool facing = false;
    bool deploymentDone = true;
    vdl::test::TempFolder folder;
    // The player's settings; the combat analysis is on unless a test switches it off.
    core::Config settings{folder.path()};
    bool hudBound = true;
    bool buttons = true;
    bool rangedChosen = true;
    bool network = false;
    // The real notification strip, over a text of its own.
    ax::ui::Text* strip = ax::ui::Text::createWithText("", "", 12.0f);
    gameui::NotificationView notifications;
};

// The battle's store: the own units and the enemies, where the tests place them; unit 7 exists.
struct Commands : gameui_test::QueriesFixture {
    Commands() { battle.add<components::AllegianceComponent>(7).side = kOwnSide; }

    void run(const std::string& script)
    {
        std::string error;
        ASSERT_TRUE(manager.runText(script, error)) << script << ": " << error;
    }

    // What the notification strip shows (each line with its whole seconds), then what the others
    // were told, in order.
    Calls told() const
    {
        Calls out;
        for (const gameui::NotificationView::Entry& entry : ports.notifications.entries())
            out.push_back("strip " + entry.line + " for " + std::to_string(static_cast<int>(entry.expiry)));
        out.insert(out.end(), calls.begin(), calls.end());
        return out;
    }

    gameui_test::RunningView running{1024.0f, 768.0f};
    Calls calls;
    scripting::QueryManager scriptQueries;
    scripting::ScriptMethodFactory factory{scriptQueries};
    scripting::CommandManager manager{factory};
    Ports ports{calls};
    gameui::BattleCommands commands{manager, ports.roles(), queries};
};

TEST(BattleCommands, EachCommandAsksWhatItNeedsAndNothingOutsideABattle)
{
    using Setup = std::function<void(Ports&)>;
    const Setup none = [](Ports&) {};
    const struct {
        const char* script;
        const char* name;
        Setup setup;
        Calls calls;
    } cases[] = {
        {"notify(\"Dawn\");", "kept in both logs", none, {"strip Dawn for 2", "event log Dawn", "game log Dawn"}},
        {"notifyMobile(\"Dawn\");", "kept in the event log", none, {"strip Dawn for 2", "event log Dawn"}},
        {"notifyNoLog(\"Dawn\");", "kept nowhere", none, {"strip Dawn for 2"}},
        {"notifyDesktop(\"Dawn\");", "not on this screen", none, {}},
        {"notifyTimed(\"Dawn\", 3);", "for a while", none, {"strip Dawn for 3", "event log Dawn"}},
        {"notifySide(1, \"Dawn\");", "for the local side", none,
            {"strip Dawn for 2", "event log Dawn", "game log to 1 Dawn"}},
        {"notifySide(2, \"Dawn\");", "for another side, only logged", none, {"game log to 2 Dawn"}},
        {"selectOffMapEntity();", "the next off-map unit", none, {"select 50"}},
        {"selectOffMapEntity();", "no orders", [](Ports& p) { p.orders = false; }, {}},
        {"selectEntity(7);", "a unit", none, {"select 7"}},
        {"selectEntity(700);", "an unknown number", none, {}},
        {"selectEntity(7);", "no orders", [](Ports& p) { p.orders = false; }, {}},
        {"mergeLeader();", "merged", none, {"leader merge", "select 1"}},
        {"mergeLeader();", "no leader buttons", [](Ports& p) { p.hudBound = false; }, {}},
        {"mergeLeader();", "nothing selected", [](Ports& p) { p.selected = -1; }, {}},
        {"selectLeader();", "the next leader", none, {"next leader", "select 1"}},
        {"loadIntoTransport();", "the load mode", none, {"load mode", "select 1"}},
        {"loadIntoTransport();", "nothing selected", [](Ports& p) { p.selected = -1; }, {}},
        {"joinUnit(2);", "joined", none, {"join 2"}},
        {"joinUnit(2);", "nothing selected", [](Ports& p) { p.selected = -1; }, {}},
        {"unitTab(2);", "the artillery tab", none, {"tab 2"}},
        {"unitTab(3);", "no fourth tab", none, {}},
        {"addReinforcement();", "while deploying", [](Ports& p) { p.turn.deploymentPending = 1; },
            {"reinforcements"}},
        {"addReinforcement();", "after the deployment", [](Ports& p) { p.turn.deploymentPending = 0; }, {}},
        {"addReinforcement();", "no turn counter", [](Ports& p) { p.hasTurn = false; }, {}},
        {"showFullWeaponsView();", "shown", none, {"full weapons shown", "weapons viewed 1"}},
        {"showFullWeaponsView();", "shown, nothing selected", [](Ports& p) { p.selected = -1; },
            {"full weapons shown"}},
        {"hideFullWeaponsView();", "hidden", none, {"full weapons hidden"}},
        {"showFullWeaponsView();", "no weapons views", [](Ports& p) { p.hudBound = false; }, {}},
        {"endDeployment();", "ended", none, {"select -1", "end deployment", "deployment ended"}},
        {"endDeployment();", "not yet", [](Ports& p) { p.deploymentDone = false; }, {}},
        {"showFriendlyForces();", "the orders' side", none, {"forces of 1 friendly"}},
        {"showEnemyForces();", "without orders, the local player's", [](Ports& p) { p.orders = false; },
            {"forces of 1 enemy"}},
        {"showMainMenu();", "the menu", none, {"main menu"}},
        {"showMainMenu();", "a finished battle", [](Ports& p) { p.turn.stage = components::TurnCounterStage::Over; },
            {"main menu, over"}},
        {"showMainMenu();", "in a network game", [](Ports& p) { p.network = true; }, {"main menu, network"}},
        {"showMainMenu();", "no turn counter", [](Ports& p) { p.hasTurn = false; }, {"main menu"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.name);
        Commands t;
        c.setup(t.ports);
        t.run(c.script);
        EXPECT_EQ(t.told(), c.calls);
    }
}

TEST(BattleCommands, ConfirmingIssuesThePreviewAndCancellingDropsItOrTheFacingDrag)
{
    const auto attack = shotOf(kUnit, kEnemy)->order;
    const struct {
        const char* script;
        const char* name;
        bool analysis;
        bool previewed;
        bool orders;
        bool facing;
        Calls calls;
    } cases[] = {
        {"combatConfirm();", "a previewed attack", true, true, true, false, {"issue", "clear 1"}},
        {"combatConfirm();", "the analysis switched off", false, true, true, false, {}},
        {"combatConfirm();", "nothing previewed", true, false, true, false, {}},
        {"combatConfirm();", "no orders", true, true, false, false, {}},
        {"combatCancel();", "a previewed attack", true, true, true, false, {"hide arrows", "clear previews", "select 1"}},
        {"combatCancel();", "nothing previewed", true, false, true, false, {"hide arrows"}},
        {"combatCancel();", "no orders", true, true, false, false, {"hide arrows", "clear previews"}},
        {"cancel();", "a previewed attack", true, true, true, false, {"hide arrows", "clear previews", "select 1"}},
        {"cancel();", "a unit being turned", true, true, true, true, {"stop facing", "select 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.name);
        Commands t;
        t.ports.settings.setBool(gameui::kAnalysisSetting, c.analysis);
        t.ports.previewed = c.previewed ? attack : nullptr;
        t.ports.orders = c.orders;
        t.ports.facing = c.facing;
        t.run(c.script);
        EXPECT_EQ(t.calls, c.calls);
        if (!t.ports.issued.empty())
            EXPECT_EQ(t.ports.issued[0], attack);
    }
}

TEST(BattleCommands, TheNextUnitIsTheNextNearestToAnEnemyAndTheCameraFollowsIt)
{
    // Units 1, 2, 3 and 4 on hexes 5, 3, 2 and 12; enemies on hexes 0 and 29 and one off the
    // hexes; unit 5 off the hexes. Nearest first, ties by hex: 3 (2 from the enemy on 0), 4 (2),
    // 2 (3), 1 (4 from the one on 29).
    const struct {
        const char* name;
        int32_t selected;
        bool orders;
        bool map;
        Calls calls;
    } cases[] = {
        {"nothing selected: the nearest", -1, true, true, {"select 3", "camera of 1 to 3"}},
        {"after the nearest, the tie on the farther hex", 3, true, true, {"select 4", "camera of 1 to 4"}},
        {"after the farthest, the nearest again", 1, true, true, {"select 3", "camera of 1 to 3"}},
        {"a unit not ready: the nearest", 30, true, true, {"select 3", "camera of 1 to 3"}},
        {"no orders", -1, false, true, {}},
        {"no map", -1, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Commands t;
        t.ports.ready = {1, 2, 3, 4, 5};
        const std::pair<uint32_t, int> own[] = {{1, 5}, {2, 3}, {3, 2}, {4, 12}};
        for (const auto& [unit, hex] : own)
            t.place(unit, hex, kOwnSide);
        t.place(30, 0, kEnemySide);
        t.place(31, 29, kEnemySide);
        t.placeOffMap(32, kEnemySide);
        t.placeOffMap(5, kOwnSide);
        t.ports.selected = c.selected;
        t.ports.orders = c.orders;
        if (!c.map)
            t.queries.setWorld(nullptr);
        t.run("selectNextEntity();");
        EXPECT_EQ(t.calls, c.calls);
    }
}

TEST(BattleCommands, TheUnitsInTurnSkipThoseStillToDeployAndWrapBothWays)
{
    const struct {
        int32_t selected;
        uint32_t direction;
        int32_t picked;
    } cases[] = {
        {-1, 1, 1}, {1, 1, 3}, {3, 1, 4}, {4, 1, 1}, {1, 0, 4}, {4, 0, 3}, {2, 1, 1}, {2, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + (c.direction != 0 ? " forward" : " back"));
        Commands t;
        t.ports.ready = {1, 2, 3, 4};
        t.battle.add<components::DeploymentComponent>(2).deployed = false;
        t.battle.add<components::DeploymentComponent>(3).deployed = true;
        t.ports.selected = c.selected;
        t.run("selectNextEntitySequential(" + std::to_string(c.direction) + ");");
        const std::string picked = std::to_string(c.picked);
        EXPECT_EQ(t.calls, (Calls{"select " + picked, "camera of 1 to " + picked}));
    }
}

TEST(BattleCommands, ANewWeaponKeepsThePreviewedAttackWhenItStillOffersIt)
{
    const auto previewed = shotOf(kUnit, kEnemy)->order;
    const auto again = shotOf(kUnit, kEnemy);
    const auto other = shotOf(kUnit, 31);
    const struct {
        const char* name;
        bool analysis;
        bool rangedChosen;
        gameui::HexOrderMap offered;
        Calls tail;
    } cases[] = {
        {"the same target offered", true, true, {{7, again}}, {"preview"}},
        {"only another target offered", true, true, {{8, other}, {3, moveOf(kUnit, 3)}}, {"clear previews"}},
        {"a close weapon chosen", true, false, {{7, again}}, {"clear previews"}},
        {"the analysis switched off", false, true, {{7, again}}, {"clear previews"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Commands t;
        t.ports.settings.setBool(gameui::kAnalysisSetting, c.analysis);
        t.ports.previewed = previewed;
        t.ports.rangedChosen = c.rangedChosen;
        t.ports.offered = c.offered;
        t.run("selectWeapon(2);");
        Calls expected{"weapon 2", "select 1 keeping weapon"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(t.calls, expected);
        if (c.tail[0] == "preview")
            EXPECT_EQ(t.ports.previewed, again->order);
    }

    {
        Commands huge;
        huge.run("selectWeapon(3000000000);");
        EXPECT_EQ(huge.calls.front(), "weapon " + std::to_string(INT32_MAX)) << "the index is kept within range";
    }
    for (const auto setup : {+[](Ports& p) { p.buttons = false; }, +[](Ports& p) { p.selected = -1; },
             +[](Ports& p) { p.orders = false; }}) {
        Commands t;
        setup(t.ports);
        t.run("selectWeapon(2);");
        EXPECT_EQ(t.calls, Calls{});
    }
}

TEST(BattleCommands, RallyForceMarchAndResignationTakeTheirOrdersFromThePossibleOnes)
{
    const auto rally = [](uint32_t unit) {
        return std::make_shared<orders::PossibleOrder>(std::make_shared<orders::RallyOrder>(unit, 9));
    };
    const auto march = [](uint32_t unit) {
        return std::make_shared<orders::PossibleOrder>(std::make_shared<orders::ForceMarchRollOrder>(unit));
    };
    const auto resign = std::make_shared<orders::PossibleOrder>(std::make_shared<orders::ResignOrder>(90));
    const auto walk = moveOf(kUnit, 3);
    const struct {
        const char* script;
        const char* name;
        orders::PossibleOrderList possible;
        bool phasing;
        Calls calls;
    } cases[] = {
        {"rallyUnit();", "rallies on their units' hexes", {rally(1), walk, rally(2), rally(5)}, true,
            {"offer {2,10}", "rally pressed"}},
        {"rallyUnit();", "none to rally", {walk}, true, {"offer {}", "rally released"}},
        {"rallyUnit();", "the other side's turn", {rally(1)}, false, {}},
        {"forceMarch();", "the unit's one roll", {march(2), march(1), walk}, true, {"issue"}},
        {"forceMarch();", "no roll for the unit", {march(2), walk}, true, {}},
        {"forceMarch();", "two rolls are no choice", {march(1), march(1)}, true, {}},
        {"forceMarch();", "the other side's turn", {march(1)}, false, {}},
        {"confirmResign();", "resigned", {walk, resign}, true, {"close resign windows", "issue"}},
        {"confirmResign();", "no resignation offered", {walk}, true, {"close resign windows"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.name);
        Commands t;
        t.ports.possible = c.possible;
        t.ports.phasing = c.phasing;
        t.place(1, 2, kOwnSide);
        t.place(2, 10, kOwnSide);
        t.placeOffMap(5, kOwnSide);
        t.run(c.script);
        EXPECT_EQ(t.calls, c.calls);
    }
}

TEST(BattleCommands, TheCommandsGoWithTheirOwner)
{
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager manager{factory};
    Calls calls;
    gameui_test::RunningView running{1024.0f, 768.0f};
    Ports ports{calls};
    gameui_test::QueriesFixture battle;
    {
        gameui::BattleCommands commands{manager, ports.roles(), battle.queries};
        std::string error;
        EXPECT_TRUE(manager.runText("showMainMenu();", error));
    }
    vdl::test::LogCapture log;
    std::string error;
    manager.runText("showMainMenu();", error);
    EXPECT_TRUE(log.has("warning: Unhandled command: showMainMenu"));
    EXPECT_EQ(calls, Calls{"main menu"});
}

} // namespace battle_commands_test
