// The battle's turns through fake ports: what follows an action, the end of a turn and of the game
// and the objectives window, told by what the turns do to the battle and the HUD (each as often as
// it is done; in order only where the order is what a test is about), by what the real selection
// then shows and offers, and by the frames the real timer counts. The
// session is real: a roster of players, the replay system over the battle's store and the launch's
// parameters.
#include "gameui/TurnFlow.h"

#include "components/TurnCounterComponent.h"
#include "core/LaunchParameters.h"
#include "core/PlayerRoster.h"
#include "gameui/common/HudPorts.h"
#include "orders/ActionPointsDisplay.h"
#include "orders/PossibleOrders.h"
#include "gameui/BattleScope.h"
#include "gameui/common/PulseValue.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "staticmodel/WindowNames.h"
#include "systems/ReplaySystem.h"
#include "game/gameui/PortStubs.h"
#include "game/gameui/QueriesFixture.h"
#include "game/gameui/selection/SelectionFakes.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/selection/UnitSelection.h"
#include "support/ReplayStandIns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace turn_flow_test {

using Calls = std::vector<std::string>;
// What was done, each as often as it was, in no particular order.
using Done = std::multiset<std::string>;

constexpr uint32_t kLocalSide = 1;
constexpr uint32_t kOtherSide = 2;
constexpr int32_t kUnit = 5;
// The local side's units that can act, the selected one among them.
const std::set<uint32_t> kReady{static_cast<uint32_t>(kUnit), 6};
constexpr uint32_t kStoreTurnCounter = 900;

// Answers every role the turns ask.
struct Ports final : gameui_test::TurnStateStubs, sound::SoundPlayer, gameui_test::TurnHudStubs,
                     orders::ActionPointsDisplay {
    explicit Ports(Calls& calls) : TurnStateStubs(calls), TurnHudStubs(calls), calls(calls), possible(calls)
    {
        possible.sideIndex = kLocalSide;
        windows.showWindow.listen([&calls](const std::string& name) { calls.push_back("show " + name); });
        windows.closeWindow.listen([&calls](const std::string& name) { calls.push_back("close " + name); });
        windows.offerObjectivesContinue.listen([&calls] { calls.push_back("offer continue"); });
        windows.showMainMenu.listen([&calls](bool, bool) { calls.push_back("unexpected main menu"); });
        windows.closeResignWindows.listen([&calls] { calls.push_back("unexpected resign windows"); });
        windows.showForces.listen([&calls](uint32_t, gameui::ForcesShown) { calls.push_back("unexpected forces"); });
    }

    const components::TurnCounterComponent* turnCounter() const override { return hasTurn ? &turn : nullptr; }
    gameui::HudOrders* localOrders() const override { return local ? &possible : nullptr; }
    std::set<uint32_t> readyUnits(orders::PlannedUnits planned) const override
    {
        // The units with a plan still count as able to act.
        return planned == orders::PlannedUnits::Leave ? ready : std::set<uint32_t>{};
    }
    bool issuePlannedAttacks() override
    {
        // A planned attack leaves its unit unable to act again.
        ready.clear();
        return planned;
    }
    bool continueAttackSequence(uint32_t) override { return sequenceGoesOn; }
    bool keepsSelection(uint32_t, const std::set<uint32_t>& readyBefore) const override
    {
        readyAsked = readyBefore;
        return keeps;
    }
    void logSequenceSummary() override { calls.push_back("sequence summary"); }
    void playSound(const std::string& name) override { calls.push_back("sound " + name); }
    void refresh() override { calls.push_back("refresh action points"); }
    void refreshSidePanels() override { calls.push_back("refresh panels"); }
    void refreshScenarioInfo() override { calls.push_back("refresh scenario"); }
    bool hasEndTurnButton() const override { return endTurn; }
    void continueEndTurn() override { calls.push_back("continue end turn"); }
    void refreshObserverLabel() override { calls.push_back("refresh label"); }
    // The script commands' buttons and panels: the turns ask none of them.
    int32_t nextOffMapUnit(int32_t) const override { return unexpected("next off-map unit"), -1; }
    bool toggleLeaderMerge() override { return unexpected("leader merge"), false; }
    bool selectNextLeader() override { return unexpected("next leader"), false; }
    bool toggleLoadMode() override { return unexpected("load mode"), false; }
    void joinUnit(int32_t) override { unexpected("join"); }
    void setRallyPressed(bool) override { unexpected("rally"); }
    void selectUnitTab(uint32_t) override { unexpected("tab"); }
    gameui::WeaponButtons* weaponButtons() const override { return unexpected("weapon buttons"), nullptr; }
    bool showFullWeapons(bool) override { return unexpected("full weapons"), false; }
    void deploymentEnded() override { unexpected("deployment ended"); }
    void unexpected(const std::string& what) const { calls.push_back("unexpected " + what); }

    Calls& calls;
    // What the windows are told.
    gameui::HudWindows windows;
    components::TurnCounterComponent turn;
    bool hasTurn = true;
    bool local = true;
    std::set<uint32_t> ready = kReady;
    bool planned = false;
    bool sequenceGoesOn = false;
    bool keeps = false;
    mutable std::set<uint32_t> readyAsked;
    bool endTurn = false;
    // The local side's orders: rebuilt, they say so among the turns' other calls; issued, they
    // should not be.
    struct LocalOrders final : gameui_test::FakeOrders {
        explicit LocalOrders(Calls& calls) : calls(calls) {}
        void update() override { calls.push_back("update orders"); }
        void issue(std::shared_ptr<orders::Order>) override { calls.push_back("unexpected issue"); }
        Calls& calls;
    };
    mutable LocalOrders possible;
};

// This device's user plays the local side.
struct Players final : core::PlayerRoster {
    uint32_t getLocalPlayer() const override { return kLocalSide; }
};

// The selected unit stands in the battle's store, with the store's turn counter the replay counts
// the steps of (the turns read theirs through the battle's fake, so a case sets each).
struct Turns : gameui_test::QueriesFixture {
    Turns()
    {
        place(kUnit, 14, kLocalSide);
        battle.add<components::TurnCounterComponent>(kStoreTurnCounter);
        replay.connect({battle.entities, battle.events, replayTimer, commands, service, remoteSteps, nullptr});
        chosen.ports.selected = kUnit;
        chosen.ports.ready = kReady;
        commands.registerCommand("autosave", [this] { calls.push_back("autosave"); }, "", this);
        commands.registerCommand("showWindow", [this](const std::string& name) { calls.push_back("timer shows " + name); },
            "", this);
        pulse.advance(0.25f); // away from where a reset puts it
    }

    bool pulseWasReset() const
    {
        gameui::PulseValue fresh;
        fresh.reset();
        return pulse.phase() == fresh.phase();
    }

    // Frames pass until the objectives window is due; true when it came at exactly that frame.
    bool objectivesShowOnTime()
    {
        for (int32_t frame = 1; frame < gameui::TurnFlow::kObjectivesDelayFrames; ++frame)
            timer.tickFrameTimers();
        const bool early = count("timer shows objectives") != 0;
        timer.tickFrameTimers();
        return !early && count("timer shows objectives") == 1;
    }

    size_t count(const std::string& call) const { return static_cast<size_t>(std::count(calls.begin(), calls.end(), call)); }
    // What the turns did, with the preview's pane hidden ("hide pane") when it was, and what the
    // pane's stubs were asked that they should not have been.
    Done done() const
    {
        Done out(calls.begin(), calls.end());
        if (paneScreen["pane"] == "hidden")
            out.insert("hide pane");
        out.insert(paneScreen.unexpected.begin(), paneScreen.unexpected.end());
        return out;
    }

    // A network game: the other side is a remote player's. The replay plays the remote turns
    // until it finds no step beyond the `steps` taken in, unless told the playback catches up at
    // once.
    void playNetworkGame(int32_t steps, bool caughtUp)
    {
        players.setPlayers({}, {{kOtherSide, "opponent"}}, "game-1");
        battle.get<components::TurnCounterComponent>(kStoreTurnCounter)->stepIndex = steps;
        if (caughtUp)
            replay.netMessages({}, false);
    }
    // The run was launched for a challenge (or, `launched` false, normally).
    void launchForChallenge(bool launched)
    {
        launch.challenge = launched ? "challenge-1" : "";
    }

    Calls calls;
    scripting::QueryManager scriptQueries;
    scripting::ScriptMethodFactory factory{scriptQueries};
    scripting::CommandManager commands{factory};
    scripting::Timer timer{commands};
    // The replay's pacing of its polls runs on a clock of its own, apart from the turns' frames.
    scripting::Timer replayTimer{commands};
    gameui::PulseValue pulse;
    Ports ports{calls};
    // The real selection, over fakes of its own; what its previews' pane shows in `paneScreen`.
    gameui_test::Screen paneScreen;
    gameui_test::RecordingPreview pane{paneScreen};
    gameui::OrderPreview preview{pane, pane.requests, queries, pane};
    gameui_test::Screen selectionScreen;
    gameui_test::RealSelection chosen{*this, queries, preview, selectionScreen};
    Players players;
    vdl::test::NoMultiplayerService service;
    vdl::test::NoWeaponLookup weapons;
    replay::RemoteStepQueue remoteSteps{weapons};
    state::TurnRecords records;
    systems::ReplaySystem replay{records, players, battle.die};
    core::LaunchParameters launch;
    gameui::TurnFlow flow{{commands, timer, queries, players, replay, launch, preview},
        {ports, ports, ports.windows, ports, ports.requests, ports}, chosen.selection, pulse};
};

TEST(TurnFlow, AfterAnActionTheUnitStaysSelectedActsOnOrIsDropped)
{
    const struct {
        const char* name;
        bool local;
        bool planned;
        int32_t selected;
        bool alive;
        bool sequence;
        bool keeps;
        Done done;
        const char* shown; // by the selection
        bool pulseReset;
    } cases[] = {
        {"no local player", false, false, kUnit, true, false, false, {"refresh action points", "refresh panels"}, "", false},
        {"a planned attack fired", true, true, kUnit, true, true, true, {"refresh action points", "refresh panels"}, "",
            false},
        {"nothing selected: the ready units show", true, false, -1, true, false, false,
            {"update orders", "refresh label", "sequence summary", "refresh action points", "refresh panels"}, "", true},
        {"the unit is gone", true, false, kUnit, false, true, true, {"hide pane", "refresh action points", "refresh panels"},
            "clear -1", true},
        {"its attack sequence goes on", true, false, kUnit, true, true, true, {"refresh action points", "refresh panels"},
            "select 5 after action", false},
        {"it has more to do", true, false, kUnit, true, false, true, {"refresh action points", "refresh panels"},
            "select 5", false},
        {"it has nothing left", true, false, kUnit, true, false, false,
            {"hide pane", "refresh action points", "refresh panels"}, "clear -1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Turns t;
        t.ports.local = c.local;
        t.ports.planned = c.planned;
        t.chosen.ports.selected = c.selected;
        if (!c.alive)
            t.battle.entities.destroyEntity(kUnit, 0);
        t.ports.sequenceGoesOn = c.sequence;
        t.ports.keeps = c.keeps;
        t.flow.actionCompleted();
        EXPECT_EQ(t.done(), c.done);
        EXPECT_EQ(t.chosen.ports.lastShown(), c.shown);
        const bool acted = c.local && !c.planned;
        EXPECT_EQ(t.chosen.ports.highlighted, acted ? std::optional(kReady) : std::nullopt)
            << "the units ready to act show whenever the selection goes or shows no orders";
        EXPECT_EQ(t.pulseWasReset(), c.pulseReset);
        EXPECT_EQ(t.timer.pendingFrameTimers(), 0u) << "no end-turn button waits";
    }
}

TEST(TurnFlow, AUnitKeptSelectedIsWeighedAgainstTheUnitsReadyBeforeThePlannedAttacks)
{
    Turns t;
    t.flow.actionCompleted();
    EXPECT_EQ(t.ports.readyAsked, (std::set<uint32_t>{static_cast<uint32_t>(kUnit), 6}));
}

TEST(TurnFlow, TheEndTurnButtonGoesOnOneFrameAfterTheAction)
{
    Turns t;
    t.ports.endTurn = true;
    t.flow.actionCompleted();
    EXPECT_EQ(t.count("continue end turn"), 0u);
    t.timer.tickFrameTimers();
    EXPECT_EQ(t.count("continue end turn"), 1u);
}

TEST(TurnFlow, TheGameEndsWithItsSoundAnAutosaveAloneAndTheObjectivesLater)
{
    const struct {
        const char* name;
        bool hasTurn;
        uint32_t winner;
        bool network;
        bool replayed;
        int32_t stepIndex;
        int32_t steps;
        const char* sound; // null: none
        bool autosave;
        bool objectives;
    } cases[] = {
        {"won alone", true, kLocalSide, false, false, 0, 0, "sound victory", true, true},
        {"lost alone", true, kOtherSide, false, false, 0, 0, "sound defeat", true, true},
        {"no turn counter", false, kLocalSide, false, false, 0, 0, nullptr, true, true},
        {"a remote turn replayed", true, kLocalSide, true, true, 9, 0, "sound victory", false, true},
        {"the ending step taken in", true, kOtherSide, true, false, 4, 4, "sound defeat", false, true},
        // A batch of remote steps played from the queue: the ending step is the third of the
        // batch, long after the batch's first step was taken in.
        {"the third step of a remote batch", true, kOtherSide, true, false, 7, 7, "sound defeat", false, true},
        {"one step behind the count", true, kLocalSide, true, false, 4, 5, "sound victory", false, true},
        {"one step past the count", true, kLocalSide, true, false, 6, 5, "sound victory", false, false},
        {"no step taken in", true, kLocalSide, true, false, 1, 0, "sound victory", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Turns t;
        t.ports.hasTurn = c.hasTurn;
        t.ports.turn.winner = c.winner;
        t.ports.turn.stepIndex = c.stepIndex;
        if (c.network)
            t.playNetworkGame(c.steps, !c.replayed);
        t.chosen.selection.offers().offer({{3, gameui_test::moveOf(kUnit, 3)}}, {});
        t.chosen.selection.offers().setRange({8, 9});
        t.chosen.ports.markers = true;
        t.flow.gameOver();
        EXPECT_TRUE(t.chosen.selection.offers().hexOrders().empty()) << "the orders on offer go";
        EXPECT_TRUE(t.chosen.selection.offers().rangeHexes().empty());
        EXPECT_FALSE(t.chosen.ports.markers) << "with their outcome markers";
        EXPECT_EQ(t.chosen.selection.selectedEntity(), kUnit) << "the selection stays";
        EXPECT_EQ(t.chosen.ports.highlighted, std::optional(kReady));
        Done expected{"refresh scenario"};
        if (c.sound != nullptr)
            expected.insert(c.sound);
        if (c.autosave)
            expected.insert("autosave");
        EXPECT_EQ(t.done(), expected);
        EXPECT_EQ(t.flow.objectivesTimer() != -1, c.objectives);
        if (c.objectives)
            EXPECT_TRUE(t.objectivesShowOnTime());
        else
            EXPECT_EQ(t.timer.pendingFrameTimers(), 0u);
    }
}

TEST(TurnFlow, AsTheTurnEndsThePreviewTheOffersAndTheSelectionGo)
{
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "a local player" : "no local player");
        Turns t;
        t.chosen.ports.orders = local;
        t.pane.shown = gameui_test::shotOf(kUnit, 6)->order;
        t.chosen.selection.offers().offer({{3, gameui_test::moveOf(kUnit, 3)}}, {{6, gameui_test::shotOf(kUnit, 6)}});
        t.chosen.selection.offers().offerCharges({{7, gameui_test::chargeOf(kUnit, 3, 7, 6)->order}});
        t.flow.prepareEndTurn();
        EXPECT_EQ(t.pane.shown, nullptr) << "the previewed order goes, with or without a local player";
        const gameui::SelectionOffers& offers = t.chosen.selection.offers();
        EXPECT_TRUE(offers.hexOrders().empty());
        EXPECT_TRUE(offers.offMapTargets().empty());
        EXPECT_TRUE(offers.chargeChoices().empty());
        EXPECT_EQ(t.chosen.selection.selectedEntity(), -1);
        EXPECT_EQ(t.chosen.ports.lastShown(), "clear -1");
    }
}

TEST(TurnFlow, ATurnEndedElsewhereShowsTheObjectivesOrSendsThePlayerBackToTheLauncher)
{
    const struct {
        const char* name;
        bool over;
        bool local;
        uint32_t phasing;
        bool launcher;
        Done done;
    } cases[] = {
        {"the game is over", true, true, kLocalSide, true, {"show objectives"}},
        {"the local side plays on", false, true, kLocalSide, true, {}},
        {"the other side's turn", false, true, kOtherSide, true, {"show turn-ended-external-launcher"}},
        {"the other side's turn, no launcher", false, true, kOtherSide, false, {}},
        {"no local player", false, false, kLocalSide, true, {"show turn-ended-external-launcher"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Turns t;
        t.flow.gameOver(); // an objectives window already due
        t.calls.clear();
        t.ports.local = c.local;
        t.ports.turn.phasingSide = c.phasing;
        t.launchForChallenge(c.launcher);
        t.flow.turnEndedExternally(c.over);
        EXPECT_EQ(t.done(), c.done);
        EXPECT_EQ(t.flow.objectivesTimer() == -1, c.over) << "the window is not opened twice";
    }
}

TEST(TurnFlow, TheObjectivesOpenAsTheBattleIsBoundUnlessItDeploysOrIsReplayed)
{
    const struct {
        const char* name;
        bool hasTurn;
        int32_t deploymentPending;
        bool replayed;
        bool shown;
    } cases[] = {
        {"a battle in play", true, 0, false, true},
        {"deploying", true, 1, false, false},
        {"a remote turn replayed", true, 0, true, false},
        {"no turn counter", false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Turns t;
        t.flow.gameOver();
        t.calls.clear();
        t.ports.hasTurn = c.hasTurn;
        t.ports.turn.deploymentPending = c.deploymentPending;
        if (c.replayed)
            t.playNetworkGame(0, false);
        t.flow.showObjectivesAtStart();
        // In order: the continue button is offered on the window just shown.
        const Calls shown{"show objectives", "offer continue"};
        EXPECT_EQ(t.calls, c.shown ? shown : Calls{});
        EXPECT_EQ(t.flow.objectivesTimer() == -1, c.shown) << "shown now, not again after the delay";
    }
}

} // namespace turn_flow_test
