#include "core/session/ComputerPlayers.h"
#include "core/session/Game.h"
#include "core/session/NetworkTurns.h"
#include "core/session/PlayerManager.h"
#include "core/session/SavedSection.h"
#include "core/session/Session.h"
#include "core/session/SpeedController.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "state/TurnCounter.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "net/Challenge.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrders.h"
#include "scripting/EventData.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "state/SaveFiles.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "systems/System.h"
#include "utils/Files.h"
#include "utils/JsonWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <regex>

namespace core {
namespace {

const char* const kQuatreBras = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";
const char* const kLigny = "data/data-packs/core/scenarios/standard/ligny/state.json";

// Counts the steps the system manager runs and the flag each carries.
class StepCounter final : public systems::System {
public:
    void update(bool moreStepsThisFrame, float dt) override
    {
        flags.push_back(moreStepsThisFrame);
        EXPECT_FLOAT_EQ(dt, 1.0f / 6.0f);
    }
    std::vector<bool> flags;
};

class SpeedControllerTest : public ::testing::Test {
protected:
    SpeedControllerTest()
        : methods(queries)
        , commands(methods)
        , timer(commands)
        , config(folder.path())
    {
        systems.addSystem(counter);
        timer.addFrameTimer(1000, [] {});
    }
    vdl::test::TempFolder folder;
    state::EntityManager entities;
    scripting::QueryManager queries{entities, config};
    scripting::ScriptMethodFactory methods;
    scripting::CommandManager commands;
    scripting::Timer timer;
    Config config;
    systems::SystemManager systems;
    StepCounter counter;
};

TEST_F(SpeedControllerTest, ClampsTheSettingAndRewritesIt)
{
    config.setInt("game-speed", 7);
    SpeedController speed(systems, timer, config);
    EXPECT_EQ(speed.speed(), 3);
    EXPECT_EQ(config.getInt("game-speed"), 3);
    config.setInt("game-speed", -2);
    EXPECT_EQ(speed.speed(), 0);
    EXPECT_EQ(config.getInt("game-speed"), 0);
}

TEST_F(SpeedControllerTest, StepsPerFrameFollowSpeedAndAcceleration)
{
    config.setInt("game-speed", 0);
    SpeedController speed(systems, timer, config);
    std::vector<size_t> perFrame;
    for (int frame = 0; frame < 4; ++frame) {
        const size_t before = counter.flags.size();
        speed.update(true);
        perFrame.push_back(counter.flags.size() - before);
    }
    EXPECT_EQ(perFrame, (std::vector<size_t>{0, 1, 0, 1})) << "speed 0: one step every other frame";
    config.setInt("game-speed", 3);
    speed.setAccelerated(true);
    counter.flags.clear();
    speed.update(true);
    ASSERT_EQ(counter.flags.size(), 16u);
    EXPECT_EQ(std::count(counter.flags.begin(), counter.flags.end(), true), 15);
    EXPECT_FALSE(counter.flags.back());
    counter.flags.clear();
    speed.update(false);
    EXPECT_TRUE(counter.flags.empty()) << "a frame that is not running takes no step";
}

TEST(SessionPathTest, NamesFromOutsideStayInTheirFolders)
{
    struct Case {
        const char* path;
        bool scenario;
        bool save;
    } cases[] = {{"data/data-packs/core/scenarios/standard/ligny/state.json", true, false}, {"save1.json", false, true},
        {"data/../config.json", false, false}, {"/etc/passwd", false, false}, {"", false, false},
        {"data//x.json", false, false}, {"data/./x", false, false}, {"..", false, false}, {"a\\b", false, false},
        {"scenarios/ligny", false, false}, {"../save.json", false, false}, {"autosave.json", false, true},
        {"x\n.json", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(isSafeScenarioPath(c.path), c.scenario) << c.path;
        EXPECT_EQ(isSafeSaveName(c.path), c.save) << c.path;
    }
}

// A whole game composed over private folders, with the sample mod. Saved games go to the
// fixture's own documents folder, so no other test's autosave can show up here.
class GameTest : public ::testing::Test {
protected:
    GameTest()
        : documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"))
    {
        options.settingsFolder = folder.path();
        options.logFilePath = folder.file("gamelog.json");
        game = std::make_unique<Game>(options);
    }
    bool start(const std::string& path)
    {
        bool outcome = false;
        bool called = false;
        game->session().startGame(path, "", state::StartOptions(), [&](bool ok) {
            outcome = ok;
            called = true;
        });
        EXPECT_TRUE(called) << "a headless start finishes at once";
        return outcome;
    }
    components::TurnCounterComponent* counter() const
    {
        return state::turnCounter(game->entities());
    }
    // Quatre Bras as a network game of "me" (side 1) against "them" (side 2), instance "inst-7",
    // its turns going to `service`.
    bool startNetworkGame(NetworkTurns& service)
    {
        game.reset();
        options.networkTurns = &service;
        game = std::make_unique<Game>(options);
        if (!start(kQuatreBras))
            return false;
        game->players().setPlayers({}, {{1u, "me"}, {2u, "them"}}, "inst-7");
        game->players().setLoggedInUserName("me");
        return true;
    }
    // Quatre Bras saved at game turn 3 as "crossroads.json", then Ligny running.
    bool quatreBrasSavedThenLignyRunning()
    {
        if (!start(kQuatreBras))
            return false;
        counter()->gameTurn = 3;
        const bool saved = game->session().saveGame("crossroads.json") == Session::SaveOutcome::Written;
        game->session().closeScenario();
        return saved && start(kLigny);
    }
    // A seeded battle with every side played by the computer, saved: the saved game's text up to its
    // computer players' memory (empty when the save failed or holds none).
    std::string savedUpToTheComputerMemory()
    {
        game.reset();
        options.seed = 9;
        game = std::make_unique<Game>(options);
        EXPECT_TRUE(start(kQuatreBras));
        game->players().toggleAITest(2);
        game->session().saveGame("memory.json");
        EXPECT_TRUE(state::savedGameExists("memory.json"));
        const std::string text = vdl::utils::readTextFile(state::savedGamePath("memory.json"));
        const size_t at = text.find("\"computerPlayers\"");
        EXPECT_NE(at, std::string::npos) << "the save carries the computer players' memory";
        return at == std::string::npos ? std::string() : text.substr(0, at);
    }
    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents;
    GameOptions options;
    std::unique_ptr<Game> game;
};

TEST_F(GameTest, StartsTheSampleScenarioAndRefusesASecondStart)
{
    ASSERT_TRUE(game->isBuilt());
    ASSERT_TRUE(start(kQuatreBras));
    EXPECT_TRUE(game->session().isScenarioLoaded());
    EXPECT_EQ(game->session().getScenarioPath(), kQuatreBras);
    EXPECT_NE(game->stateHash(), 0u);
    vdl::test::LogCapture log;
    EXPECT_FALSE(start(kQuatreBras));
    EXPECT_TRUE(log.contains("Game already loaded."));
    game->session().closeScenario();
    EXPECT_FALSE(game->session().isScenarioLoaded());
    EXPECT_EQ(game->entities().size(), 0u);
    EXPECT_TRUE(start(kQuatreBras)) << "a closed session starts again";
}

// A script spawning at an entity that stands nowhere gets nothing: any other place would be a guess.
TEST_F(GameTest, SpawnAtAnEntityWithoutAPositionIsRefused)
{
    ASSERT_TRUE(start(kQuatreBras));
    const uint32_t placed = game->entities().holdersInIdOrder(components::ComponentType::Position).front();
    const uint32_t objective = 81; // the sample's objective marker has no Position
    ASSERT_TRUE(game->entities().exists(objective));
    ASSERT_EQ(game->entities().getComponent<components::PositionComponent>(objective), nullptr);
    struct Case {
        uint32_t at;
        bool spawned;
    } cases[] = {{objective, false}, {placed, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const size_t before = game->entities().size();
        vdl::test::LogCapture log;
        std::string error;
        ASSERT_TRUE(game->commands().runText(
            "spawnAtIDLocation(-1, \"picton-brigade\", " + std::to_string(c.at) + ");", error)) << error;
        EXPECT_EQ(game->entities().size() > before, c.spawned);
        EXPECT_EQ(log.contains("spawnAtIDLocation: No positioned entity " + std::to_string(c.at) +
            "; 'picton-brigade' is not spawned"), !c.spawned) << ::testing::PrintToString(log.lines());
    }
}

TEST_F(GameTest, RefusesScenarioAndSaveNamesOutsideTheirFolders)
{
    vdl::test::LogCapture log;
    EXPECT_FALSE(start("data/../../etc/passwd"));
    EXPECT_FALSE(start("/etc/passwd"));
    EXPECT_TRUE(log.contains("refusing scenario path"));
    EXPECT_FALSE(game->session().isScenarioLoaded());
    std::string error;
    game->commands().runText("loadGame(\"../config\");", error);
    EXPECT_TRUE(log.contains("refusing saved-game name '../config'"));
    EXPECT_EQ(game->session().loadState(), Session::LoadState::Idle);
    EXPECT_FALSE(start("data/data-packs/core/scenarios/standard/none/state.json"));
    EXPECT_TRUE(log.contains("Start game failed"));
    EXPECT_EQ(game->entities().size(), 0u) << "a failed start leaves no state";
}

TEST_F(GameTest, ASavedGameLoadsIntoAnEmptySessionAndOverARunningOne)
{
    EXPECT_EQ(game->session().saveGame("mid.json"), Session::SaveOutcome::NotSaved) << "no game yet";
    ASSERT_TRUE(start(kQuatreBras));
    counter()->gameTurn = 3;
    const uint64_t hash = game->stateHash();
    EXPECT_EQ(game->session().saveGame("../mid.json"), Session::SaveOutcome::NotSaved);
    EXPECT_EQ(game->session().saveGame("mid.json"), Session::SaveOutcome::Written);
    ASSERT_TRUE(state::savedGameExists("mid.json"));
    counter()->gameTurn = 5;
    bool ok = false;
    game->session().loadSavedGame("mid.json", [&](bool outcome) { ok = outcome; });
    ASSERT_TRUE(ok);
    EXPECT_EQ(counter()->gameTurn, 3) << "the state is replaced, the map kept";
    EXPECT_EQ(game->stateHash(), hash);
    EXPECT_EQ(game->session().getScenarioPath(), kQuatreBras) << "the saved game's origin";
    game->session().closeScenario();
    ok = false;
    game->session().loadSavedGame("mid.json", [&](bool outcome) { ok = outcome; });
    ASSERT_TRUE(ok);
    EXPECT_TRUE(game->session().isScenarioLoaded());
    EXPECT_EQ(game->stateHash(), hash);
    vdl::test::LogCapture log;
    std::string error;
    game->commands().runText("loadGame(\"missing\");", error);
    EXPECT_TRUE(log.contains("Cannot load: saved file 'missing.json' does not exist."));
}

// The in-battle menu may load a saved game of another scenario: the running battle gives way to the
// saved one whole, map and all; one that cannot be read closes the battle rather than leaving it
// half replaced.
TEST_F(GameTest, AnotherScenariosSavedGameLoadsOverTheRunningBattle)
{
    const char* const ligny = kLigny;
    ASSERT_TRUE(quatreBrasSavedThenLignyRunning());
    bool ok = false;
    game->session().loadSavedGame("crossroads.json", [&](bool outcome) { ok = outcome; });
    ASSERT_TRUE(ok);
    EXPECT_EQ(game->session().getScenarioPath(), kQuatreBras);
    EXPECT_EQ(counter()->gameTurn, 3);
    ASSERT_EQ(game->session().saveGame("again.json"), Session::SaveOutcome::Written);
    EXPECT_EQ(vdl::utils::readTextFile(state::savedGamePath("again.json")),
        vdl::utils::readTextFile(state::savedGamePath("crossroads.json")))
        << "the saved battle as it was";
    EXPECT_TRUE(game->session().closedBy().empty());

    std::ofstream(state::savedGamePath("cut.json")) << "{\"originalstate\":\"" << ligny << "\",\"entities\":[1,{\"Side\":";
    ok = true;
    game->session().loadSavedGame("cut.json", [&](bool outcome) { ok = outcome; });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(game->session().isScenarioLoaded());
    EXPECT_EQ(game->entities().size(), 0u) << "nothing of either battle is left to resume";
    EXPECT_NE(game->session().closedBy().find("'cut.json' could not be loaded"), std::string::npos)
        << game->session().closedBy();
}

// A scenario's script (and its "loadGame" command) loads only its own scenario's saved games:
// another's would play one battle under the name, sides and ending of the other.
TEST_F(GameTest, AScriptsLoadOfAnotherScenariosSavedGameIsRefused)
{
    const char* const ligny = kLigny;
    ASSERT_TRUE(quatreBrasSavedThenLignyRunning());
    counter()->gameTurn = 2;
    ASSERT_EQ(game->session().saveGame("brook.json"), Session::SaveOutcome::Written);
    counter()->gameTurn = 5;
    vdl::test::LogCapture log;
    std::string error;
    game->commands().runText("loadGame(\"crossroads\");", error);
    EXPECT_TRUE(log.contains("Cannot load 'crossroads.json': it is a saved game of " + std::string(kQuatreBras) +
        ", not of the running scenario " + ligny + "."));
    EXPECT_EQ(game->session().getScenarioPath(), ligny);
    EXPECT_EQ(counter()->gameTurn, 5) << "the battle plays on as it was";
    game->commands().runText("loadGame(\"brook\");", error);
    EXPECT_EQ(game->session().getScenarioPath(), ligny);
    ASSERT_NE(counter(), nullptr);
    EXPECT_EQ(counter()->gameTurn, 2) << "its own scenario's saved game loads";
}

// A saved game keeps neither the orders being carried out nor the actions' progress, so a save
// asked for while something is under way (an action between ActionStarted and ActionCompleted,
// an order handed to a unit but not started, a unit still busy) waits for the end of the first
// frame with nothing under way.
TEST_F(GameTest, ASaveWaitsUntilNothingIsUnderWay)
{
    ASSERT_TRUE(start(kQuatreBras));
    const uint32_t unit = game->entities().holdersInIdOrder(components::ComponentType::BehaviourTree).back();
    auto* tree = game->entities().getComponent<components::BehaviourTreeComponent>(unit);
    ASSERT_NE(tree, nullptr);
    struct Case {
        const char* what;
        std::function<void()> begin;
        std::function<void()> end;
    } cases[] = {
        {"an action", [&] { game->events().fire(scripting::EventData(scripting::EventTypeId::ActionStarted)); },
            [&] { game->events().fire(scripting::EventData(scripting::EventTypeId::ActionCompleted)); }},
        {"an order not yet started", [&] { tree->currentOrder = std::make_shared<orders::MoveOrder>(unit, 0); },
            [&] { tree->currentOrder.reset(); }},
        {"a busy unit", [&] { counter()->pendingEntities.insert(unit); }, [&] { counter()->pendingEntities.clear(); }},
    };
    game->session().saveGame("mid-state.json");
    ASSERT_TRUE(state::savedGameExists("mid-state.json"));
    for (const Case& c : cases) {
        vdl::utils::removeFile(state::savedGamePath("waiting.json"));
        c.begin();
        EXPECT_EQ(game->session().saveGame("waiting.json"), Session::SaveOutcome::Waiting) << c.what;
        game->session().frameEnded();
        EXPECT_FALSE(state::savedGameExists("waiting.json")) << c.what;
        EXPECT_TRUE(game->session().hasPendingSave()) << c.what;
        c.end();
        game->session().frameEnded();
        EXPECT_TRUE(state::savedGameExists("waiting.json")) << c.what;
        EXPECT_FALSE(game->session().hasPendingSave()) << c.what;
    }
    // Kept for Resume while it waits (a quit, the program's end), it is written first, under its name.
    vdl::utils::removeFile(state::savedGamePath("waiting.json"));
    counter()->pendingEntities.insert(unit);
    game->session().saveGame("waiting.json");
    counter()->pendingEntities.clear();
    EXPECT_EQ(game->session().keepForResume(), Session::KeepOutcome::Kept);
    EXPECT_TRUE(state::savedGameExists("waiting.json"));
    // A save still waiting when another game replaces this one, or the scenario closes, is dropped
    // with a warning, not written later with the other game in it.
    vdl::test::LogCapture log;
    vdl::utils::removeFile(state::savedGamePath("waiting.json"));
    counter()->pendingEntities.insert(unit);
    game->session().saveGame("waiting.json");
    bool loaded = false;
    game->session().loadSavedGame("mid-state.json", [&](bool ok) { loaded = ok; });
    EXPECT_TRUE(log.contains("the game was replaced before 'waiting.json' could be saved"));
    EXPECT_FALSE(game->session().hasPendingSave());
    game->session().frameEnded();
    EXPECT_FALSE(state::savedGameExists("waiting.json"));
    ASSERT_TRUE(loaded);
    counter()->pendingEntities.insert(unit);
    game->session().saveGame("waiting.json");
    game->session().closeScenario();
    EXPECT_TRUE(log.contains("the scenario closed before 'waiting.json' could be saved"));
    EXPECT_FALSE(game->session().hasPendingSave());
}

// The multiplayer service as the autosave of a network game sees it.
class FakeNetworkTurns final : public NetworkTurns {
public:
    bool hasSentTurn(const net::Challenge&) const override { return sent; }
    std::string userName() const override { return "me"; }
    void sendTurn(const NetworkTurn& turn, std::function<void(const std::string&)> uploaded) override
    {
        turns.push_back(turn);
        done = std::move(uploaded);
    }
    bool sent = false;
    std::vector<NetworkTurn> turns;
    std::function<void(const std::string&)> done;
};

// A network game's autosave: on the local player's turn the outbound state is written (JSON and the
// compressed form) and the turn goes to the service; on the opponent's turn, with no challenge, or
// after the challenge is complete nothing goes up; nor while the opponent's steps are still being
// replayed and this turn has already been sent.
TEST_F(GameTest, ANetworkGameAutosaveSendsTheLocalTurn)
{
    FakeNetworkTurns service;
    ASSERT_TRUE(startNetworkGame(service));
    // Past the last end-turn step the replay system saw, so the opponent's turn is not sent.
    counter()->stepIndex = 5;
    net::Challenge made;
    const auto challenge = [&](net::ServerChallengeStage stage) {
        made.id = "inst-7";
        made.stage = stage;
        made.participants = {{"me", 1u, false}, {"them", 2u, false}};
        game->client().setActiveChallenge(&made);
    };
    const auto outbound = [&](const char* extension) {
        return "out-inst-7-" + std::to_string(counter()->stepIndex) + extension;
    };
    struct Case {
        const char* what;
        uint32_t phasing;
        bool withChallenge;
        net::ServerChallengeStage stage;
        bool alreadySent;
        bool saved;
        bool sent;
        const char* logLine;
    } cases[] = {
        {"the local turn", 1, true, net::ServerChallengeStage::Playing, false, true, true, nullptr},
        {"the opponent's turn", 2, true, net::ServerChallengeStage::Playing, false, false, false, nullptr},
        {"a complete challenge", 1, true, net::ServerChallengeStage::Complete, false, false, false, nullptr},
        {"no challenge", 1, false, net::ServerChallengeStage::Playing, false, false, false,
            "In a network game but there is no loaded challenge."},
        {"a turn already sent, replay not caught up", 1, true, net::ServerChallengeStage::Playing, true, false, false,
            nullptr},
    };
    for (const Case& c : cases) {
        for (const char* extension : {".json", ".bin"})
            vdl::utils::removeFile(state::savedGamePath(outbound(extension)));
        service.turns.clear();
        service.sent = c.alreadySent;
        counter()->phasingSide = c.phasing;
        if (c.withChallenge)
            challenge(c.stage);
        else
            game->client().clearActiveChallenge();
        vdl::test::LogCapture log;
        std::string error;
        ASSERT_TRUE(game->commands().runText("autosave();", error)) << error;
        game->session().frameEnded(); // a script's autosave waits for the end of the frame
        EXPECT_EQ(state::savedGameExists(outbound(".json")), c.saved) << c.what;
        EXPECT_EQ(state::savedGameExists(outbound(".bin")), c.saved) << c.what;
        EXPECT_FALSE(state::savedGameExists(state::autosaveFileName())) << c.what << ": no single-player autosave";
        ASSERT_EQ(service.turns.size(), c.sent ? 1u : 0u) << c.what;
        if (c.logLine)
            EXPECT_TRUE(log.contains(c.logLine)) << c.what;
        if (!c.sent)
            continue;
        const NetworkTurn& turn = service.turns.front();
        EXPECT_EQ(turn.outboundFile, state::savedGamePath(outbound(".bin"))) << c.what;
        EXPECT_EQ(turn.instanceId, "inst-7");
        EXPECT_EQ(turn.phasingIndex, 0);
        EXPECT_EQ(turn.winnerIndex, -1);
        EXPECT_EQ(turn.scores.size(), 2u);
        EXPECT_EQ(turn.resigned.size(), 2u);
        EXPECT_FALSE(game->session().isTurnUploaded());
        service.done("another-game");
        EXPECT_FALSE(game->session().isTurnUploaded()) << "only this game's upload counts";
        service.done("inst-7");
        EXPECT_TRUE(game->session().isTurnUploaded());
    }
}

// Saved games come from outside too: a damaged or hostile memory of the computer players never
// stops them giving orders after the load.
TEST_F(GameTest, ADamagedComputerPlayerMemoryNeverStallsTheComputer)
{
    const std::string before = savedUpToTheComputerMemory();
    ASSERT_FALSE(before.empty());
    const char* const damaged[] = {
        R"("computerPlayers": {"sides": {"1": {"wakeUpInSteps": 2147483647}, "2": {"wakeUpInSteps": 2147483647}}}})",
        R"("computerPlayers": {"sides": {"1": {"wakeUpInSteps": -1}, "2": {"wakeUpInSteps": -1}}}})",
        R"("computerPlayers": {"sides": {"1": {"visitOrder": [4294967295, 12], "nextUnitIndex": 18446744073709551615, "wakeUpInSteps": 1}}}})",
        R"("computerPlayers": {"random": "x", "sides": {"1": {"visitOrder": "x", "rangedAttackDraws": [[10, 2143289344], [11], 5]}}}})",
        R"("computerPlayers": [1, 2]})",
    };
    for (const char* memory : damaged) {
        std::ofstream(state::savedGamePath("damaged.json")) << before << memory;
        bool ok = false;
        game->session().loadSavedGame("damaged.json", [&](bool outcome) { ok = outcome; });
        ASSERT_TRUE(ok) << memory;
        const auto ordersBefore = game->log().ordersBySide();
        const uint32_t phasing = counter()->phasingSide;
        bool ordered = false;
        for (int frame = 0; frame < 400 && !ordered; ++frame) {
            game->frame();
            const auto now = game->log().ordersBySide();
            const auto was = ordersBefore.find(phasing);
            const auto is = now.find(phasing);
            ordered = is != now.end() && (was == ordersBefore.end() || is->second > was->second);
        }
        EXPECT_TRUE(ordered) << memory;
    }
}

// A saved game's own members are read no further than their owners keep: a log of 100,000 lines
// gives its latest lines, and a kind of battle or a computer memory of hundreds of thousands of
// values is left out (as in a saved game from before it was written) rather than built whole.
TEST_F(GameTest, ASavedGamesOwnMembersAreReadNoFurtherThanWhatIsKept)
{
    const std::string before = savedUpToTheComputerMemory();
    ASSERT_FALSE(before.empty());
    struct Log final : core::SavedSection {
        const char* sectionKey() const override { return "eventLog"; }
        core::KeptShape keptShape() const override { return {3, 4, 5, 100}; }
        void writeSection(vdl::utils::JsonWriter& writer) const override { writer.boolean(false); }
        void restoreSection(const rapidjson::Value* value) override
        {
            restored = "none";
            if (value == nullptr)
                return;
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            value->Accept(writer);
            restored = buffer.GetString();
        }
        std::string restored;
    } log;
    game->session().addSavedSection(log);
    std::string lines;
    for (int i = 0; i < 100'000; ++i)
        lines += (i ? "," : "") + std::string(R"({"text":")") + std::to_string(i) + "\"}";
    std::string many = "0";
    for (int i = 1; i < 300'000; ++i)
        many += ",0";
    std::ofstream(state::savedGamePath("large.json"))
        << before << R"("computerPlayers": {"sides": {"1": {"visitOrder": [)" << many << R"(]}}}, "battle": [)"
        << many << R"(], "eventLog": {"lines": [)" << lines << "]}}";
    bool ok = false;
    game->session().loadSavedGame("large.json", [&](bool outcome) { ok = outcome; });
    EXPECT_TRUE(ok);
    EXPECT_EQ(log.restored, R"({"lines":[{"text":"99997"},{"text":"99998"},{"text":"99999"}]})");
    EXPECT_EQ(game->session().battleKind(), "") << "an array is no kind of battle";
    game->session().removeSavedSection(log);
}

// A memory holding a time, turn or count no computer player writes is refused with the saved game,
// naming the side and the field: a turn begun 2^63 - 1 ms before the clock's reading would overflow
// the turn's length (the player would never end its turn), a count at the top of int32 overflow
// when the player counts on.
TEST_F(GameTest, AComputerPlayerMemoryNoPlayerWritesIsRefused)
{
    const std::string before = savedUpToTheComputerMemory();
    ASSERT_FALSE(before.empty());
    const struct {
        const char* memory;
        const char* reason;
    } hostile[] = {
        {R"({"2": {"msSinceTurnStart": 9223372036854775807}})",
            "side 2: 'msSinceTurnStart' 9223372036854775807 is not a whole number within (0 to 1000000000000)"},
        {R"({"1": {"msSinceTurnStart": -9223372036854775807, "wakeUpInSteps": 1}})",
            "side 1: 'msSinceTurnStart' -9223372036854775807 is not a whole number within"},
        {R"({"1": {"msSinceTurnStart": -1}})", "side 1: 'msSinceTurnStart' -1 is not a whole number within"},
        {R"({"1": {"msSinceTurnStart": 2.5}})", "side 1: 'msSinceTurnStart' 2.5 is not a whole number within"},
        {R"({"1": {"morphRepeatCount": 2147483647}})", "side 1: 'morphRepeatCount' 2147483647 is not a whole number within"},
        {R"({"2": {"visitTurn": -2147483648}})", "side 2: 'visitTurn' -2147483648 is not a whole number within"},
    };
    for (const auto& c : hostile) {
        std::ofstream(state::savedGamePath("hostile.json"))
            << before << R"("computerPlayers": {"sides": )" << c.memory << "}}";
        vdl::test::LogCapture log;
        bool ok = true;
        game->session().loadSavedGame("hostile.json", [&](bool outcome) { ok = outcome; });
        EXPECT_FALSE(ok) << c.memory;
        EXPECT_TRUE(log.contains(std::string("cannot be played: the computer player memory of ") + c.reason))
            << c.memory << "\n" << (log.lines().empty() ? "" : log.lines().back());
    }
    // The players' clock, read in steps and used in milliseconds: 2^62 steps would overflow int64.
    for (const char* steps : {"4611686018427387904", "9223372036854775807", "-1", "2.5", "\"7\"", "1000000000001"}) {
        std::ofstream(state::savedGamePath("hostile.json"))
            << before << R"("computerPlayers": {"clockSteps": )" << steps << R"(, "sides": {}}})";
        vdl::test::LogCapture log;
        bool ok = true;
        game->session().loadSavedGame("hostile.json", [&](bool outcome) { ok = outcome; });
        EXPECT_FALSE(ok) << steps;
        EXPECT_TRUE(log.contains("cannot be played: the computer players' clock: 'clockSteps' ")) << steps;
        EXPECT_TRUE(log.contains("is not a whole number within (0 to 1000000000000)")) << steps;
    }
    // The edges of the ranges load.
    std::ofstream(state::savedGamePath("edges.json")) << before
        << R"("computerPlayers": {"clockSteps": 1000000000000, "sides": {"1": {"msSinceTurnStart": 1000000000000, "morphRepeatCount": 5, "wakeUpInSteps": 1}}}})";
    bool ok = false;
    game->session().loadSavedGame("edges.json", [&](bool outcome) { ok = outcome; });
    EXPECT_TRUE(ok);
}

// A saved game without the computer players' memory (hand-made, or cut short of it), loaded as a
// script's loadGame does at the start of a new battle: each computer player starts afresh at the
// saved moment instead of waiting on the battle it was loaded over, so the turns pass.
TEST_F(GameTest, ASavedGameWithoutTheComputerPlayersMemoryPlaysOn)
{
    const std::string text = vdl::utils::readTextFile(
        std::string(std::getenv("VANDREL_TEST_DATA")) + "saves/at-turn-2-without-computer-players.json");
    ASSERT_EQ(text.find("\"computerPlayers\""), std::string::npos);
    const size_t end = text.rfind('}');
    const std::string withoutMemory[] = {text, text.substr(0, end) + ",\"computerPlayers\":7}",
        text.substr(0, end) + ",\"computerPlayers\":{\"sides\":[]}}"};
    for (const std::string& save : withoutMemory) {
        SCOPED_TRACE(save.substr(end));
        game = std::make_unique<Game>(options);
        ASSERT_TRUE(start(kQuatreBras));
        game->players().toggleAITest(2);
        game->frame();
        std::ofstream(state::savedGamePath("forgetful.json")) << save;
        bool ok = false;
        game->session().loadSavedGame("forgetful.json", [&](bool outcome) { ok = outcome; });
        ASSERT_TRUE(ok);
        const uint32_t savedPhasing = counter()->phasingSide;
        const int32_t savedTurn = counter()->gameTurn;
        bool passed = false;
        for (int frame = 0; frame < 20000 && !passed && !game->entities().isGameOver(); ++frame) {
            game->frame();
            passed = counter()->phasingSide != savedPhasing || counter()->gameTurn != savedTurn;
        }
        EXPECT_TRUE(passed || game->entities().isGameOver()) << "side " << savedPhasing << " never ended its turn";
    }
}

// A saved game whose turn counter has no behaviour tree could never pass a turn: it is refused,
// naming the file and why, and the battle it was loaded over goes on.
TEST_F(GameTest, ASavedGameWhoseTurnsCouldNeverPassIsRefused)
{
    std::string text = vdl::utils::readTextFile(
        std::string(std::getenv("VANDREL_TEST_DATA")) + "saves/at-turn-2-without-computer-players.json");
    const std::string tree = "\"BehaviourTree\": {\"t\": \"turn-counter\"}, ";
    const size_t at = text.find(tree);
    ASSERT_NE(at, std::string::npos);
    text.erase(at, tree.size());
    ASSERT_TRUE(start(kQuatreBras));
    std::ofstream(state::savedGamePath("stalled.json")) << text;
    vdl::test::LogCapture log;
    bool ok = true;
    game->session().loadSavedGame("stalled.json", [&](bool outcome) { ok = outcome; });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.contains("Session: 'stalled.json' cannot be played: the turn counter (entity "));
    EXPECT_TRUE(log.contains("has no behaviour tree to pass the turns"));
}

// A side that cannot act (no action points: its units can give no orders, and its turn starts
// without an action of the turn counter) still ends its turn, so the battle goes on to its end.
TEST_F(GameTest, ComputerPlayersThatCannotActStillPassTheTurn)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> sidesWithoutPoints;
    };
    const Case cases[] = {{"one side", {2}}, {"both sides", {1, 2}}};
    game = std::make_unique<Game>(options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start(kQuatreBras));
        game->players().toggleAITest(2);
        for (const uint32_t side : c.sidesWithoutPoints) {
            for (const uint32_t id : game->entities().holdersInIdOrder(components::ComponentType::ActionPoints)) {
                if (game->entities().getComponent<components::ActionPointsComponent>(id)->side == side)
                    game->entities().destroyEntity(id, 0);
            }
        }
        for (int frame = 0; frame < 20000 && counter() != nullptr && counter()->gameTurn < 4 &&
             counter()->stage != components::TurnCounterStage::Over;
             ++frame)
            game->frame();
        ASSERT_NE(counter(), nullptr);
        EXPECT_TRUE(counter()->gameTurn >= 4 || counter()->stage == components::TurnCounterStage::Over)
            << "game turn " << counter()->gameTurn;
        game->players().toggleAITest(2);
        game->session().closeScenario();
    }
}

// An earlier save loaded over the running battle plays on exactly as the battle went on from that
// save the first time: the computer players take back the memory they had then, not the one they
// have now.
TEST_F(GameTest, AnEarlierSaveLoadedOverTheRunningBattlePlaysOnAsBefore)
{
    game.reset();
    options.seed = 13;
    game = std::make_unique<Game>(options);
    ASSERT_TRUE(start(kQuatreBras));
    game->players().toggleAITest(2);
    game->config().setInt("game-speed", 1);
    uint64_t steps = 0;
    std::vector<uint64_t>* hashes = nullptr;
    const auto recordStep = [&] {
        ++steps;
        if (hashes != nullptr)
            hashes->push_back(game->stateHash());
    };
    game->afterStep = recordStep;
    const auto playSteps = [&](uint64_t count) {
        const uint64_t until = steps + count;
        while (steps < until)
            game->frame();
    };
    playSteps(600);
    game->session().saveGame("earlier.json");
    while (game->session().hasPendingSave())
        game->frame();
    ASSERT_TRUE(state::savedGameExists("earlier.json"));
    const uint64_t atSave = game->stateHash();
    std::vector<uint64_t> first;
    hashes = &first;
    playSteps(900);
    hashes = nullptr;
    bool ok = false;
    game->session().loadSavedGame("earlier.json", [&](bool outcome) { ok = outcome; });
    ASSERT_TRUE(ok);
    EXPECT_EQ(game->stateHash(), atSave) << "the save loads back to the state it was written from";
    std::vector<uint64_t> again;
    hashes = &again;
    playSteps(900);
    hashes = nullptr;
    ASSERT_EQ(again.size(), first.size());
    EXPECT_EQ(again, first);
    EXPECT_GT(game->log().ordersBySide().at(1), 2u) << "the computer players gave orders meanwhile";

    // A new composition, as a new run of the program would have, loads the save and goes on alike:
    // the seeded die travels in the save as well.
    game.reset();
    game = std::make_unique<Game>(options);
    game->players().toggleAITest(2);
    game->config().setInt("game-speed", 1);
    game->afterStep = recordStep;
    ok = false;
    game->session().loadSavedGame("earlier.json", [&](bool outcome) { ok = outcome; });
    ASSERT_TRUE(ok);
    EXPECT_EQ(game->stateHash(), atSave);
    std::vector<uint64_t> fresh;
    hashes = &fresh;
    playSteps(900);
    hashes = nullptr;
    EXPECT_EQ(fresh, first);
}

// A battle saved, then loaded by another program that has no seed of its own (as in a window, where
// nothing is seeded), plays on to the uninterrupted battle's end step for step: the dice, the
// computer players' draws and memory and their clock all travel in the save. Saved at a game
// turn's start, or when the person leaves in the middle of a side-turn while a unit acts (the
// action is played to its end first); saving changes nothing of the battle that goes on.
TEST_F(GameTest, ABattleSavedAndLoadedElsewhereEndsAsTheUninterruptedOne)
{
    struct Case {
        const char* scenario;
        uint64_t seed;
        int32_t gameTurn;
        bool midSideTurn; // left while an action is under way; else saved as the game turn starts
    } cases[] = {
        {kQuatreBras, 1, 3, false},
        {kLigny, 2, 2, false},
        {kQuatreBras, 3, 2, true},
        {kLigny, 1, 4, true},
    };
    uint64_t steps = 0;
    const auto compose = [&](std::optional<uint64_t> seed) {
        game.reset();
        options.seed = seed;
        game = std::make_unique<Game>(options);
        game->config().setInt("game-speed", 1);
        game->players().toggleAITest(2);
        game->players().setSideLevels({2});
        game->afterStep = [&steps] { ++steps; };
    };
    const auto over = [&] { return counter() == nullptr || counter()->stage == components::TurnCounterStage::Over; };
    // Who holds each control point: the state hash leaves the points out.
    const auto pointOwners = [&] {
        std::vector<std::pair<uint32_t, uint32_t>> owners;
        for (const uint32_t id : game->entities().holdersInIdOrder(components::ComponentType::ControlPoint)) {
            if (const auto* allegiance = game->entities().getComponent<components::AllegianceComponent>(id))
                owners.emplace_back(id, allegiance->side);
        }
        return owners;
    };
    const auto playToTheEnd = [&] {
        while (!over() && steps < 40000)
            game->frame();
        return std::pair{steps, game->stateHash()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " seed " + std::to_string(c.seed) + " turn " + std::to_string(c.gameTurn) +
            (c.midSideTurn ? " in the middle of a side-turn" : " at its start"));
        compose(c.seed);
        steps = 0;
        ASSERT_TRUE(start(c.scenario));
        const auto straight = playToTheEnd();
        ASSERT_TRUE(over()) << "the battle ends";

        compose(c.seed);
        steps = 0;
        ASSERT_TRUE(start(c.scenario));
        while (!over() && (counter()->gameTurn < c.gameTurn || (c.midSideTurn && game->session().isQuiet())))
            game->frame();
        ASSERT_FALSE(over());
        const char* saved = c.midSideTurn ? "left.json" : "turn-start.json";
        if (c.midSideTurn) {
            ASSERT_EQ(game->session().keepForResume(), Session::KeepOutcome::Kept);
            // Kept aside: the battle played on writes its autosave again at every game turn.
            std::filesystem::copy_file(state::savedGamePath(state::autosaveFileName()), state::savedGamePath(saved),
                std::filesystem::copy_options::overwrite_existing);
        } else {
            game->session().saveGame(saved);
            while (game->session().hasPendingSave())
                game->frame();
        }
        ASSERT_TRUE(state::savedGameExists(saved));
        const uint64_t savedAt = steps;
        const uint64_t hashAtSave = game->stateHash();
        const auto ownersAtSave = pointOwners();
        EXPECT_EQ(playToTheEnd(), straight) << "saving changes nothing of the battle";

        compose(std::nullopt);
        steps = savedAt;
        bool loaded = false;
        game->session().loadSavedGame(saved, [&](bool ok) { loaded = ok; });
        ASSERT_TRUE(loaded);
        EXPECT_EQ(game->stateHash(), hashAtSave);
        EXPECT_EQ(pointOwners(), ownersAtSave) << "every control point keeps the owner it was saved with";
        EXPECT_EQ(playToTheEnd(), straight) << "the loaded battle ends at the same step with the same state";
        game->session().closeScenario();
    }
}

// The shell of a battle whose saves fail: notes the messages the person is shown and the windows
// asked for.
class NotingShell final : public SessionShell {
public:
    void showMessage(const std::string& text, const std::string&) override { messages.push_back(text); }
    void showNotice(const std::string& text) override { notices.push_back(text); }
    void showWindow(const std::string& name) override { shown.push_back(name); }
    std::vector<std::string> messages;
    std::vector<std::string> notices;
    std::vector<std::string> shown;
};

// A disk that takes no save: a full one (the file size limit of this process), or a saved-games
// folder that cannot be made (a file in its place), as a read-only disk refuses it.
struct FailingDisk {
    const char* what;
    bool earlierAutosave; // an earlier battle's autosave is there to stay whole
    const char* reason;
};
const FailingDisk kFailingDisks[] = {
    {"a full disk", true, "File too large"},
    {"no saved-games folder", false, "Not a directory"},
};

class FailingSaveTest : public GameTest, public ::testing::WithParamInterface<FailingDisk> {
protected:
    FailingSaveTest()
    {
        options.shell = &shell;
        game.reset(); // one game at a time
        game = std::make_unique<Game>(options);
    }
    // The disk fails from here on.
    void failDisk()
    {
        if (GetParam().earlierAutosave) {
            full.emplace();
            return;
        }
        const std::string folder = state::savedGamesFolder();
        std::filesystem::remove_all(folder);
        std::ofstream(folder.substr(0, folder.size() - 1)) << "a file where the folder should be";
    }
    // The disk takes saves again.
    void restoreDisk()
    {
        full.reset();
        std::error_code ignored;
        if (!GetParam().earlierAutosave)
            std::filesystem::remove(vdl::utils::getLibraryDirectory() + "savedgames", ignored);
    }
    std::string autosaveText() const { return vdl::utils::readTextFile(state::savedGamePath(state::autosaveFileName())); }
    NotingShell shell;
    std::optional<vdl::test::FullDisk> full;
};

// The battle menu's quit whose save fails stays in the battle and says why; the earlier autosave
// is left whole. Quit again, the person leaves without it.
TEST_P(FailingSaveTest, AQuitWhoseSaveFailsStaysInTheBattleAndSaysWhy)
{
    ASSERT_TRUE(start(kQuatreBras));
    std::string earlier;
    if (GetParam().earlierAutosave) {
        ASSERT_EQ(game->session().keepForResume(), Session::KeepOutcome::Kept);
        earlier = autosaveText();
        ASSERT_FALSE(earlier.empty());
    }
    counter()->gameTurn = 4;
    failDisk();
    shell.shown.clear(); // the start menu the game opened on
    std::string error;
    ASSERT_TRUE(game->commands().runText("closeGame();", error)) << error;
    EXPECT_TRUE(game->session().isScenarioLoaded()) << "the battle stays";
    EXPECT_TRUE(shell.shown.empty()) << "no start menu";
    ASSERT_EQ(shell.messages.size(), 1u);
    const std::string& said = shell.messages[0];
    EXPECT_TRUE(said.starts_with(std::string(Session::kKeepRefused) + "\n'autosave.json': ")) << said;
    EXPECT_NE(said.find(GetParam().reason), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with(Session::kLeaveUnsaved)) << said;
    EXPECT_EQ(counter()->gameTurn, 4) << "the battle as it was";

    ASSERT_TRUE(game->commands().runText("closeGame();", error)) << error;
    EXPECT_FALSE(game->session().isScenarioLoaded()) << "asked again, the person leaves";
    EXPECT_EQ(shell.shown, std::vector<std::string>{"start-menu"});
    EXPECT_EQ(shell.messages.size(), 1u);
    full.reset();
    if (GetParam().earlierAutosave)
        EXPECT_EQ(autosaveText(), earlier) << "the earlier autosave is whole";
    else
        EXPECT_FALSE(state::savedGameExists(state::autosaveFileName()));
}

// The program's end (the window's close, a signal) asks as the quit does; once the disk takes the
// save again, the battle is kept and the program may end.
TEST_P(FailingSaveTest, LeavingWhenTheSaveFailsIsRefusedOnceAndKeptWhenItWorks)
{
    ASSERT_TRUE(start(kQuatreBras));
    failDisk();
    EXPECT_FALSE(game->session().mayLeave());
    EXPECT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(game->session().saveProblem().find(GetParam().reason), std::string::npos) << game->session().saveProblem();
    restoreDisk();
    EXPECT_TRUE(game->session().mayLeave());
    EXPECT_TRUE(state::savedGameExists(state::autosaveFileName())) << "kept for Resume";
    EXPECT_TRUE(game->session().saveProblem().empty());
}

// A turn's autosave that fails is told, once until one is written again, in a notice: a disk that
// stays full does not stop every turn with a message the person must close.
TEST_P(FailingSaveTest, AnAutosaveThatFailsIsToldOnceUntilOneIsWritten)
{
    ASSERT_TRUE(start(kQuatreBras));
    std::string error;
    const auto autosave = [&] {
        ASSERT_TRUE(game->commands().runText("autosave();", error)) << error;
        game->session().frameEnded();
    };
    failDisk();
    autosave();
    autosave();
    EXPECT_TRUE(shell.messages.empty());
    ASSERT_EQ(shell.notices.size(), 1u);
    EXPECT_TRUE(shell.notices[0].starts_with(std::string(Session::kAutosaveRefused) + "\n")) << shell.notices[0];
    EXPECT_NE(shell.notices[0].find(GetParam().reason), std::string::npos) << shell.notices[0];
    restoreDisk();
    autosave();
    EXPECT_TRUE(state::savedGameExists(state::autosaveFileName()));
    failDisk();
    autosave();
    EXPECT_EQ(shell.notices.size(), 2u) << "told again after one that worked";
}

// A save the person asked for while an action was under way was promised ("The game will be
// saved..."): however that wait ends without the file, they are told, and a quit then stays.
TEST_P(FailingSaveTest, ASaveThatWaitedForAnActionAndWasNotWrittenIsTold)
{
    struct Case {
        const char* what;
        std::function<void()> end;
        const char* firstLine;
        bool diskReason; // on a failing disk, or a wait that ends without writing
        bool stays;
    };
    const Case cases[] = {
        {"the action ends", [&] { game->session().frameEnded(); }, Session::kSaveRefused, true, true},
        {"the person quits", [&] { EXPECT_FALSE(game->session().mayLeave()); }, Session::kKeepRefused, true, true},
        {"the battle is closed", [&] { game->session().closeScenario(); }, Session::kSaveRefused, false, false},
        {"another game is loaded", [&] { game->session().loadSavedGame(state::autosaveFileName(), nullptr); },
            Session::kSaveRefused, false, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(start(kQuatreBras)) << c.what;
        ASSERT_EQ(game->session().keepForResume(), Session::KeepOutcome::Kept) << c.what;
        const uint32_t unit = game->entities().holdersInIdOrder(components::ComponentType::BehaviourTree).back();
        counter()->pendingEntities.insert(unit);
        ASSERT_EQ(game->session().saveGame("asked.json"), Session::SaveOutcome::Waiting) << c.what;
        counter()->pendingEntities.clear();
        if (c.diskReason)
            failDisk();
        shell.messages.clear();
        c.end();
        if (c.diskReason)
            restoreDisk();
        EXPECT_FALSE(state::savedGameExists("asked.json")) << c.what;
        ASSERT_EQ(shell.messages.size(), 1u) << c.what;
        const std::string& said = shell.messages[0];
        EXPECT_TRUE(said.starts_with(std::string(c.firstLine) + "\n'asked.json': ")) << c.what << ": " << said;
        EXPECT_NE(said.find(c.diskReason ? GetParam().reason : "before it could be saved"), std::string::npos)
            << c.what << ": " << said;
        EXPECT_EQ(game->session().isScenarioLoaded(), c.stays) << c.what;
        EXPECT_FALSE(game->session().hasPendingSave()) << c.what;
        game->session().closeScenario();
    }
}

// A network game's turn goes up only with its state on disk, both forms: the turn names the
// compressed file, which would be missing or an older turn's.
TEST_P(FailingSaveTest, ANetworkTurnWhoseStateWasNotWrittenIsNotSent)
{
    FakeNetworkTurns service;
    ASSERT_TRUE(startNetworkGame(service));
    counter()->stepIndex = 5;
    counter()->phasingSide = 1;
    net::Challenge made;
    made.id = "inst-7";
    made.stage = net::ServerChallengeStage::Playing;
    made.participants = {{"me", 1u, false}, {"them", 2u, false}};
    game->client().setActiveChallenge(&made);
    const std::string bin = state::savedGamePath("out-inst-7-5.bin");
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::function<void()> restore;
        std::string reason;
    };
    const Case cases[] = {
        {GetParam().what, [&] { failDisk(); }, [&] { restoreDisk(); }, GetParam().reason},
        {"a folder where the compressed form goes",
            [&] {
                std::filesystem::remove(bin);
                std::filesystem::create_directories(bin);
            },
            [&] { std::filesystem::remove(bin); }, "in its compressed form: it is a folder"},
    };
    for (const Case& c : cases) {
        shell.notices.clear();
        c.fail();
        std::string error;
        ASSERT_TRUE(game->commands().runText("autosave();", error)) << error;
        game->session().frameEnded();
        c.restore();
        EXPECT_TRUE(service.turns.empty()) << c.what;
        ASSERT_EQ(shell.notices.size(), 1u) << c.what;
        EXPECT_TRUE(shell.notices[0].starts_with(std::string(Session::kAutosaveRefused) + "\n")) << shell.notices[0];
        EXPECT_NE(shell.notices[0].find(c.reason), std::string::npos) << c.what << ": " << shell.notices[0];
        ASSERT_TRUE(game->commands().runText("autosave();", error)) << error;
        game->session().frameEnded();
        EXPECT_EQ(service.turns.size(), 1u) << c.what << ": sent once the state is written";
        service.turns.clear();
    }
    game->client().clearActiveChallenge();
}

INSTANTIATE_TEST_SUITE_P(Disks, FailingSaveTest, ::testing::ValuesIn(kFailingDisks),
    [](const ::testing::TestParamInfo<FailingDisk>& info) {
        std::string name = info.param.what;
        std::erase(name, ' ');
        std::erase(name, '-');
        return name;
    });

// A saved game keeps the kind of battle it is and the campaign it was started in: loaded again, a
// battle played on its own stays one even though a campaign holds its scenario (the score window
// leads on by that campaign); a saved game from before it kept them is taken, as it always was,
// for a battle of the campaign that holds its scenario.
TEST_F(GameTest, ASavedGameKeepsTheKindOfBattleItIs)
{
    const char* const kLigny = "data/data-packs/core/scenarios/standard/ligny/state.json";
    const auto holder = game->mod().getCampaignList().findScenarioCampaign(kLigny);
    ASSERT_TRUE(holder.has_value());
    const std::string campaign = holder->first->getUniqueId();
    struct Case {
        const char* kind;
        std::string campaignId;
        bool olderSave; // saved without the record of its kind
        const char* kindAfter;
        std::string campaignAfter;
    } cases[] = {
        {battlekind::kQuickBattle, "", false, battlekind::kQuickBattle, ""},
        {battlekind::kNewGame, "", false, battlekind::kNewGame, ""},
        {battlekind::kCampaign, campaign, false, battlekind::kCampaign, campaign},
        {battlekind::kQuickBattle, "", true, "", campaign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.olderSave ? ", an older save" : ""));
        state::StartOptions start;
        start.kind = c.kind;
        bool started = false;
        game->session().startGame(kLigny, c.campaignId, start, [&](bool ok) { started = ok; });
        ASSERT_TRUE(started);
        EXPECT_EQ(game->session().battleKind(), c.kind);
        ASSERT_EQ(game->session().saveGame("kind.json"), Session::SaveOutcome::Written);
        game->session().closeScenario();
        if (c.olderSave) {
            const std::string text = vdl::utils::readTextFile(state::savedGamePath("kind.json"));
            const std::string older = std::regex_replace(text, std::regex(R"re(,\s*"battle"\s*:\s*\{[^}]*\})re"), "");
            ASSERT_NE(older, text);
            std::ofstream(state::savedGamePath("kind.json"), std::ios::trunc) << older;
        }
        game = std::make_unique<Game>(options);
        bool loaded = false;
        game->session().loadSavedGame("kind.json", [&](bool ok) { loaded = ok; });
        ASSERT_TRUE(loaded);
        EXPECT_EQ(game->session().battleKind(), c.kindAfter);
        EXPECT_EQ(game->session().campaignId(), c.campaignAfter);
        game->session().closeScenario();
    }
}

TEST_F(GameTest, AnAbsoluteOriginalStateIsTakenOnlyInsideTheGamesFolders)
{
    ASSERT_TRUE(start(kQuatreBras));
    game->session().saveGame("plain.json");
    game->session().closeScenario();
    const std::string text = vdl::utils::readTextFile(state::savedGamePath("plain.json"));
    const std::string relative = std::string("\"") + kQuatreBras + "\"";
    ASSERT_NE(text.find(relative), std::string::npos);
    const auto saveWith = [&](const std::string& name, const std::string& originalState) {
        std::string copy = text;
        copy.replace(copy.find(relative), relative.size(), "\"" + originalState + "\"");
        std::ofstream(state::savedGamePath(name)) << copy;
    };
    saveWith("inside.json", vdl::utils::getExecutableDirectory() + kQuatreBras);
    saveWith("outside.json", "/tmp/elsewhere/state.json");
    bool ok = true;
    vdl::test::LogCapture log;
    game->session().loadSavedGame("outside.json", [&](bool outcome) { ok = outcome; });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.contains("original state path '/tmp/elsewhere/state.json' leaves its folder"));
    EXPECT_FALSE(game->session().isScenarioLoaded());
    game->session().loadSavedGame("inside.json", [&](bool outcome) { ok = outcome; });
    EXPECT_TRUE(ok) << "an absolute path inside the resource folder is accepted";
}

TEST_F(GameTest, AFinishedSinglePlayerGameDeletesItsAutosave)
{
    ASSERT_TRUE(start(kQuatreBras));
    std::string error;
    game->commands().runText("autosave();", error);
    EXPECT_FALSE(state::savedGameExists(state::autosaveFileName())) << "written at the end of the frame, not in a step";
    game->session().frameEnded();
    ASSERT_TRUE(state::savedGameExists(state::autosaveFileName()));
    game->commands().runText("victory(1);", error);
    EXPECT_EQ(counter()->stage, components::TurnCounterStage::Over);
    EXPECT_EQ(counter()->winner, 1u);
    game->commands().runText("autosave();", error);
    game->session().frameEnded();
    EXPECT_FALSE(state::savedGameExists(state::autosaveFileName()));
}

// A script naming a side the battle does not have crowns nobody: the battle goes on.
TEST_F(GameTest, VictoryOfAnEntityThatIsNoSideIsRefused)
{
    ASSERT_TRUE(start(kQuatreBras));
    const uint32_t unit = game->entities().holdersInIdOrder(components::ComponentType::Allegiance).front();
    for (const uint32_t named : {0u, 99u, 4294967295u, unit}) {
        SCOPED_TRACE(named);
        vdl::test::LogCapture log;
        std::string error;
        game->commands().runText("victory(" + std::to_string(named) + ");", error);
        EXPECT_NE(counter()->stage, components::TurnCounterStage::Over);
        EXPECT_TRUE(log.contains("calls 'victory' on entity " + std::to_string(named) + ", which is not a side; refused"));
    }
    std::string error;
    game->commands().runText("victory(2);", error);
    EXPECT_EQ(counter()->stage, components::TurnCounterStage::Over);
    EXPECT_EQ(counter()->winner, 2u);
}

TEST_F(GameTest, GameOverDecidesByScore)
{
    struct Case {
        std::vector<float> scores;
        uint32_t winner;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Only a side of the battle wins: negative leads count, a NaN score is the lowest.
    const Case cases[] = {{{10, 10}, 0xFFFFFFFFu}, {{2, 3}, 2}, {{0, 0}, 0xFFFFFFFFu}, {{5, 1}, 1},
        {{-5, -3}, 2}, {{-5, 0}, 2}, {{-3, -3}, 0xFFFFFFFFu}, {{nan, -1}, 2}, {{-1e30f, nan}, 1},
        {{nan, nan}, 0xFFFFFFFFu}, {{-inf, nan}, 1}, {{inf, inf}, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        ASSERT_TRUE(start(kQuatreBras));
        const std::vector<uint32_t> sides = game->entities().holdersInIdOrder(components::ComponentType::Side);
        ASSERT_EQ(sides.size(), c.scores.size());
        for (size_t i = 0; i < sides.size(); ++i)
            game->entities().getComponent<components::SideComponent>(sides[i])->score = c.scores[i];
        counter()->stage = components::TurnCounterStage::Playing;
        std::string error;
        game->commands().runText("gameOver();", error);
        EXPECT_EQ(counter()->stage, components::TurnCounterStage::Over);
        EXPECT_EQ(counter()->winner, c.winner);
        game->commands().runText("victory(1);", error);
        EXPECT_EQ(counter()->winner, c.winner) << "a second ending changes nothing";
        game->session().closeScenario();
    }
}

// Records which players were given computer players; their orders lists are the game's own.
class FakePlayers final : public PlayerFactory {
public:
    class Computer final : public ComputerPlayer {
    public:
        explicit Computer(int& loads) : m_loads(loads) {}
        void scenarioLoaded() override { ++m_loads; }
    private:
        int& m_loads;
    };
    std::unique_ptr<orders::PossibleOrders> createPlayerOrders(uint32_t player, const staticmodel::World& world) override
    {
        return lists->createPlayerOrders(player, world);
    }
    std::unique_ptr<ComputerPlayer> createComputerPlayer(uint32_t player, const staticmodel::World&,
        orders::PossibleOrders&) override
    {
        computers.push_back(player);
        return std::make_unique<Computer>(loads);
    }
    PlayerFactory* lists = nullptr;
    std::vector<uint32_t> computers;
    int loads = 0;
};

// A game whose players the fake makes, in a folder of its own.
struct FakePlayersGame {
    FakePlayersGame()
    {
        options.settingsFolder = folder.path();
        options.logFilePath = folder.file("gamelog.json");
        options.players = &fake;
        game = std::make_unique<Game>(options);
        fake.lists = &game->computerPlayers();
    }
    bool start()
    {
        bool ok = false;
        game->session().startGame(kQuatreBras, "", state::StartOptions(), [&](bool outcome) { ok = outcome; });
        return ok;
    }
    vdl::test::TempFolder folder;
    FakePlayers fake;
    GameOptions options;
    std::unique_ptr<Game> game;
};

TEST(PlayerManagerTest, OneComputerSideAndTheAITest)
{
    FakePlayersGame run;
    ASSERT_TRUE(run.start());
    FakePlayers& fake = run.fake;
    Game& game = *run.game;
    PlayerManager& players = game.players();
    EXPECT_EQ(fake.computers, (std::vector<uint32_t>{2}));
    EXPECT_EQ(fake.loads, 1);
    EXPECT_EQ(players.getLocalPlayer(), 1u) << "the side no computer plays";
    EXPECT_TRUE(players.isAI(2));
    EXPECT_FALSE(players.isAI(1));
    EXPECT_FALSE(players.isNetworkGame());
    EXPECT_NE(players.getLocalPossibleOrders(), nullptr);

    std::string error;
    game.commands().runText("toggleAITest();", error);
    EXPECT_EQ(fake.computers, (std::vector<uint32_t>{2, 1})) << "the local side gets a test computer player";
    EXPECT_EQ(game.entities().getComponent<components::SideComponent>(1)->aiDifficulty, components::AIDifficulty::Hard);
    EXPECT_TRUE(players.isComputerPlayed(1));
    EXPECT_FALSE(players.isAI(1)) << "test computer players are not scenario computer players";
    EXPECT_EQ(players.getLocalPlayer(), 1u);
    game.commands().runText("toggleAITest();", error);
    EXPECT_FALSE(players.isComputerPlayed(1));
    EXPECT_EQ(game.entities().getComponent<components::SideComponent>(1)->aiDifficulty, components::AIDifficulty::Hard)
        << "the difficulty stays set";
    game.commands().runText("toggleAITestCasual();", error);
    game.session().closeScenario();
    fake.computers.clear();
    EXPECT_TRUE(run.start());
    EXPECT_EQ(fake.computers, (std::vector<uint32_t>{2, 1})) << "the AI test holds for every later scenario";
    EXPECT_EQ(game.entities().getComponent<components::SideComponent>(1)->aiDifficulty, components::AIDifficulty::Casual);
}

// Levels asked for every side reach the scenario's own computer side too, one level for all or one
// per side in side order, now and at every later load.
TEST(PlayerManagerTest, SideLevelsReachEverySide)
{
    using components::AIDifficulty;
    struct Case {
        const char* name;
        std::vector<int32_t> levels;
        AIDifficulty side1, side2;
    };
    const Case cases[] = {
        {"one level for all", {0}, AIDifficulty::Casual, AIDifficulty::Casual},
        {"one per side", {2, 0}, AIDifficulty::Hard, AIDifficulty::Casual},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlayersGame run;
        ASSERT_TRUE(run.start());
        Game& game = *run.game;
        auto level = [&](uint32_t side) { return game.entities().getComponent<components::SideComponent>(side)->aiDifficulty; };
        game.players().setSideLevels(c.levels);
        EXPECT_EQ(level(1), c.side1);
        EXPECT_EQ(level(2), c.side2) << "the scenario's computer side plays at the level asked";
        game.session().closeScenario();
        ASSERT_TRUE(run.start());
        EXPECT_EQ(level(1), c.side1) << "after a new load";
        EXPECT_EQ(level(2), c.side2);
    }
}

// The composition gives every side its possible orders and the scenario's computer side a real
// computer player, which gives its own units orders once the game runs; the rule systems are all
// there.
TEST_F(GameTest, TheComputerSideGivesItsUnitsOrders)
{
    // Seeded, so the computer players read the game's clock: their pause before ending a turn is
    // counted in steps, not in the machine's time.
    game.reset();
    options.seed = 5;
    game = std::make_unique<Game>(options);
    ASSERT_TRUE(start(kQuatreBras));
    EXPECT_EQ(game->systems().systemCount(), 22u);
    EXPECT_TRUE(game->players().isAI(2));
    EXPECT_NE(game->players().possibleOrdersOf(1), nullptr);
    EXPECT_NE(game->players().possibleOrdersOf(2), nullptr);
    EXPECT_EQ(game->players().computerPlayerCount(), 1u);
    // Side 1 is the person's, and phasing: the computer waits.
    ASSERT_EQ(counter()->phasingSide, 1u);
    game->config().setInt("game-speed", 3);
    for (int frame = 0; frame < 60; ++frame)
        game->frame();
    EXPECT_EQ(game->log().ordersBySide().count(2), 0u) << "the computer waits for its turn";
    // A test computer player takes side 1, plays its turn and ends it.
    game->players().toggleAITest(2);
    for (int frame = 0; frame < 4000 && game->log().ordersBySide().count(2) == 0; ++frame)
        game->frame();
    ASSERT_EQ(game->log().ordersBySide().count(2), 1u) << "the computer side's turn came and it gave orders";
    EXPECT_GT(game->log().ordersBySide().at(1), 1u) << "the test computer player moved side 1's units before ending";
    const ThinkingTimes* thinking = game->thinkingTimes();
    ASSERT_NE(thinking, nullptr);
    EXPECT_EQ(thinking->figures().count(1), 1u);
}

TEST(ThinkingTimesTest, FiguresArePerSideTurnNotPerWakeUp)
{
    struct Wake {
        uint32_t side;
        int32_t gameTurn;
        double ms;
    };
    struct Case {
        std::vector<Wake> wakes;
        std::map<uint32_t, std::pair<double, double>> meanAndWorst;
    } cases[] = {
        {{}, {}},
        {{{1, 1, 2.0}, {1, 1, 3.0}, {1, 2, 1.0}}, {{1, {3.0, 5.0}}}},
        {{{1, 1, 4.0}, {2, 1, 1.0}, {2, 1, 1.0}, {1, 2, 0.0}, {2, 2, 6.0}}, {{1, {2.0, 4.0}}, {2, {4.0, 6.0}}}},
    };
    for (const Case& c : cases) {
        ThinkingTimes times;
        for (const Wake& wake : c.wakes)
            times.add(wake.side, wake.gameTurn, wake.ms);
        const auto figures = times.figures();
        ASSERT_EQ(figures.size(), c.meanAndWorst.size());
        for (const auto& [side, expected] : c.meanAndWorst) {
            EXPECT_DOUBLE_EQ(figures.at(side).meanMs, expected.first) << "side " << side;
            EXPECT_DOUBLE_EQ(figures.at(side).worstMs, expected.second) << "side " << side;
        }
    }
}

// The sample scenarios always end: by a broken army, the objective, or at their last game turn.
TEST_F(GameTest, TheSampleScenariosEnd)
{
    const char* const kLigny = "data/data-packs/core/scenarios/standard/ligny/state.json";
    struct Case {
        const char* scenario;
        int32_t gameTurn;
        scripting::EventTypeId event;
        std::vector<uint32_t> destroyed;
        const char* holder;
        uint32_t winner;
        const char* because;
    } cases[] = {
        {kQuatreBras, 8, scripting::EventTypeId::EndGameTurn, {}, nullptr, 1, "Ney's time has run out"},
        {kQuatreBras, 6, scripting::EventTypeId::EndGameTurn, {}, "2", 2, "The Empire holds the crossroads"},
        {kQuatreBras, 6, scripting::EventTypeId::EndGameTurn, {}, "1", 0xFFFFFFFFu, nullptr},
        {kQuatreBras, 2, scripting::EventTypeId::EndTurn, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49}, nullptr, 1, "Ney's corps is broken"},
        {kQuatreBras, 2, scripting::EventTypeId::EndTurn, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, nullptr, 2, "Wellington's army"},
        {kLigny, 10, scripting::EventTypeId::EndGameTurn, {40}, nullptr, 1, "Dusk after ten game turns"},
        {kLigny, 10, scripting::EventTypeId::EndGameTurn, {}, nullptr, 0xFFFFFFFFu, "Dusk"},
        {kLigny, 3, scripting::EventTypeId::EndTurn, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, nullptr, 2, "Blücher's army is broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " turn " + std::to_string(c.gameTurn));
        vdl::test::LogCapture log;
        ASSERT_TRUE(start(c.scenario));
        EXPECT_FALSE(log.contains("error")) << "the script parses";
        counter()->stage = components::TurnCounterStage::Playing;
        counter()->gameTurn = c.gameTurn;
        for (const uint32_t unit : c.destroyed)
            game->entities().destroyEntity(unit, 0);
        std::string error;
        if (c.holder)
            game->commands().runText(std::string("setTriggerVar(\"Crossroads\", \"holder\", \"") + c.holder + "\");", error);
        game->events().fire(scripting::EventData(c.event));
        if (c.because) {
            EXPECT_EQ(counter()->stage, components::TurnCounterStage::Over);
            EXPECT_EQ(counter()->winner, c.winner);
            EXPECT_NE(game->testCommands().lastLoggedText().find(c.because), std::string::npos)
                << game->testCommands().lastLoggedText();
        } else {
            EXPECT_EQ(counter()->stage, components::TurnCounterStage::Playing) << "the battle goes on";
        }
        game->session().closeScenario();
    }
}

TEST_F(GameTest, TheBattleLogRecordsTheScenario)
{
    ASSERT_TRUE(start(kQuatreBras));
    game->session().closeScenario();
    EXPECT_TRUE(game->log().logEngineExit());
    EXPECT_TRUE(vdl::utils::fileExists(folder.file("gamelog.json.gz")));
}

} // namespace
} // namespace core
