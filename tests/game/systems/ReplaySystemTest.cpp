// The replay system's network cycle, with two machines that play one network game through an
// in-process fake service: each machine has its own state, its own replay system and a fake
// dispatcher that carries an order out at once (a Face order sets the unit's hit points to the
// facing, so the state hash follows the orders) and reports the action as the behaviour-tree
// system would: busy for one step, then ActionCompleted.
#include "game/systems/SystemsFixture.h"

#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "core/PlayerRoster.h"
#include "support/LogCapture.h"
#include "orders/FaceOrder.h"
#include "orders/SideOrders.h"
#include "orders/StepDecoding.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "state/CanonicalStateSnapshot.h"
#include "systems/ReplayServices.h"
#include "replay/RemoteStep.h"
#include "systems/ReplaySystem.h"

#include "support/Sides.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace {

using scripting::EventData;
using scripting::EventTypeId;

using vdl::test::kBlue;
using vdl::test::kRed;

// The multiplayer service: every step queued by either player, by step index.
struct FakeService {
    // The map is shared by both machines and sorted by step index. Queueing an index again
    // replaces the step stored there.
    std::map<int32_t, std::vector<uint8_t>> steps;
    int32_t gameStateStepIndex = 0;
    bool oldState = false;
    // Resync answers, given in order; an empty list answers nothing.
    std::deque<std::pair<int32_t, std::string>> resyncAnswers;
    std::vector<int32_t> resyncRequests;
    bool newerVersion = false;
};

// Answers at once: each callback runs before the call that was given it returns. What one client
// queues is therefore there for the next poll of either machine.
class FakeClient final : public systems::MultiplayerClient {
public:
    explicit FakeClient(FakeService& service) : m_service(service) {}

    bool hasActiveChallenge() const override { return challenge; }
    int32_t gameStateStepIndex() const override { return m_service.gameStateStepIndex; }
    bool hasOldGameState() const override { return m_service.oldState; }
    void queueStep(const replay::RemoteStep& step, int32_t stepIndex) override
    {
        // The step is stored in its encoded form, so the machine that fetches it has to decode it
        // as it would a message from the network.
        m_service.steps[stepIndex] = replay::encodeStep(step);
        ++queued;
    }
    bool hasPendingSteps() const override { return false; }
    void checkMessages(int32_t stepIndex, MessagesCallback callback) override
    {
        ++checks;
        std::vector<net::StepMessage> messages;
        // The given index is included: with steps 1 to 3 stored, asking from 2 returns 2 and 3.
        // Nothing filters by player, so a machine can also get back its own steps after a reload.
        for (auto it = m_service.steps.lower_bound(stepIndex); it != m_service.steps.end(); ++it)
            messages.push_back({it->first, it->second});
        // The callback runs even when no step was found, which is how a machine learns that
        // nothing is waiting for it.
        callback(messages, m_service.newerVersion);
    }
    void requestResync(int32_t stepIndex, ResyncCallback callback) override
    {
        m_service.resyncRequests.push_back(stepIndex);
        // With no answer prepared the callback isn't called, and the request stays open until the
        // test answers it itself.
        if (m_service.resyncAnswers.empty())
            return;
        // The answer is copied and taken off the list before the callback runs, because a
        // suggested step makes the replay system call this method again from inside it. That inner
        // call has to find the next answer.
        const auto answer = m_service.resyncAnswers.front();
        m_service.resyncAnswers.pop_front();
        callback(answer.first, answer.second);
    }
    void downloadOldState(DownloadCallback callback) override { callback("old-state.json"); }
    // Kept in a public member so that a test can play the service and refuse steps.
    void setStepRefusalListener(RefusalCallback listener) override { refusalListener = std::move(listener); }

    bool challenge = true;
    RefusalCallback refusalListener;
    int queued = 0;
    int checks = 0;

private:
    // The client doesn't own the service, which must be declared before the machines that use it.
    FakeService& m_service;
};

class Players final : public core::PlayerRoster {
public:
    explicit Players(uint32_t local) : m_local(local) {}
    uint32_t getLocalPlayer() const override { return m_local; }

private:
    uint32_t m_local;
};

class NoWeapons final : public orders::WeaponLookup {
public:
    // The orders used in these tests turn units or end the turn. The queue needs a lookup to be
    // built, but no weapon has to be found.
    const staticmodel::RangedWeaponSpec* findRangedWeapon(const std::string&) override { return nullptr; }
};

// One player's device.
struct Machine : systems::ReplayDispatcher, systems::GameLoader, systems::ReplayPresenter, systems::ReplayStatus {
    // Sets up the same entities and values whichever player is local, so two new machines start
    // with equal state hashes. Loading the scenario comes last, once the system is connected and
    // has its dependencies, because the wait for the first poll starts there.
    Machine(FakeService& service, uint32_t local, bool network = true)
        : players(local), client(service)
    {
        battle.side(kBlue);
        battle.side(kRed);
        auto& counter = battle.turnCounter();
        counter.phasingSide = kBlue;
        counter.stage = components::TurnCounterStage::Playing;
        for (uint32_t id : {10u, 11u, 20u}) {
            // The id doubles as the hex index, which works while ids stay below the 36 hexes of
            // the 6 by 6 map.
            battle.unitAt(id, static_cast<int>(id), id < 20 ? kBlue : kRed);
            battle.add<components::HitPointsComponent>(id).c = 4;
        }
        // An opponent and a game name are what make this a network game. Without them the replay
        // system neither queues nor polls.
        if (network)
            players.setPlayers({}, {{local == kBlue ? kRed : kBlue, "opponent"}}, "game-1");
        commands.registerCommand("showWindow", [this](const std::string& name) { windows.push_back(name); }, "", this);
        replay.connect({battle.entities, battle.events, timer, commands, client, steps, nullptr});
        // The machine itself acts as dispatcher, loader and presenter, so a test can read from its
        // members whatever the replay system asked for.
        replay.setDependencies(this, this, this);
        replay.setStatus(this);
        battle.events.subscribe(EventTypeId::ActionCompleted, this, [this] { ++completed; });
        replay.scenarioLoaded(*battle.world);
    }

    // The fixture's turn counter is entity 900. The component is fetched anew on each call and
    // must exist.
    components::TurnCounterComponent& counter() { return *battle.entities.getComponent<components::TurnCounterComponent>(900); }
    // The text of the die is part of the snapshot, so machines whose units agree but whose dice
    // differ still get different hashes.
    uint64_t hash() { return state::CanonicalStateSnapshot::write(battle.entities, battle.world->grid(), battle.die.stateText()); }

    // What the order dispatcher and the behaviour trees do with an order, in short.
    void carryOut(const orders::Order& order, uint32_t side, bool replayed)
    {
        replay.recordOrder(order, side, replayed);
        if (order.getType() == orders::OrderType::Face) {
            const auto& face = static_cast<const orders::FaceOrder&>(order);
            // The cast drops the fraction, so a facing of 3.0 becomes 3 hit points. The tests use
            // whole facings to keep the values apart.
            battle.entities.getComponent<components::HitPointsComponent>(face.getEntity())->c = static_cast<uint32_t>(face.getFacing());
        }
        // The step index moves when the action starts, not when it ends. The replay system can
        // tell from it whether a replayed order got going.
        counter().stepIndex += 1; // ActionStarted
        counter().pendingEntities.insert(order.getEntity());
        if (order.getType() == orders::OrderType::EndTurn) {
            // The side changes before the event is fired, so subscribers to StartTurn see the new
            // phasing side.
            counter().phasingSide = counter().phasingSide == kBlue ? kRed : kBlue;
            battle.events.fire(EventData(EventTypeId::StartTurn));
        }
    }
    // The local player gives an order.
    void give(const orders::Order& order) { carryOut(order, players.getLocalPlayer(), false); }

    // One simulation step: a busy unit finishes and ActionCompleted follows; then the game timers.
    void step()
    {
        if (!counter().pendingEntities.empty()) {
            // Cleared before the event, so that a subscriber that looks at the counter finds the
            // action finished.
            counter().pendingEntities.clear();
            battle.events.fire(EventData(EventTypeId::ActionCompleted));
        }
        replay.update(false, 1.0f / 6.0f);
        timer.tickGameTimers();
    }
    // Frame timers run apart from the simulation steps. A test that waits for a later poll or a
    // retry has to call this, since playSteps doesn't move them.
    void frame() { timer.tickFrameTimers(); }
    void playSteps(int n)
    {
        for (int i = 0; i < n; ++i)
            step();
    }

    // ---- ReplayDispatcher, GameLoader, ReplayPresenter, ReplayStatus ----
    void dispatch(std::shared_ptr<orders::Order> order, uint32_t side, bool replayed, std::function<void()> completion) override
    {
        ++dispatched;
        if (!refuseOrders)
            carryOut(*order, side, replayed);
        if (completion)
            completion();
    }
    void update() override { ++updates; }
    void loadGame(const std::string& name) override { loaded.push_back(name); }
    void refresh() override { ++refreshes; }
    void showMessageThenRun(const std::string& text, const std::string& command) override
    {
        // Text and command are joined into one string, so a single comparison checks both what the
        // player reads and what closing the message runs.
        messages.push_back(text + " | " + command);
    }

    vdl::test::SystemsBattle battle{6, 6};
    Players players;
    FakeClient client;
    NoWeapons weapons;
    replay::RemoteStepQueue steps{weapons};
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
    state::TurnRecords records;
    // Declared after the objects it is connected to, so it is destroyed before them.
    systems::ReplaySystem replay{records, players, battle.die};

    bool refuseOrders = false;
    int dispatched = 0;
    int updates = 0;
    int completed = 0;
    int refreshes = 0;
    std::vector<std::string> windows;
    std::vector<std::string> loaded;
    std::vector<std::string> messages;
};

TEST(ReplaySystem, ASinglePlayerGameQueuesNothingAndNeverPolls)
{
    FakeService service;
    Machine machine(service, kBlue, false);
    // Mode 0 holds from the start here, whereas a network game begins in mode 1 and has to catch
    // up first.
    EXPECT_EQ(machine.replay.getReplayMode(), 0);
    machine.give(orders::FaceOrder(10, 2.0f));
    machine.playSteps(20);
    EXPECT_EQ(machine.client.queued, 0);
    EXPECT_EQ(machine.client.checks, 0);
    EXPECT_EQ(machine.updates, 20) << "the dispatcher's update runs every step";
}

// The service is empty and its step index is 0, the same as the turn counter's. The poll that
// finds nothing therefore ends the catching up, refreshes the display and opens the objectives
// window.
TEST(ReplaySystem, LoadingWithNothingWaitingCatchesUpAndShowsTheObjectivesAtTheChallengeStep)
{
    FakeService service;
    Machine machine(service, kBlue);
    EXPECT_EQ(machine.replay.getReplayMode(), 1) << "orders are refused until the playback caught up";
    machine.playSteps(9);
    EXPECT_EQ(machine.client.checks, 0);
    machine.step();
    EXPECT_EQ(machine.client.checks, 1) << "the first poll comes 10 steps after the load";
    EXPECT_TRUE(machine.replay.isCaughtUp());
    EXPECT_EQ(machine.replay.getReplayMode(), 0);
    EXPECT_EQ(machine.refreshes, 1);
    EXPECT_EQ(machine.windows, std::vector<std::string>{"objectives"});
}

// Blue takes a hash before each of its three orders and one after the last. Red takes one at the
// start and one after each replayed step. Both lists hold four hashes, which have to agree in
// order.
TEST(ReplaySystem, AShortGameIsRecordedByOneMachineAndPlayedBackByTheOtherToTheSameHashes)
{
    FakeService service;
    Machine blue(service, kBlue);
    Machine red(service, kRed);
    blue.playSteps(10); // blue catches up: nothing waits for it
    ASSERT_TRUE(blue.replay.isCaughtUp());

    std::vector<uint64_t> blueHashes;
    const std::vector<std::shared_ptr<orders::Order>> turn{std::make_shared<orders::FaceOrder>(10, 3.0f),
        std::make_shared<orders::FaceOrder>(11, 2.0f), std::make_shared<orders::EndTurnOrder>(kBlue)};
    for (const auto& order : turn) {
        blueHashes.push_back(blue.hash());
        blue.give(*order);
        // Two steps let the action finish, so each hash is taken while no unit is busy.
        blue.playSteps(2);
    }
    blueHashes.push_back(blue.hash());
    EXPECT_EQ(blue.client.queued, 3);
    EXPECT_EQ(blue.replay.getLastEndTurnStep(), 3);

    std::vector<uint64_t> redHashes{red.hash()};
    int32_t lastIndex = 0;
    // The limit of 200 ends the loop if the playback gets stuck, and the comparison of the hashes
    // then fails.
    for (int i = 0; i < 200 && red.counter().stepIndex < 3; ++i) {
        red.step();
        if (i % 5 == 0)
            red.frame();
        if (red.counter().stepIndex != lastIndex) {
            lastIndex = red.counter().stepIndex;
            // Without this step the unit would still be marked as busy, and the hash would be
            // taken at a different moment from blue's.
            red.step(); // the action runs for a step
            redHashes.push_back(red.hash());
        }
    }
    EXPECT_EQ(redHashes, blueHashes) << "every step replays to the same state hash";
    EXPECT_EQ(red.counter().phasingSide, kRed);
    EXPECT_EQ(red.client.queued, 0) << "replayed orders are not sent back";
    EXPECT_TRUE(red.replay.isCaughtUp());
    EXPECT_TRUE(red.replay.hasReplayedOrders()) << "the first step came with the first poll, before catching up";
}

// A network game's end shows the objectives when the turn counter's step index is at most the
// step count, so the count has to reach every step started, however the step came. The last
// remote step index notes only the first step of each batch: a bound taken from it falls short
// when a later step of the batch ends the game.
TEST(ReplaySystem, TheStepCountReachesEveryStepStartedWhereverItCameFrom)
{
    using Orders = std::vector<std::shared_ptr<orders::Order>>;
    const auto face = [](uint32_t unit, float angle) { return std::make_shared<orders::FaceOrder>(unit, angle); };
    // In the last case three remote and two local steps make a count of 5, while the last remote
    // index stays at 1, the first step of the batch. With no remote step that index is -1.
    const struct {
        const char* what;
        Orders remote; // blue's steps, fetched by red in one batch
        Orders local;  // red's own steps after them
        int32_t count;
        int32_t lastRemote;
    } cases[] = {
        {"an empty replay", {}, {}, 0, -1},
        {"one remote step", {face(10, 3.0f)}, {}, 1, 1},
        {"three remote steps in one batch", {face(10, 3.0f), face(11, 2.0f), std::make_shared<orders::EndTurnOrder>(kBlue)}, {},
            3, 1},
        {"local steps after the remote ones",
            {face(10, 3.0f), face(11, 2.0f), std::make_shared<orders::EndTurnOrder>(kBlue)},
            {face(20, 1.0f), face(20, 4.0f)}, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeService service;
        Machine blue(service, kBlue);
        Machine red(service, kRed);
        // Blue has to catch up before it gives orders. All its steps are queued before red's first
        // poll, which is why red fetches them in one batch.
        blue.playSteps(10);
        for (const auto& order : c.remote) {
            blue.give(*order);
            blue.playSteps(2);
        }
        const auto remoteSteps = static_cast<int32_t>(c.remote.size());
        // An empty replay depends on these steps alone, as the loop below has nothing to wait for
        // when there are no remote steps.
        red.playSteps(10); // the first poll
        for (int i = 0; i < 200 && red.counter().stepIndex < remoteSteps; ++i) {
            red.step();
            if (i % 5 == 0)
                red.frame();
        }
        ASSERT_EQ(red.counter().stepIndex, remoteSteps);
        for (const auto& order : c.local) {
            red.give(*order);
            red.playSteps(2);
        }
        EXPECT_EQ(red.replay.getStepCount(), c.count);
        EXPECT_EQ(red.counter().stepIndex, c.count) << "the step that ended the game is within the count";
        EXPECT_EQ(red.replay.getLastRemoteStepIndex(), c.lastRemote);
    }
}

// The first hash mismatch is met while the machine is still playing back its own recorded step. It
// is logged, the step goes ahead, and no resync is asked for.
TEST(ReplaySystem, AMismatchBeforeCatchingUpIsLoggedAndPlayedAnyway)
{
    FakeService service;
    service.gameStateStepIndex = 5;
    Machine blue(service, kBlue);
    blue.give(orders::FaceOrder(10, 1.0f)); // blue's own step 1, recorded with blue's state
    blue.replay.scenarioLoaded(*blue.battle.world); // reload: blue's own step is replayed, not yet caught up
    // Loading the scenario here leaves the entities as they are, so the counter is set back by
    // hand to make step 1 due again.
    blue.counter().stepIndex = 0;
    blue.battle.entities.getComponent<components::HitPointsComponent>(20)->c = 9; // the states differ

    vdl::test::LogCapture log;
    blue.playSteps(10);
    EXPECT_TRUE(log.contains("Out of sync. Local hash: 0x"));
    // Orders given with give() don't pass through dispatch, so the one counted here is the
    // replayed step.
    EXPECT_EQ(blue.dispatched, 1) << "played although the hashes differ";
    EXPECT_TRUE(service.resyncRequests.empty());
}

// Both machines caught up; then blue plays a step while red's state has drifted from blue's, so
// red asks for a resync when it plays that step.
struct Drifted {
    // Red has to poll before blue gives its order. If step 1 were already waiting at red's first
    // poll, red would play it while catching up, and a mismatch there leads to no resync.
    Drifted()
    {
        blue.playSteps(10);
        red.playSteps(10); // red polls once and catches up: nothing waits
        blue.give(orders::FaceOrder(10, 3.0f));
        red.battle.entities.getComponent<components::HitPointsComponent>(20)->c = 9;
    }
    // The service comes first because both machines keep a reference to it.
    FakeService service;
    Machine blue{service, kBlue};
    Machine red{service, kRed};
};

TEST(ReplaySystem, AMismatchAfterCatchingUpAsksForAResyncAndLoadsOnlyAPlainSaveName)
{
    Drifted drifted;
    FakeService& service = drifted.service;
    Machine& red = drifted.red;
    ASSERT_TRUE(red.replay.isCaughtUp());

    // This text is no number, so the one request is answered without a new one being made, and the
    // resync stays pending for the cases below.
    service.resyncAnswers = {{systems::kResyncSuggestedStep, "x7"}};
    vdl::test::LogCapture log;
    for (int i = 0; i < 300; ++i)
        red.frame();
    EXPECT_TRUE(log.contains("Out of sync"));
    // Once caught up, a step whose hash doesn't match is held back instead of being played.
    EXPECT_EQ(red.dispatched, 0);
    EXPECT_TRUE(red.replay.isResyncPending());
    EXPECT_EQ(service.resyncRequests, std::vector<int32_t>{0});
    EXPECT_TRUE(log.contains("Can't parse suggested step index"));

    struct Case {
        int32_t code;
        std::string text;
        size_t requests;
        std::vector<std::string> loaded;
        bool pending;
    };
    // The cases run in order on the same machine, so the request count and the list of loaded
    // files add up. Suggesting step 0 again asks for nothing new, while step 7 raises the count to
    // 2. Names that contain a path, or are empty, load nothing and leave the resync pending.
    const Case cases[] = {
        {systems::kResyncSuggestedStep, "0", 1, {}, true},
        {systems::kResyncSuggestedStep, "7", 2, {}, true},
        {systems::kResyncFailed, "server error", 2, {}, true},
        {systems::kResyncStateFile, "../../etc/passwd", 2, {}, true},
        {systems::kResyncStateFile, "/tmp/state.json", 2, {}, true},
        {systems::kResyncStateFile, "", 2, {}, true},
        {systems::kResyncStateFile, "resync-12.json", 2, {"resync-12.json"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        red.replay.resyncResponse(c.code, c.text);
        EXPECT_EQ(service.resyncRequests.size(), c.requests);
        EXPECT_EQ(red.loaded, c.loaded);
        EXPECT_EQ(red.replay.isResyncPending(), c.pending);
    }
    EXPECT_EQ(service.resyncRequests.back(), 7);
    EXPECT_TRUE(log.contains("refused to load '../../etc/passwd'"));
    EXPECT_TRUE(log.contains("ReplaySystem: Resync request failed. server error"));
}

// A resync that brings no state never holds the game silently: whatever went wrong (the client's
// failure, a suggestion of no step, a name that is no saved game, suggestions without end), the
// player is told, and closing the message asks again for the same step.
TEST(ReplaySystem, AFailedResyncIsToldAndClosingTheMessageAsksAgain)
{
    // The second part is the command that closing the message runs. The test later runs the same
    // command to act as the player.
    const std::string told = std::string(systems::ReplaySystem::kResyncFailedMessage) + " | retryResync();";
    struct Case {
        const char* name;
        std::deque<std::pair<int32_t, std::string>> answers;
        const char* reason;
    };
    std::deque<std::pair<int32_t, std::string>> endless;
    // Gives one answer more than the limit allows. The steps alternate between 10 and 11 because
    // suggesting the step just asked for would bring no new request and the chain would stop
    // early.
    for (int i = 0; i <= systems::ReplaySystem::kMaxResyncSuggestions; ++i)
        endless.emplace_back(systems::kResyncSuggestedStep, std::to_string(10 + i % 2));
    const Case cases[] = {
        {"failure", {{systems::kResyncFailed, "the answer is not a state"}}, "the answer is not a state"},
        {"no step", {{systems::kResyncSuggestedStep, "-1"}}, "the service suggested step -1"},
        {"no number", {{systems::kResyncSuggestedStep, "soon"}}, "the service suggested no step"},
        {"no saved game", {{systems::kResyncStateFile, "../state.json"}}, "the service named no saved game"},
        {"suggestions without end", endless, "the service suggested 9 steps in turn"},
        {"an unknown code", {{7, "what"}}, "what"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed resync stays pending, so each case starts with a new pair of machines.
        Drifted drifted;
        FakeService& service = drifted.service;
        Machine& red = drifted.red;
        service.resyncAnswers = c.answers;
        vdl::test::LogCapture log;
        for (int i = 0; i < 300; ++i)
            red.frame();
        EXPECT_TRUE(log.has(std::string("warning: ReplaySystem: Resync request failed. ") + c.reason));
        EXPECT_EQ(red.messages, std::vector<std::string>{told});
        EXPECT_TRUE(red.replay.isResyncPending()) << "the game stays held: it differs from the opponent's";
        const size_t asked = service.resyncRequests.size();
        // Each request used up one answer. In the endless case the request for step 0 and the
        // eight suggestions that were followed make nine.
        EXPECT_EQ(asked, c.answers.size());
        EXPECT_EQ(service.resyncRequests.front(), 0);

        // The player closes the message: the same step is asked for again, and this time it comes.
        service.resyncAnswers = {{systems::kResyncStateFile, "resync-c-0.bin"}};
        std::string error;
        ASSERT_TRUE(red.commands.runText("retryResync();", error)) << error;
        ASSERT_EQ(service.resyncRequests.size(), asked + 1);
        // The retry asks for the step at which the states differed, even when suggestions had
        // moved on to 10 or 11 in between.
        EXPECT_EQ(service.resyncRequests.back(), 0);
        EXPECT_EQ(red.loaded, std::vector<std::string>{"resync-c-0.bin"});
        EXPECT_FALSE(red.replay.isResyncPending());
        ASSERT_TRUE(red.commands.runText("retryResync();", error)) << error;
        EXPECT_EQ(service.resyncRequests.size(), asked + 1) << "nothing pending, nothing asked";
    }
}

// A service that refuses this side's steps for good: the player is told why, and the game closes.
TEST(ReplaySystem, StepsTheServiceRefusesAreToldAndCloseTheGame)
{
    FakeService service;
    Machine blue(service, kBlue);
    // The replay system must have registered its listener while the machine was set up, since
    // calling an empty function object would throw.
    ASSERT_TRUE(blue.client.refusalListener);
    blue.client.refusalListener("5 ChallengeHasEnded");
    EXPECT_EQ(blue.messages, std::vector<std::string>{"The multiplayer service refused your moves (5 ChallengeHasEnded), "
                                                      "so they and your turn can't reach your opponent. Open the game "
                                                      "again from the multiplayer screen. | closeGame();"});
}

// Red refuses each order it is handed. Step 1 is dispatched, found not to have started, tried once
// more and then skipped, after which step 2 is played as usual.
TEST(ReplaySystem, AReplayedOrderThatNeverStartsIsRetriedOnceThenSkipped)
{
    FakeService service;
    Machine blue(service, kBlue);
    Machine red(service, kRed);
    blue.playSteps(10);
    // Unit 10 already has 4 hit points, and a facing of 4 sets the same value.
    blue.give(orders::FaceOrder(10, 4.0f)); // changes nothing, so step 2's hash holds without it
    blue.playSteps(2);
    blue.give(orders::FaceOrder(11, 2.0f));
    red.refuseOrders = true;

    vdl::test::LogCapture log;
    red.playSteps(10); // the first poll plays step 1, which never starts
    EXPECT_EQ(red.dispatched, 1);
    // The failure is noticed during simulation steps, but the second attempt waits for the frame
    // timers that follow.
    red.playSteps(30);
    EXPECT_TRUE(log.contains("Detected failed step 1 - will retry"));
    for (int i = 0; i < 15; ++i)
        red.frame();
    EXPECT_EQ(red.dispatched, 2) << "retried";
    red.playSteps(30);
    EXPECT_TRUE(log.contains("Detected failed step 1 - will skip"));
    // Skipping moves the step index on although no order was carried out, so step 2 becomes the
    // one that is due.
    EXPECT_EQ(red.counter().stepIndex, 1);
    red.refuseOrders = false;
    for (int i = 0; i < 15; ++i)
        red.frame();
    EXPECT_EQ(red.dispatched, 3) << "step 2 comes next";
    EXPECT_EQ(red.battle.entities.getComponent<components::HitPointsComponent>(11)->c, 2u);
}

TEST(ReplaySystem, ANewerOpponentStopsThePollingWithAMessage)
{
    FakeService service;
    service.newerVersion = true;
    Machine red(service, kRed);
    red.playSteps(10);
    ASSERT_EQ(red.messages.size(), 1u);
    EXPECT_EQ(red.messages[0], "Your opponent has updated to a newer version. Please update to the latest version, and "
                               "then re-open the game. | closeGame();");
    // Many more frames than a normal wait for a poll, to show that the first one stays the last.
    for (int i = 0; i < 600; ++i)
        red.frame();
    EXPECT_EQ(red.client.checks, 1);
}

// Takes away one obstacle after another. A replay under way is reported first, and a closed game
// is reported before the absent old state, since both apply when the challenge is switched off.
TEST(ReplaySystem, ReplayingTheRemoteTurnNeedsAnOpenGameAnOldStateAndNoReplayUnderWay)
{
    FakeService service;
    Machine blue(service, kBlue);
    vdl::test::LogCapture log;
    std::string error;
    blue.commands.runText("replayRemoteTurn();", error);
    EXPECT_TRUE(log.contains("Can't start replay as a replay is in progress."));
    blue.playSteps(10);
    blue.replay.prepareToReplayRemoteTurn();
    EXPECT_TRUE(log.contains("Can't start replay as there is no old state file."));
    blue.client.challenge = false;
    blue.replay.prepareToReplayRemoteTurn();
    EXPECT_TRUE(log.contains("Can't start replay as no network game is open."));
    blue.client.challenge = true;
    service.oldState = true;
    blue.replay.prepareToReplayRemoteTurn();
    EXPECT_EQ(blue.loaded, std::vector<std::string>{"old-state.json"});
}

// Consecutive orders to one unit keep the facing it had before the first of them. An order to
// another unit replaces both the id and the facing, and the start of a turn resets them.
TEST(ReplaySystemRecords, FacingBeforeARunOfAttackOrdersAndBuffTargets)
{
    FakeService service;
    Machine blue(service, kBlue, false);
    const state::TurnRecords& records = blue.records;
    auto& facing = blue.battle.add<components::FacingComponent>(10);
    facing.direction = ax::Vec2{0.0f, 1.0f};
    blue.battle.add<components::FacingComponent>(11).direction = ax::Vec2{-1.0f, 0.0f};

    blue.replay.recordOrder(orders::FaceOrder(10, 1.0f), kBlue, false);
    // The second order finds the unit turned. Had the facing been noted again, x would be 1 in the
    // record, but the unit's y is 1 both times.
    facing.direction = ax::Vec2{1.0f, 1.0f};
    blue.replay.recordOrder(orders::FaceOrder(10, 2.0f), kBlue, false);
    EXPECT_EQ(records.lastAttackerId, 10u);
    EXPECT_EQ(records.lastAttackerFacing.y, 1.0f) << "the facing from before the first order stays";
    blue.replay.recordOrder(orders::FaceOrder(11, 2.0f), kBlue, false);
    EXPECT_EQ(records.lastAttackerFacing.x, -1.0f);

    // The target comes first in the event and the attacker second, the other way round from
    // isCurrentAttackTarget.
    blue.battle.events.fire(EventData::make(EventTypeId::BuffAdded, 20u, 10u, int32_t{3}));
    EXPECT_FALSE(records.isCurrentAttackTarget(10, 20)) << "only buff 4 counts";
    blue.battle.events.fire(EventData::make(EventTypeId::BuffAdded, 20u, 10u, int32_t{4}));
    EXPECT_TRUE(records.isCurrentAttackTarget(10, 20));
    blue.battle.events.fire(EventData::make(EventTypeId::BuffAdded, 21u, 11u, int32_t{4}));
    EXPECT_FALSE(records.isCurrentAttackTarget(10, 20)) << "a new attacker starts a new list";

    blue.battle.events.fire(EventData(EventTypeId::StartTurn));
    EXPECT_EQ(records.lastAttackerId, state::TurnRecords::kNone);
    // After the reset the facing has an x of 1, which differs from the -1 noted for unit 11.
    EXPECT_EQ(records.lastAttackerFacing.x, 1.0f);
    EXPECT_FALSE(records.isCurrentAttackTarget(11, 21));
}

// Fills the records by hand and through a Fire event, then starts a turn and checks what is
// cleared. The snapshot of unit 10 is the one that has to remain.
TEST(ReplaySystemRecords, TheTurnsEventsAreNotedUntilTheTurnEnds)
{
    FakeService service;
    Machine blue(service, kBlue, false);
    state::TurnRecords& records = blue.records;
    records.followUpEntity = 10;
    records.followUpHexes = {3, 7};
    records.lastChargedEntity = 11;
    records.lastChargePath = {4, 5};
    records.rotatedEntity = 12;
    records.snapshotEntity(10, blue.battle.entities);
    blue.battle.events.fire(EventData::make(EventTypeId::Fire, 10u, 20u, 0u, std::string("musket")));

    const state::LastRangedAttack& last = records.lastRangedAttack;
    // The event names one shooter, and it is noted both as the attacker and as the one who fired.
    EXPECT_EQ(last.attacker, 10u);
    EXPECT_EQ(last.firer, 10u);
    EXPECT_EQ(last.target, 20u);
    EXPECT_EQ(blue.replay.getReplayMode(), 0);

    blue.battle.events.fire(EventData(EventTypeId::StartTurn));
    EXPECT_EQ(records.followUpEntity, state::TurnRecords::kNone);
    EXPECT_TRUE(records.followUpHexes.empty());
    EXPECT_EQ(records.lastChargedEntity, state::TurnRecords::kNone);
    EXPECT_TRUE(records.lastChargePath.empty());
    EXPECT_EQ(records.rotatedEntity, state::TurnRecords::kNone);
    EXPECT_EQ(records.lastRangedAttack.target, state::TurnRecords::kNone);
    EXPECT_EQ(records.preMorphEntity, 10u) << "the pre-morph snapshot outlives the turn";
}

// Both orders drop the follow-up move, but the snapshot goes only when the order is for a unit
// other than the one it was taken of. Unit 10's own order therefore keeps it and unit 11's removes
// it.
TEST(ReplaySystemRecords, AnOrderDropsTheFollowUpMoveAndForAnotherEntityThePreMorphSnapshot)
{
    FakeService service;
    Machine blue(service, kBlue, false);
    state::TurnRecords& records = blue.records;
    records.snapshotEntity(10, blue.battle.entities);
    records.followUpEntity = 10;
    records.followUpHexes = {3};
    EXPECT_EQ(records.preMorphEntity, 10u);
    EXPECT_NE(records.preMorphComponent(components::ComponentType::HitPoints), nullptr);
    blue.replay.recordOrder(orders::FaceOrder(10, 1.0f), kBlue, false);
    EXPECT_EQ(records.preMorphEntity, 10u);
    EXPECT_EQ(records.followUpEntity, state::TurnRecords::kNone);
    EXPECT_TRUE(records.followUpHexes.empty());
    blue.replay.recordOrder(orders::FaceOrder(11, 1.0f), kBlue, false);
    EXPECT_EQ(records.preMorphEntity, state::TurnRecords::kNone);
    // Once the snapshot is dropped, asking for one of its components yields null, so callers have
    // to check the pointer.
    EXPECT_EQ(records.preMorphComponent(components::ComponentType::HitPoints), nullptr);
}

} // namespace
