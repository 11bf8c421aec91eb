// The battle screen's commands over a small store, run as scripts run them: the real selection,
// order preview, camera, facing view, deployment list, notification strip, event log and battle log
// show what each command did; what cannot be built small (the battle's turn and orders, the bound
// HUD, the map's display, the windows) is a fake recording what it is told. A command's outcome is
// what it did and showed, each as often as it did, in no particular order; an order is checked only
// where it is what the test is about.
#include "gameui/BattleCommands.h"

#include "game/gameui/QueriesFixture.h"
#include "game/gameui/hud/HudFixture.h"
#include "game/gameui/input/InputFakes.h"
#include "game/gameui/selection/SelectionFakes.h"
#include "components/Blueprint.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CameraComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "gameui/common/BattlePorts.h"
#include "gameui/BattleScope.h"
#include "gameui/combat/CombatOutcomeTexts.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/common/NotificationView.h"
#include "gameui/panels/WeaponButtons.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/overlays/FacingView.h"
#include "gameui/panels/DeploymentView.h"
#include "net/Client.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/RallyOrder.h"
#include "orders/SideOrders.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "staticmodel/WeaponSpec.h"
#include "support/Gunzip.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/Text.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <functional>
#include <optional>
#include <set>

namespace battle_commands_test {

using gameui::SelectMode;
using gameui_test::Calls;
// What a command did and what shows after it, each as often as it was, in no particular order.
using Done = std::multiset<std::string>;
using gameui_test::keysOf;
using gameui_test::moveOf;
using gameui_test::shotOf;

constexpr uint32_t kOwnSide = 1;
constexpr uint32_t kEnemySide = 2;
constexpr int32_t kUnit = 1;
constexpr uint32_t kEnemy = 30;
constexpr uint32_t kOffMapUnit = 50;
constexpr uint32_t kWaiting = 60;
constexpr uint32_t kTurnCounter = 90;
constexpr uint32_t kOwnCamera = 100;
constexpr uint32_t kEnemyCamera = 101;
// Where the cameras stand until one is brought to a unit: no unit's place.
constexpr float kCameraStart = -1000.0f;

// What cannot be built small, recording what it is told: the battle's turn and orders
// (`BattleScope`), the map's arrows and the preview drawn, the bound HUD with the preview's pane, and
// the windows.
struct Ports final : gameui_test::TurnStateStubs, gameui_test::MapDrawingStubs, gameui_test::TurnHudStubs {
    explicit Ports(Calls& calls) : TurnStateStubs(calls), TurnHudStubs(calls), calls(calls)
    {
        local.sideIndex = kOwnSide;
        windows.showMainMenu.listen([&calls](bool battleOver, bool networkGame) {
            calls.push_back(std::string("main menu") + (battleOver ? ", over" : "") + (networkGame ? ", network" : ""));
        });
        windows.closeResignWindows.listen([&calls] { calls.push_back("close resign windows"); });
        windows.showWindow.listen([&calls](const std::string& name) { calls.push_back("unexpected window " + name); });
        windows.closeWindow.listen([&calls](const std::string& name) { calls.push_back("unexpected close " + name); });
        windows.setControlText.listen(
            [&calls](const std::string&, const std::string&, const std::string&) { calls.push_back("unexpected text"); });
        windows.showUnitInfo.listen([&calls](uint32_t) { calls.push_back("unexpected unit info"); });
        windows.offerObjectivesContinue.listen([&calls] { calls.push_back("unexpected objectives"); });
        windows.showForces.listen([&calls](uint32_t side, gameui::ForcesShown forces) {
            calls.push_back("forces of " + std::to_string(side) +
                            (forces == gameui::ForcesShown::Friendly ? " friendly" : " enemy"));
        });
    }

    // ---- The turn and the local player's orders ----
    const components::TurnCounterComponent* turnCounter() const override { return hasTurn ? turn : nullptr; }
    gameui::HudOrders* localOrders() const override { return orders ? &local : nullptr; }
    std::set<uint32_t> readyUnits(orders::PlannedUnits planned) const override
    {
        // The commands offer the units with a plan too.
        return planned == orders::PlannedUnits::Include ? ready : std::set<uint32_t>{};
    }

    // ---- The map's arrows ----
    void showPath(const std::vector<const staticmodel::Hex*>&, const std::set<int32_t>&) override
    {
        calls.push_back("unexpected path");
    }
    void hideArrows() override { calls.push_back("hide arrows"); }
    void showHexOrders(const gameui::HexOrderMap& hexOrders, const std::set<int32_t>&) override
    {
        calls.push_back("draw " + keysOf(hexOrders));
    }
    void showOutlines(const std::set<int32_t>& hexes) override
    {
        calls.push_back(hexes.empty() ? "hide outlines" : "unexpected outline");
    }

    // ---- The bound HUD ----
    void refreshSidePanels() override { calls.push_back("unexpected side panels"); }
    void refreshScenarioInfo() override { calls.push_back("unexpected scenario info"); }
    bool hasEndTurnButton() const override { return false; }
    void continueEndTurn() override { calls.push_back("unexpected end turn"); }
    int32_t nextOffMapUnit(int32_t) const override { return static_cast<int32_t>(kOffMapUnit); }
    bool toggleLeaderMerge() override { return bound("leader merge"); }
    bool selectNextLeader() override { return bound("next leader"); }
    bool toggleLoadMode() override { return bound("load mode"); }
    void joinUnit(int32_t index) override { calls.push_back("join " + std::to_string(index)); }
    void setRallyPressed(bool pressed) override { calls.push_back(pressed ? "rally pressed" : "rally released"); }
    void selectUnitTab(uint32_t tab) override { calls.push_back("tab " + std::to_string(tab)); }
    gameui::WeaponButtons* weaponButtons() const override { return weapons; }
    bool showFullWeapons(bool shown) override
    {
        return bound(shown ? "full weapons shown" : "full weapons hidden");
    }
    void deploymentEnded() override { calls.push_back("deployment ended"); }
    // The preview's pane, which takes every order.
    bool hasPane() const override { return true; }
    std::shared_ptr<orders::Order> paneOrder() const override { return previewed; }
    bool showInPane(const std::shared_ptr<orders::Order>& order) override
    {
        calls.push_back("preview");
        previewed = order;
        return true;
    }
    void hidePane() override
    {
        calls.push_back("hide pane");
        previewed = nullptr;
    }
    void fitCamera() override {}

    // A HUD part the layout may lack: recorded, and true, only when bound.
    bool bound(const std::string& call)
    {
        if (hudBound)
            calls.push_back(call);
        return hudBound;
    }

    Calls& calls;
    // What the windows are told.
    gameui::HudWindows windows;
    std::shared_ptr<orders::Order> previewed;
    bool orders = true;
    // The local player's possible orders, which the commands and the deployment list read and issue
    // through.
    mutable gameui_test::FakeOrders local;
    std::set<uint32_t> ready;
    std::vector<std::shared_ptr<orders::Order>>& issued = local.issued;
    bool hasTurn = true;
    // The store's turn counter.
    components::TurnCounterComponent* turn = nullptr;
    bool hudBound = true;
    // The real weapon buttons of the fixture; null: the layout has none.
    gameui::WeaponButtons* weapons = nullptr;
};

// The local player plays the own side; a network game when told.
struct Players final : core::PlayerRoster {
    uint32_t getLocalPlayer() const override { return kOwnSide; }
    bool isNetworkGame() const override { return network; }
    bool network = false;
};

// The battle's store: the own units and the enemies, where the tests place them; unit 7 exists;
// a turn counter of the own side's pregame; a camera for each side. The deployment list is bound
// to a list of its own, the battle log writes into a private folder.
struct Commands : gameui_test::QueriesFixture {
    Commands()
    {
        battle.add<components::AllegianceComponent>(7).side = kOwnSide;
        ports.turn = &battle.add<components::TurnCounterComponent>(kTurnCounter);
        ports.turn->phasingSide = kOwnSide;
        chosen.ports.selected = kUnit;
        for (const auto& [id, side] : {std::pair{kOwnCamera, kOwnSide}, std::pair{kEnemyCamera, kEnemySide}}) {
            battle.add<components::CameraComponent>(id);
            battle.add<components::AllegianceComponent>(id).side = side;
            battle.add<components::PositionComponent>(id).position = {kCameraStart, kCameraStart, 0.0f};
        }
        // Wide enough that no message of the tests wraps.
        strip->retain();
        strip->setIgnoreSize(false);
        strip->setContentSize({400.0f, 40.0f});
        notifications.bindText(strip);
        // The deployment list's controls: the list with its line.
        root->retain();
        ax::ui::ListView* list = ax::ui::ListView::create();
        list->setName("deploymentList");
        root->addChild(list);
        ax::ui::Layout* line = ax::ui::Layout::create();
        line->setName("deploymentLine0");
        line->setContentSize({200.0f, 30.0f});
        for (const char* name : {"name", "quantity", "cost"}) {
            ax::ui::Text* text = ax::ui::Text::create();
            text->setName(name);
            line->addChild(text);
        }
        ax::ui::ImageView* image = ax::ui::ImageView::create();
        image->setName("image");
        line->addChild(image);
        list->addItem(line);
        deployment.bind(list, root);
        deployment.setPossibleOrders(&ports.local);
        weapons.setPossibleOrders(&ports.local);
        ports.weapons = &weapons;
        log.setFilePath(folder.file("game-log.json"));
        log.setup(logEvents);
    }
    ~Commands()
    {
        deployment.unbind();
        root->release();
        strip->release();
    }
    Commands(const Commands&) = delete;
    Commands& operator=(const Commands&) = delete;

    void run(const std::string& script)
    {
        // The selected unit, unit 7 and the next off-map unit are the own side's, and may be
        // selected, wherever a test placed them.
        for (const uint32_t unit : {static_cast<uint32_t>(kUnit), 7u, kOffMapUnit}) {
            if (battle.get<components::SelectableComponent>(unit) == nullptr)
                battle.add<components::SelectableComponent>(unit);
            if (battle.get<components::AllegianceComponent>(unit) == nullptr)
                battle.add<components::AllegianceComponent>(unit).side = kOwnSide;
        }
        std::string error;
        ASSERT_TRUE(manager.runText(script, error)) << script << ": " << error;
    }

    // A unit of the own side of its own kind, off the map, that must deploy before the deployment
    // may end; listed by the deployment list.
    void waitToDeploy()
    {
        placeOffMap(kWaiting, kOwnSide);
        battle.entities.setBlueprint(kWaiting, &waitingKind);
        battle.add<components::DeploymentComponent>(kWaiting).mayDeploy = true;
        battle.positions.markDirty();
    }

    // What the notification strip shows (each line with its whole seconds), what the fakes were
    // told, how the selection last changed (gameui_test::SelectionPorts::lastShown), then
    // what the real parts show: the event log's lines, the battle log's
    // notifications, the UnitViewWeapons events, each side's camera brought to a unit, a unit still
    // being turned, the deployment list open and the deployment's orders issued. Ends the battle log.
    Done told()
    {
        Done out;
        for (const gameui::NotificationView::Entry& entry : notifications.entries())
            out.insert("strip " + entry.line + " for " + std::to_string(static_cast<int>(entry.expiry)));
        out.insert(calls.begin(), calls.end());
        if (const std::string change = chosen.ports.lastShown(); !change.empty())
            out.insert(change);
        for (const std::string& line : eventLog.pending())
            out.insert("event log " + line);
        for (const std::string& line : gameLogNotifications())
            out.insert(line);
        for (const scripting::EventData& event : battle.firedOf(scripting::EventTypeId::UnitViewWeapons))
            out.insert("weapons viewed " + std::to_string(event.unsignedAt(0)));
        for (const uint32_t side : {kOwnSide, kEnemySide}) {
            const uint32_t id = side == kOwnSide ? kOwnCamera : kEnemyCamera;
            const ax::Vec3 at = battle.get<components::PositionComponent>(id)->position;
            if (at.x == kCameraStart && at.y == kCameraStart)
                continue;
            std::string unit = "no unit";
            for (const state::EntityID other : battle.entities.holdersInIdOrder(components::ComponentType::HitPoints))
                if (const auto* p = battle.get<components::PositionComponent>(other); p != nullptr && p->position == at)
                    unit = std::to_string(other);
            out.insert("camera of " + std::to_string(side) + " to " + unit);
        }
        if (facing.isDragging())
            out.insert("a unit still turned");
        if (deployment.isPanelVisible())
            out.insert("deployment list open");
        for (const auto& order : ports.local.issued)
            out.insert(order->getType() == orders::OrderType::EndPhase ? "issue end phase" : "issue another order");
        return out;
    }

    // The battle log's notifications, in order; the log ends.
    Calls gameLogNotifications()
    {
        EXPECT_TRUE(log.logEngineExit());
        rapidjson::Document records;
        records.Parse(vdl::test::gunzip(log.compressedPath()).c_str());
        Calls out;
        if (!records.IsArray()) {
            ADD_FAILURE() << "the battle log cannot be read";
            return out;
        }
        for (const auto& record : records.GetArray()) {
            const std::string type = record.HasMember("eventType") ? record["eventType"].GetString() : "";
            if (type == "NotificationToAllPlayers")
                out.push_back(std::string("game log ") + record["text"].GetString());
            else if (type == "NotificationToPlayer")
                out.push_back("game log to " + std::to_string(record["side"].GetUint()) + " " + record["text"].GetString());
        }
        return out;
    }

    gameui_test::RunningView running{1024.0f, 768.0f};
    Calls calls;
    scripting::QueryManager scriptQueries;
    scripting::ScriptMethodFactory factory{scriptQueries};
    scripting::CommandManager manager{factory};
    Ports ports{calls};
    Players players;
    vdl::test::TempFolder folder;
    // The player's settings; the combat analysis is on unless a test switches it off.
    core::Config settings{folder.path()};
    // The real notification strip, over a text of its own.
    ax::ui::Text* strip = ax::ui::Text::createWithText("", "", 12.0f);
    gameui::NotificationView notifications;
    gameui_test::FakeKeys keys;
    gameui::CameraHandler camera{battle.mod(), battle.entities, players, keys, manager};
    ax::Node* root = ax::Node::create();
    art::Frames frames{*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f};
    gameui::FacingView facing{battle.entities, frames, *root, *root, battle.mod(), manager, battle.combat};
    components::Blueprint waitingKind{"foot", true};
    gameui::DeploymentView deployment{battle.entities, battle.events, battle.positions, "previews", players};
    // The real weapon buttons, without controls of their own: the weapon command chooses on them.
    wincontrollers::TooltipCollection tooltips{root};
    gameui::WeaponButtons weapons{battle.mod(), battle.entities, root, battle.combat, battle.entityInfo, frames,
        tooltips, manager};
    gameui::SpaceRangedAnalysis ranged{battle.entities, battle.entityInfo, battle.combat, battle.positions, battle.mod()};
    gameui::SpaceCloseAnalysis close{battle.entities, battle.entityInfo};
    gameui::EventLogView eventLog{settings, ranged, close, services, battle.events};
    net::Client client;
    scripting::Timer timer{manager};
    scripting::EventManager logEvents;
    replay::GameLog log{replay::GameLog::Context{
        battle.entities, battle.mod(), battle.positions, nullptr, manager, client, battle.blueprints, timer}};
    // The real selection over fakes of its own (what they are told kept apart), previewing through
    // the HUD's pane.
    gameui::OrderPreview preview{ports, ports.requests, queries, ports};
    gameui_test::Screen selectionScreen;
    gameui_test::RealSelection chosen{*this, queries, preview, selectionScreen};
    std::optional<gameui::BattleCommands> commands{std::in_place, manager,
        gameui::BattleCommandParts{.selection = chosen.selection, .preview = preview, .battle = ports, .camera = camera,
            .drawing = ports, .facing = facing, .deployment = deployment, .settings = settings,
            .notifications = notifications, .hud = ports, .requests = ports.requests, .players = players,
            .eventLog = eventLog, .gameLog = log, .events = battle.events, .windows = ports.windows},
        queries};
};

TEST(BattleCommands, EachCommandAsksWhatItNeedsAndNothingOutsideABattle)
{
    using Setup = std::function<void(Commands&)>;
    const Setup none = [](Commands&) {};
    const struct {
        const char* script;
        const char* name;
        Setup setup;
        Done calls;
    } cases[] = {
        {"notify(\"Dawn\");", "kept in both logs", none, {"strip Dawn for 2", "event log Dawn", "game log Dawn"}},
        {"notifyMobile(\"Dawn\");", "kept in the event log", none, {"strip Dawn for 2", "event log Dawn"}},
        {"notifyNoLog(\"Dawn\");", "kept nowhere", none, {"strip Dawn for 2"}},
        {"notifyDesktop(\"Dawn\");", "not on this screen", none, {}},
        {"notifyTimed(\"Dawn\", 3);", "for a while", none, {"strip Dawn for 3", "event log Dawn"}},
        {"notifySide(1, \"Dawn\");", "for the local side", none,
            {"strip Dawn for 2", "event log Dawn", "game log to 1 Dawn"}},
        {"notifySide(2, \"Dawn\");", "for another side, only logged", none, {"game log to 2 Dawn"}},
        {"selectOffMapEntity();", "the next off-map unit", none, {"hide pane", "select 50"}},
        {"selectOffMapEntity();", "no orders", [](Commands& t) { t.ports.orders = false; }, {}},
        {"selectEntity(7);", "a unit", none, {"hide pane", "select 7"}},
        {"selectEntity(700);", "an unknown number", none, {}},
        {"selectEntity(7);", "no orders", [](Commands& t) { t.ports.orders = false; }, {}},
        {"mergeLeader();", "merged", none, {"leader merge", "select 1"}},
        {"mergeLeader();", "no leader buttons", [](Commands& t) { t.ports.hudBound = false; }, {}},
        {"mergeLeader();", "nothing selected", [](Commands& t) { t.chosen.ports.selected = -1; }, {}},
        {"selectLeader();", "the next leader", none, {"next leader", "select 1"}},
        {"loadIntoTransport();", "the load mode", none, {"load mode", "select 1"}},
        {"loadIntoTransport();", "nothing selected", [](Commands& t) { t.chosen.ports.selected = -1; }, {}},
        {"joinUnit(2);", "joined", none, {"join 2"}},
        {"joinUnit(2);", "nothing selected", [](Commands& t) { t.chosen.ports.selected = -1; }, {}},
        {"unitTab(2);", "the artillery tab", none, {"tab 2"}},
        {"unitTab(3);", "no fourth tab", none, {}},
        {"addReinforcement();", "while units wait",
            [](Commands& t) {
                t.ports.turn->deploymentPending = 1;
                t.waitToDeploy();
            },
            {"deployment list open"}},
        {"addReinforcement();", "after the deployment",
            [](Commands& t) {
                t.ports.turn->deploymentPending = 0;
                t.waitToDeploy();
            },
            {}},
        {"addReinforcement();", "no turn counter",
            [](Commands& t) {
                t.battle.entities.removeComponent(kTurnCounter, components::ComponentType::TurnCounter);
                t.ports.hasTurn = false;
            },
            {}},
        {"showFullWeaponsView();", "shown", none, {"full weapons shown", "weapons viewed 1"}},
        {"showFullWeaponsView();", "shown, nothing selected", [](Commands& t) { t.chosen.ports.selected = -1; },
            {"full weapons shown"}},
        {"hideFullWeaponsView();", "hidden", none, {"full weapons hidden"}},
        {"showFullWeaponsView();", "no weapons views", [](Commands& t) { t.ports.hudBound = false; }, {}},
        {"endDeployment();", "ended", [](Commands& t) { t.ports.local.add<orders::EndPhaseOrder>(kTurnCounter); },
            {"hide pane", "deployment ended", "select -1", "issue end phase"}},
        {"endDeployment();", "a unit must still deploy",
            [](Commands& t) {
                t.ports.local.add<orders::EndPhaseOrder>(kTurnCounter);
                t.waitToDeploy();
                t.deployment.rebuildList();
            },
            {}},
        {"showFriendlyForces();", "the orders' side", none, {"forces of 1 friendly"}},
        {"showEnemyForces();", "without orders, the local player's", [](Commands& t) { t.ports.orders = false; },
            {"forces of 1 enemy"}},
        {"showMainMenu();", "the menu", none, {"main menu"}},
        {"showMainMenu();", "a finished battle",
            [](Commands& t) { t.ports.turn->stage = components::TurnCounterStage::Over; }, {"main menu, over"}},
        {"showMainMenu();", "in a network game", [](Commands& t) { t.players.network = true; },
            {"main menu, network"}},
        {"showMainMenu();", "no turn counter", [](Commands& t) { t.ports.hasTurn = false; }, {"main menu"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.name);
        Commands t;
        c.setup(t);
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
        bool turning;
        Done calls;
    } cases[] = {
        {"combatConfirm();", "a previewed attack", true, true, true, false,
            {"issue another order", "hide pane", "clear 1"}},
        {"combatConfirm();", "the analysis switched off", false, true, true, false, {}},
        {"combatConfirm();", "nothing previewed", true, false, true, false, {}},
        {"combatConfirm();", "no orders", true, true, false, false, {}},
        {"combatCancel();", "a previewed attack", true, true, true, false, {"hide arrows", "hide pane", "select 1"}},
        {"combatCancel();", "nothing previewed", true, false, true, false, {"hide arrows"}},
        {"combatCancel();", "no orders", true, true, false, false, {"hide arrows", "hide pane"}},
        {"combatCancel();", "a unit being turned stays turned", true, true, true, true,
            {"hide arrows", "hide pane", "select 1", "a unit still turned"}},
        {"cancel();", "a previewed attack", true, true, true, false, {"hide arrows", "hide pane", "select 1"}},
        {"cancel();", "a unit being turned", true, true, true, true, {"select 1"}},
        {"cancel();", "a unit being turned, no orders", true, true, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.name);
        Commands t;
        t.settings.setBool(gameui::kAnalysisSetting, c.analysis);
        t.ports.previewed = c.previewed ? attack : nullptr;
        t.ports.orders = c.orders;
        t.chosen.ports.orders = c.orders;
        if (c.turning)
            t.facing.beginFacingDrag(kUnit);
        t.run(c.script);
        EXPECT_EQ(t.told(), c.calls);
        if (!t.ports.issued.empty())
            EXPECT_EQ(t.ports.issued[0], attack);
    }
}

TEST(BattleCommands, TheNextUnitIsTheNextNearestToAnEnemyAndTheCameraFollowsIt)
{
    // Units 1, 2, 3 and 4 on hexes 5, 3, 2 and 12; enemies on hexes 0 and 29 and one off the
    // hexes; unit 5 off the hexes. Nearest first, ties by hex: 3 (2 from the enemy on 0), 4 (2),
    // 2 (3), 1 (4 from the one on 29). Only the own side's camera moves.
    const struct {
        const char* name;
        int32_t selected;
        bool orders;
        bool map;
        Done calls;
    } cases[] = {
        {"nothing selected: the nearest", -1, true, true, {"hide pane", "select 3", "camera of 1 to 3"}},
        {"after the nearest, the tie on the farther hex", 3, true, true, {"hide pane", "select 4", "camera of 1 to 4"}},
        {"after the farthest, the nearest again", 1, true, true, {"hide pane", "select 3", "camera of 1 to 3"}},
        {"a unit not ready: the nearest", 30, true, true, {"hide pane", "select 3", "camera of 1 to 3"}},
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
        t.chosen.ports.selected = c.selected;
        t.ports.orders = c.orders;
        t.chosen.ports.orders = c.orders;
        if (!c.map)
            t.queries.setWorld(nullptr);
        t.run("selectNextEntity();");
        EXPECT_EQ(t.told(), c.calls);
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
        for (const uint32_t unit : {1u, 2u, 3u, 4u})
            t.place(unit, static_cast<int>(unit) + 6, kOwnSide);
        t.battle.add<components::DeploymentComponent>(2).deployed = false;
        t.battle.add<components::DeploymentComponent>(3).deployed = true;
        t.chosen.ports.selected = c.selected;
        t.run("selectNextEntitySequential(" + std::to_string(c.direction) + ");");
        const std::string picked = std::to_string(c.picked);
        EXPECT_EQ(t.told(), (Done{"hide pane", "select " + picked, "camera of 1 to " + picked}));
    }
}

// A ranged weapon that can hit.
staticmodel::RangedWeaponSpec rangedWeapon(const std::string& name)
{
    staticmodel::RangedWeaponSpec spec;
    spec.name = name;
    spec.hasEffectiveAttack = true;
    return spec;
}

TEST(BattleCommands, ANewWeaponKeepsThePreviewedAttackWhenItStillOffersIt)
{
    const auto previewed = shotOf(kUnit, kEnemy)->order;
    const auto again = shotOf(kUnit, kEnemy);
    const auto other = shotOf(kUnit, 31);
    const staticmodel::RangedWeaponSpec musket = rangedWeapon("musket");
    const staticmodel::RangedWeaponSpec rifle = rangedWeapon("rifle");
    const staticmodel::RangedWeaponSpec cannon = rangedWeapon("cannon");
    staticmodel::WeaponSpec bayonet;
    bayonet.name = "bayonet";
    // Every unit's tree takes close combat: a close weapon is listed.
    vdl::test::TableBehaviours behaviours;
    // The unit's weapons, its third entry the cannon or (with `close`) the bayonet; the buttons
    // list them as the selection of the unit left them. Each choice is written down as the unit is
    // selected again, so the calls show it made first.
    const auto arm = [&](Commands& t, bool close) {
        t.battle.rules.setBehaviourQueries(behaviours);
        auto& slots = t.battle.add<components::RangedWeaponComponent>(kUnit);
        for (const staticmodel::RangedWeaponSpec* spec : {&musket, &rifle, close ? nullptr : &cannon}) {
            if (spec == nullptr)
                continue;
            slots.links.emplace_back();
            slots.links.back().weapon = spec;
        }
        if (close) {
            t.battle.add<components::BehaviourTreeComponent>(kUnit);
            t.battle.add<components::CloseWeaponComponent>(kUnit).weapon = &bayonet;
        }
        t.weapons.refresh(kUnit);
        ASSERT_EQ(t.weapons.entries().size(), 3u);
        t.chosen.ports.selecting = [&t] { t.calls.push_back("weapon " + std::to_string(t.weapons.selectedIndex())); };
    };
    const Done drawn{"preview", "hide arrows", "draw {7}", "hide outlines"};
    const struct {
        const char* name;
        bool analysis;
        bool close;
        orders::PossibleOrderList offered; // the unit's orders as it is selected again
        Done tail;
    } cases[] = {
        {"the same target offered", true, false, {again}, drawn},
        {"only another target offered", true, false, {other, moveOf(kUnit, 3)}, {"hide pane"}},
        {"a close weapon chosen", true, true, {again}, {"hide pane"}},
        {"the analysis switched off", false, false, {again}, {"hide pane"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Commands t;
        // The unit on hex 2, the enemy on hex 7, the other target on hex 8.
        t.place(kUnit, 2, kOwnSide);
        t.place(kEnemy, 7, kEnemySide);
        t.place(31, 8, kEnemySide);
        arm(t, c.close);
        t.settings.setBool(gameui::kAnalysisSetting, c.analysis);
        t.ports.previewed = previewed;
        t.chosen.ports.ordersOf[kUnit] = c.offered;
        t.run("selectWeapon(2);");
        // In order only here: the weapon is chosen before the unit is selected again with it.
        ASSERT_FALSE(t.calls.empty());
        EXPECT_EQ(t.calls.front(), "weapon 2");
        EXPECT_EQ(Done(t.calls.begin() + 1, t.calls.end()), c.tail);
        EXPECT_EQ(t.chosen.ports.lastShown(), "select 1 keeping weapon");
        EXPECT_EQ(t.weapons.selectedRangedWeapon(), c.close ? nullptr : &cannon);
        EXPECT_EQ(t.weapons.selectedCloseWeapon(), c.close ? &bayonet : nullptr);
        EXPECT_EQ(t.ports.previewed, c.tail == drawn ? again->order : nullptr);
    }

    {
        Commands huge;
        huge.placeOffMap(kUnit, kOwnSide);
        arm(huge, false);
        huge.run("selectWeapon(3000000000);");
        ASSERT_FALSE(huge.calls.empty());
        EXPECT_EQ(huge.calls.front(), "weapon 2") << "the index is kept within range: the last weapon, not the first";
    }
    for (const auto setup : {+[](Commands& t) { t.ports.weapons = nullptr; }, +[](Commands& t) { t.chosen.ports.selected = -1; },
             +[](Commands& t) {
                 t.ports.orders = false;
                 t.chosen.ports.orders = false;
             }}) {
        Commands t;
        t.placeOffMap(kUnit, kOwnSide);
        arm(t, false);
        setup(t);
        t.run("selectWeapon(2);");
        EXPECT_EQ(t.calls, Calls{});
        EXPECT_EQ(t.chosen.ports.lastShown(), "");
        EXPECT_EQ(t.weapons.selectedIndex(), 0) << "the choice stays";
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
        Done calls;
        const char* offered = "{3}"; // the hexes the selection offers orders on after, the unit's walk before
    } cases[] = {
        {"rallyUnit();", "rallies on their units' hexes", {rally(1), walk, rally(2), rally(5)}, true,
            {"rally pressed"}, "{2,10}"},
        {"rallyUnit();", "none to rally", {walk}, true, {"rally released"}, "{}"},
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
        t.ports.local.list = c.possible;
        if (!c.phasing)
            t.ports.turn->phasingSide = kEnemySide;
        t.place(1, 2, kOwnSide);
        t.place(2, 10, kOwnSide);
        t.placeOffMap(5, kOwnSide);
        t.chosen.selection.offers().offer({{3, walk}}, {});
        t.run(c.script);
        Done done(t.calls.begin(), t.calls.end());
        for (size_t i = 0; i < t.ports.issued.size(); ++i)
            done.insert("issue");
        EXPECT_EQ(done, c.calls);
        EXPECT_EQ(keysOf(t.chosen.selection.offers().hexOrders()), c.offered);
        if (c.calls.count("issue") != 0) {
            ASSERT_EQ(t.ports.issued.size(), 1u);
            const orders::OrderType expected = std::string(c.script) == "forceMarch();" ? orders::OrderType::ForceMarchRoll
                                                                                        : orders::OrderType::Resign;
            EXPECT_EQ(t.ports.issued[0]->getType(), expected);
            EXPECT_EQ(t.ports.issued[0]->getEntity(), expected == orders::OrderType::Resign ? 90u : 1u);
        }
    }
}

TEST(BattleCommands, TheCommandsGoWithTheirOwner)
{
    Commands t;
    t.run("showMainMenu();");
    t.commands.reset();
    vdl::test::LogCapture log;
    std::string error;
    t.manager.runText("showMainMenu();", error);
    EXPECT_TRUE(log.has("warning: Unhandled command: showMainMenu"));
    EXPECT_EQ(t.calls, Calls{"main menu"});
    // What else registered on the manager stays.
    EXPECT_TRUE(t.manager.runText("faceSnapping(60);", error)) << error;
}

} // namespace battle_commands_test
