// Two players' games play one challenge through the loopback fake of the web service, each with
// its own multiplayer client, replay system and state, as in the replay system's own tests: a
// fake dispatcher carries an order out at once (a Face order sets the unit's hit points to the
// facing, so the state hash follows the orders). The service meets every fault kind on the step
// posts, the step checks, the turn uploads and the state downloads; the games must still see
// every step once, lose no turn and end on the same state hash. A game whose state was tampered
// with asks for the other's state, loads it and agrees again.
//
// Frames are pumped by hand with a bound; nothing waits on a clock.
#include "game/systems/SystemsFixture.h"

#include "components/HitPointsComponent.h"
#include "core/PlayerRoster.h"
#include "net/ChallengeCache.h"
#include "net/Client.h"
#include "orders/FaceOrder.h"
#include "orders/SideOrders.h"
#include "orders/StepDecoding.h"
#include "replay/RemoteStep.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "core/session/OnlineClient.h"
#include "state/CanonicalStateSnapshot.h"
#include "state/SaveFiles.h"
#include "support/FakeService.h"
#include "support/LogCapture.h"
#include "support/Sides.h"
#include "support/TempFolder.h"
#include "systems/ReplayServices.h"
#include "systems/ReplaySystem.h"
#include "utils/Files.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using scripting::EventData;
using scripting::EventTypeId;
using vdl::test::kBlue;
using vdl::test::kRed;

constexpr const char* kNetGame = "game-1";
const uint32_t kNetUnits[] = {10, 11, 20};

std::string netGameRecord()
{
    return std::string(R"({"id":")") + kNetGame + R"(","scenarioPath":"data-packs/core/scenarios/standard/quatre-bras/state.json",
        "sideCount":2,"challengerSideIndex":0,"phasingSideIndex":0,"stage":1,"turnNumber":1,"version":"1.2.0",
        "participants":[{"sideIndex":0,"userName":"blue"},{"sideIndex":1,"userName":"red"}]})";
}

class NetPlayers final : public core::PlayerRoster {
public:
    explicit NetPlayers(uint32_t local) : m_local(local) {}
    uint32_t getLocalPlayer() const override { return m_local; }

private:
    uint32_t m_local;
};

class NoNetWeapons final : public orders::WeaponLookup {
public:
    const staticmodel::RangedWeaponSpec* findRangedWeapon(const std::string&) override { return nullptr; }
};

// One player's device: its state, replay system, multiplayer client and saved-games folder.
struct NetMachine : systems::ReplayDispatcher, systems::GameLoader, systems::ReplayPresenter {
    NetMachine(uint32_t local, std::string user, std::string savedGames)
        : players(local)
        , userName(std::move(user))
        , folder(std::move(savedGames))
    {
        battle.side(kBlue);
        battle.side(kRed);
        auto& turns = battle.turnCounter();
        turns.phasingSide = kBlue;
        turns.stage = components::TurnCounterStage::Playing;
        for (uint32_t id : kNetUnits) {
            battle.unitAt(id, static_cast<int>(id), id < 20 ? kBlue : kRed);
            battle.add<components::HitPointsComponent>(id).c = 4;
        }
        players.setPlayers({}, {{kBlue, "blue"}, {kRed, "red"}}, kNetGame);
        client.setSavedGamesFolder(folder);
        replay.connect({battle.entities, battle.events, timer, commands, online, steps, nullptr});
        replay.setDependencies(this, this, this);
    }

    components::TurnCounterComponent& counter() { return *battle.entities.getComponent<components::TurnCounterComponent>(900); }
    uint64_t hash() { return state::CanonicalStateSnapshot::write(battle.entities, battle.world->grid(), battle.die.stateText()); }
    uint32_t hitPoints(uint32_t id) { return battle.entities.getComponent<components::HitPointsComponent>(id)->c; }

    void logIn()
    {
        client.logIn(userName, "secret", "", client.getVersion(), "",
            [this](bool ok, bool, const std::string&, int) { loggedIn = ok; });
    }
    void openChallenge()
    {
        client.setActiveChallenge(client.findChallenge(kNetGame));
        replay.scenarioLoaded(*battle.world);
    }

    // The state as this harness saves it: hit points and the turn counter, in the compressed
    // form ("out-<challenge>-<step>.bin"), as the session's autosave names its saves.
    std::string saveState()
    {
        std::string text = "{\"step\":" + std::to_string(counter().stepIndex) + ",\"phasing\":" +
            std::to_string(counter().phasingSide) + ",\"hp\":[";
        for (uint32_t id : kNetUnits)
            text += std::to_string(hitPoints(id)) + (id == kNetUnits[2] ? "" : ",");
        text += "]}";
        std::vector<unsigned char> file;
        EXPECT_TRUE(state::encodeBinState(text, file));
        const std::string name = "out-" + std::string(kNetGame) + "-" + std::to_string(counter().stepIndex) + ".bin";
        EXPECT_TRUE(vdl::utils::replaceFileContents(folder + name, file.data(), file.size()));
        return name;
    }

    // What the order dispatcher and the behaviour trees do with an order, in short.
    void carryOut(const orders::Order& order, uint32_t side, bool replayed)
    {
        replay.recordOrder(order, side, replayed);
        if (order.getType() == orders::OrderType::Face) {
            const auto& face = static_cast<const orders::FaceOrder&>(order);
            battle.entities.getComponent<components::HitPointsComponent>(face.getEntity())->c = static_cast<uint32_t>(face.getFacing());
        }
        counter().stepIndex += 1;
        counter().pendingEntities.insert(order.getEntity());
        if (order.getType() == orders::OrderType::EndTurn) {
            counter().phasingSide = counter().phasingSide == kBlue ? kRed : kBlue;
            battle.events.fire(EventData(EventTypeId::StartTurn));
        }
        appliedSteps.push_back(counter().stepIndex);
    }
    // The local player gives an order; its state before the order is saved first.
    void give(const orders::Order& order)
    {
        saveState();
        carryOut(order, players.getLocalPlayer(), false);
    }
    // The end of the local turn: the autosave's upload of the turn with its state.
    void sendTurn()
    {
        core::NetworkTurn turn;
        turn.outboundFile = folder + saveState();
        turn.instanceId = kNetGame;
        turn.phasingIndex = counter().phasingSide == kBlue ? 0 : 1;
        turn.turnNumber = 1;
        turn.stepIndex = counter().stepIndex;
        turn.scores = {0.0f, 0.0f};
        turn.resigned = {false, false};
        online.sendTurn(turn, [this](const std::string& id) { uploadedTurns.push_back(id); });
    }

    // One simulation step and one frame of timers.
    void tick()
    {
        if (!counter().pendingEntities.empty()) {
            counter().pendingEntities.clear();
            battle.events.fire(EventData(EventTypeId::ActionCompleted));
        }
        replay.update(false, 1.0f / 6.0f);
        timer.tickGameTimers();
        timer.tickFrameTimers();
    }

    // ---- ReplayDispatcher, GameLoader, ReplayPresenter ----
    void dispatch(std::shared_ptr<orders::Order> order, uint32_t side, bool replayed, std::function<void()> completion) override
    {
        carryOut(*order, side, replayed);
        if (completion)
            completion();
    }
    void update() override {}
    // Loading a resynchronised state: the saved values replace the running ones.
    void loadGame(const std::string& name) override
    {
        loaded.push_back(name);
        size_t size = 0;
        const auto bytes = vdl::utils::readBinaryFile(folder + name, size);
        std::string text;
        std::string label;
        ASSERT_TRUE(bytes && state::decodeBinState(bytes.get(), size, name, text));
        rapidjson::Document document;
        document.Parse(text.c_str());
        ASSERT_TRUE(document.IsObject());
        counter().stepIndex = document["step"].GetInt();
        counter().phasingSide = document["phasing"].GetUint();
        counter().pendingEntities.clear();
        for (size_t i = 0; i < std::size(kNetUnits); ++i)
            battle.entities.getComponent<components::HitPointsComponent>(kNetUnits[i])->c = document["hp"][static_cast<rapidjson::SizeType>(i)].GetUint();
        replay.stateOnlyLoaded();
    }
    void showMessageThenRun(const std::string& text, const std::string&) override { messages.push_back(text); }

    vdl::test::SystemsBattle battle{6, 6};
    NetPlayers players;
    std::string userName;
    std::string folder;
    NoNetWeapons weapons;
    replay::RemoteStepQueue steps{weapons};
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
    net::ChallengeCache cache{battle.mod().getCampaignList()};
    net::Client client{"vandrel-test", vdl::utils::VersionNumber(1, 2, 0), nullptr, &cache, &timer};
    core::OnlineClient online{client};
    state::TurnRecords records;
    systems::ReplaySystem replay{records, players, battle.die};

    bool loggedIn = false;
    std::vector<int32_t> appliedSteps;
    std::vector<std::string> uploadedTurns;
    std::vector<std::string> loaded;
    std::vector<std::string> messages;
};

struct NetTwoPlayers {
    NetTwoPlayers()
    {
        fake.addUser("blue", "secret");
        fake.addUser("red", "secret");
        fake.putChallenge(kNetGame, netGameRecord());
        pump.setPerFrame([this] {
            blue.tick();
            red.tick();
        });
        blue.logIn();
        red.logIn();
        EXPECT_TRUE(run([&] { return blue.loggedIn && red.loggedIn; }));
        blue.openChallenge();
        red.openChallenge();
        EXPECT_TRUE(run([&] { return blue.replay.isCaughtUp() && red.replay.isCaughtUp(); }));
    }
    ~NetTwoPlayers() { pump.setPerFrame(nullptr); }

    // Frames until `done`, each one delivering the service's answers and ticking both games.
    bool run(const std::function<bool()>& done, int32_t maxFrames = 4000) { return pump.runUntil(done, maxFrames); }
    // `machine` gives `order`; its action runs for a frame.
    void play(NetMachine& machine, const orders::Order& order)
    {
        machine.give(order);
        pump.frame();
    }

    vdl::test::FakeService fake;
    vdl::test::ScopedServiceAddress address{fake};
    vdl::test::TempFolder blueFolder;
    vdl::test::TempFolder redFolder;
    NetMachine blue{kBlue, "blue", blueFolder.path()};
    NetMachine red{kRed, "red", redFolder.path()};
    vdl::test::FramePump pump{fake};
};

std::vector<int32_t> storedNetSteps(const vdl::test::FakeService& fake)
{
    std::vector<int32_t> indexes;
    for (const vdl::test::FakeStep& step : fake.steps(kNetGame))
        indexes.push_back(step.stepIndex);
    return indexes;
}

TEST(NetworkChallenge, TwoGamesPlayThroughEveryFaultToTheSameState)
{
    NetTwoPlayers t;
    using vdl::test::FakeFault;
    // For each operation the first four requests fail, the fifth is answered late.
    const std::vector<vdl::test::FakeFaultSpec> faults = {{FakeFault::DropBefore}, {FakeFault::DropAfter},
        {FakeFault::Status500}, {FakeFault::Malformed, 0, "{\"result\":"}, {FakeFault::Hold, 45}};
    for (const char* key : {"GameMessage/send", "GameMessage/check", "GameChallenge/upload", "GameChallenge/download"})
        for (const auto& fault : faults)
            t.fake.injectFault(key, fault);

    // Blue's turn: two facings and the end of the turn, then the upload of the turn.
    t.play(t.blue, orders::FaceOrder(10, 3.0f));
    t.play(t.blue, orders::FaceOrder(11, 2.0f));
    t.play(t.blue, orders::EndTurnOrder(kBlue));
    t.blue.sendTurn();
    ASSERT_TRUE(t.run([&] { return t.red.counter().stepIndex == 3 && !t.blue.uploadedTurns.empty(); }));

    // Red fetches the state blue uploaded, asking again while no answer comes.
    std::vector<std::string> downloaded;
    for (int attempt = 0; attempt < 8 && downloaded.empty(); ++attempt) {
        t.red.client.downloadState(*t.red.client.getActiveChallenge(),
            [&](const std::string& name) { downloaded.push_back(name); }, 0);
        t.run([&] { return !downloaded.empty(); }, 100);
    }
    ASSERT_FALSE(downloaded.empty());
    EXPECT_EQ(vdl::utils::readTextFile(t.redFolder.path() + downloaded[0]), t.fake.turns(kNetGame).back().state)
        << "the downloaded state is the turn blue uploaded";

    // Red's turn.
    t.play(t.red, orders::FaceOrder(20, 5.0f));
    t.play(t.red, orders::EndTurnOrder(kRed));
    t.red.sendTurn();
    ASSERT_TRUE(t.run([&] {
        return t.blue.counter().stepIndex == 5 && !t.red.uploadedTurns.empty() && !t.red.client.hasPendingSteps();
    }));
    t.run([] { return false; }, 60); // anything still under way settles

    EXPECT_EQ(t.blue.hash(), t.red.hash());
    EXPECT_EQ(t.red.hitPoints(10), 3u);
    EXPECT_EQ(t.blue.hitPoints(20), 5u);
    const std::vector<int32_t> everyStep = {1, 2, 3, 4, 5};
    EXPECT_EQ(t.blue.appliedSteps, everyStep) << "each step applied once, in order";
    EXPECT_EQ(t.red.appliedSteps, everyStep);
    EXPECT_EQ(storedNetSteps(t.fake), everyStep);
    EXPECT_EQ(t.blue.uploadedTurns, std::vector<std::string>{kNetGame});
    EXPECT_EQ(t.red.uploadedTurns, std::vector<std::string>{kNetGame});
    std::set<std::pair<std::string, std::string>> turns;
    for (const vdl::test::FakeTurn& turn : t.fake.turns(kNetGame))
        turns.insert({turn.userName, turn.fields.at("StepIndex")});
    EXPECT_EQ(turns, (std::set<std::pair<std::string, std::string>>{{"blue", "3"}, {"red", "5"}})) << "no turn lost";
    for (const char* key : {"GameMessage/send", "GameMessage/check", "GameChallenge/upload", "GameChallenge/download"})
        EXPECT_GE(t.fake.receivedCount(key), faults.size()) << key << ": every fault was met";
}

TEST(NetworkChallenge, ATamperedGameFetchesTheOtherStateAndAgreesAgain)
{
    NetTwoPlayers t;
    t.play(t.blue, orders::FaceOrder(10, 3.0f));
    ASSERT_TRUE(t.run([&] { return t.red.counter().stepIndex == 1; }));
    t.red.battle.entities.getComponent<components::HitPointsComponent>(20)->c = 9; // red's game drifts

    vdl::test::LogCapture log;
    t.play(t.blue, orders::FaceOrder(11, 2.0f));
    ASSERT_TRUE(t.run([&] { return t.red.replay.isResyncPending(); }));
    EXPECT_TRUE(log.contains("Out of sync."));
    // Blue hears of the request with the acknowledgement of its next batch and uploads its state.
    t.play(t.blue, orders::FaceOrder(10, 1.0f));
    ASSERT_TRUE(t.run([&] { return t.red.counter().stepIndex == 3 && !t.red.replay.isResyncPending(); }));
    t.run([] { return false; }, 30);

    EXPECT_EQ(t.red.loaded, std::vector<std::string>{"resync-game-1-1.bin"});
    EXPECT_EQ(t.fake.resyncStates(kNetGame).count(1), 1u);
    EXPECT_TRUE(log.contains("Received resync request for step 1"));
    EXPECT_EQ(t.red.hitPoints(20), 4u) << "the tampered value is gone";
    EXPECT_EQ(t.blue.hash(), t.red.hash());
    EXPECT_EQ(t.red.appliedSteps, (std::vector<int32_t>{1, 2, 3}));
}

} // namespace
