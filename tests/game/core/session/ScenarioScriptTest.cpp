// A scenario's script is data: a mod can remove the unit whose own action fired the event, or
// close, restart, resume or load the game from a trigger in the middle of a step. Each case is the
// sample battle with one trigger appended to its script, every side played by the computer, a
// few hundred steps played headless: the step in progress finishes on sound memory, a removed
// unit stops acting, and a session change takes effect at the end of the frame.
#include "core/session/Game.h"
#include "core/session/PlayerManager.h"
#include "core/session/Session.h"

#include "components/ActionPointsComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "scripting/TestCommands.h"
#include "state/EntityManager.h"
#include "state/SaveFiles.h"
#include "state/TurnCounter.h"
#include "support/LogCapture.h"
#include "support/ResourceRoot.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace core {
namespace {

namespace fs = std::filesystem;
using scripting::EventData;
using scripting::EventTypeId;

const char* const kScriptedBattle = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

std::string unchangedResources()
{
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    return root != nullptr ? root : "./";
}

const char* const kScriptedBattleScript = "data/data-packs/core/scenarios/standard/quatre-bras/main.script";

// The sample battle from a resource folder of its own, a copy of data/ with `trigger` appended to
// the battle's script, seeded, every side played by the computer; saved games go to a documents
// folder of its own.
class ScriptedBattle {
public:
    // `speed`: the "game-speed" setting (1: a step a frame, 3: four).
    explicit ScriptedBattle(const std::string& trigger, int32_t speed = 1)
        : m_documents("VANDREL_DOCUMENTS_DIR", m_folder.file("Documents/"))
    {
        fs::create_directories(m_folder.file("resources"));
        fs::copy(unchangedResources() + "/data", m_folder.file("resources/data"), fs::copy_options::recursive);
        std::ofstream(m_folder.file("resources/") + kScriptedBattleScript, std::ios::app) << trigger;
        m_root = std::make_unique<vdl::test::ResourceRoot>(m_folder.file("resources/"));
        GameOptions options;
        options.settingsFolder = m_folder.path();
        options.logFilePath = m_folder.file("gamelog.json");
        options.seed = 1;
        game = std::make_unique<Game>(options);
        if (!game->isBuilt())
            return;
        game->config().setInt("game-speed", speed);
        game->players().toggleAITest(2);
        // Typed subscribers hear an event before the triggers do: what a unit fires after its
        // removal, not the event whose trigger removed it.
        scripting::EventManager& events = game->events();
        events.subscribe(EventTypeId::EntityRemoved, this, [this](uint32_t unit) { removed.insert(unit); });
        events.subscribe(EventTypeId::EntityWillMove, this, [this](uint32_t unit, uint32_t) { acted(unit); });
        events.subscribe(EventTypeId::MoveCompleted, this, [this](uint32_t unit) { acted(unit); });
        events.subscribe(EventTypeId::ChangeHexes, this, [this](uint32_t unit, int32_t, int32_t) { acted(unit); });
        events.subscribe(EventTypeId::AttackOrdered, this, [this](uint32_t unit, uint32_t, int32_t) { acted(unit); });
        events.subscribe(EventTypeId::CollisionWarning, this, [this](uint32_t unit, uint32_t) { acted(unit); });
        events.subscribe(EventTypeId::CheckOverwatch, this, [this](uint32_t unit, uint32_t) { acted(unit); });
        events.addGlobalListener([this](const EventData& event) {
            if (event.id() == EventTypeId::StartTurn && counter() != nullptr)
                startedTurns.push_back(counter()->gameTurn);
        });
        game->session().startGame(kScriptedBattle, "", state::StartOptions(), [&](bool ok) { started = ok; });
    }
    ~ScriptedBattle()
    {
        game.reset();
        m_root.reset();
    }

    components::TurnCounterComponent* counter() const { return state::turnCounter(game->entities()); }

    // Frames until `done` holds after one, at most `frames`; whether it did.
    bool playUntil(const std::function<bool()>& done, int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            game->frame();
            if (done())
                return true;
        }
        return false;
    }

    std::unique_ptr<Game> game;
    bool started = false;
    std::set<uint32_t> removed;
    // Units that fired an event of their own action after their removal.
    std::set<uint32_t> actedAfterRemoval;
    // The game turn of every StartTurn.
    std::vector<int32_t> startedTurns;

private:
    void acted(uint32_t unit)
    {
        if (removed.count(unit) != 0)
            actedAfterRemoval.insert(unit);
    }

    vdl::test::TempFolder m_folder;
    vdl::test::ScopedEnvironment m_documents;
    std::unique_ptr<vdl::test::ResourceRoot> m_root;
};

std::string trigger(const std::string& event, const std::string& condition, const std::string& actions)
{
    return "\ntrigger(\"Hostile\", " + event + ") {\n    conditions = { return " + condition + "; }\n    actions = {\n        " +
        actions + "\n    }\n}\n";
}

// A trigger that removes the unit whose action fired the event: that unit's action stops, the
// battle plays on over the others.
TEST(ScenarioScriptTest, ATriggerRemovingTheActingUnitStopsOnlyThatUnit)
{
    struct Case {
        const char* event;
        const char* removal;
    } cases[] = {
        {"EntityWillMove", "removeEntity(entityID);"},
        {"ChangeHexes", "removeEntity(entityID);"},
        {"MoveCompleted", "removeEntity(entityID);"},
        {"AttackOrdered", "removeEntity(attackerID); removeEntity(defenderID);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        ScriptedBattle battle(trigger(c.event, "1 == 1", c.removal));
        ASSERT_TRUE(battle.started);
        ASSERT_TRUE(battle.playUntil([&] { return !battle.removed.empty(); }, 1500)) << "the trigger removed a unit";
        battle.playUntil([] { return false; }, 60);
        EXPECT_TRUE(battle.actedAfterRemoval.empty()) << "a removed unit fired " << *battle.actedAfterRemoval.begin();
        ASSERT_NE(battle.counter(), nullptr) << "the battle goes on";
        for (const uint32_t unit : battle.removed) {
            EXPECT_FALSE(battle.game->entities().exists(unit));
            EXPECT_EQ(battle.counter()->pendingEntities.count(unit), 0u) << "a removed unit is not busy";
        }
    }
}

// A trigger at the start of a turn that closes, restarts, resumes or loads the game: the step
// under way (the end-turn action of the turn counter) finishes, the trigger's own later commands
// run, the frame takes no further step, and the change is made at the end of the frame.
TEST(ScenarioScriptTest, ASessionChangeFromATriggerWaitsForTheEndOfTheFrame)
{
    enum class After { Closed, PlaysOn, Reloaded };
    struct Case {
        const char* command;
        bool autosave; // a resumable game saved at the start
        After after;
        const char* logged;
    } cases[] = {
        {"closeGame();", false, After::Closed, nullptr},
        {"restartGame();", false, After::Closed, nullptr},
        {"resumeGame();", false, After::PlaysOn, "Cannot resume: no autosave file."},
        {"resumeGame();", true, After::Reloaded, nullptr},
        {"loadGame(\"autosave\");", false, After::PlaysOn, "Cannot load: saved file 'autosave.json' does not exist."},
        {"loadGame(\"autosave\");", true, After::Reloaded, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.autosave ? " with an autosave" : ""));
        ScriptedBattle battle(trigger("StartTurn", "gameTurn() == 2", std::string(c.command) + "\n        log(\"after\");"), 3);
        ASSERT_TRUE(battle.started);
        const uint64_t saved = battle.game->stateHash();
        if (c.autosave)
            ASSERT_EQ(battle.game->session().saveGame(state::autosaveFileName()), Session::SaveOutcome::Written);
        // The condition holds at the first turn's end.
        battle.counter()->gameTurn = 2;
        uint64_t stepsAfterTheTrigger = 0;
        battle.game->afterStep = [&] {
            if (!battle.startedTurns.empty())
                ++stepsAfterTheTrigger;
        };
        vdl::test::LogCapture log;
        ASSERT_TRUE(battle.playUntil([&] { return !battle.startedTurns.empty(); }, 1500)) << "a turn started";
        EXPECT_EQ(stepsAfterTheTrigger, 1u) << "the frame ends with the step that asked";
        EXPECT_EQ(battle.game->testCommands().lastLoggedText(), "after") << "the trigger ran to its end first";
        switch (c.after) {
        case After::Closed:
            EXPECT_FALSE(battle.game->session().isScenarioLoaded());
            EXPECT_EQ(battle.game->entities().size(), 0u);
            break;
        case After::PlaysOn:
            ASSERT_NE(battle.counter(), nullptr);
            EXPECT_EQ(battle.counter()->gameTurn, 2);
            EXPECT_TRUE(log.contains(c.logged));
            break;
        case After::Reloaded:
            ASSERT_NE(battle.counter(), nullptr);
            EXPECT_EQ(battle.counter()->gameTurn, 1);
            EXPECT_EQ(battle.game->stateHash(), saved);
            break;
        }
        // Whatever is left plays on, or stays closed, without a fault.
        battle.playUntil([] { return false; }, 30);
    }
}

// What a battle cannot go on without is kept from a scenario's script: removing or morphing the
// turn counter, a side or a side's action points is refused, and so is a tester's command; a
// trigger that fires its own event again is stopped at the bound; numbers past their range stop at
// its ends. Each is warned with the trigger and the command or event, and the battle plays on into
// the next turns, still played by the computer.
TEST(ScenarioScriptTest, WhatTheBattleNeedsIsKeptFromTheScriptAndRunawaysStop)
{
    constexpr uint32_t kTurnCounter = 2147483648u;
    constexpr uint32_t kActionPoints[] = {2147483650u, 2147483651u};
    const std::string onceAtTheStart = "triggerVar(\"Hostile\", \"done\") == 0";
    const std::string done = "\n        setVar(\"done\", 1);";
    struct Case {
        std::string triggers;
        const char* warned;
        std::function<void(const state::EntityManager&)> check;
    } cases[] = {
        {trigger("StartTurn", onceAtTheStart, "removeEntity(2147483648);" + done),
            "trigger 'Hostile' of script 'main.script' calls 'removeEntity' on entity 2147483648, the turn counter", {}},
        {trigger("StartTurn", onceAtTheStart, "removeEntity(2147483650); removeEntity(2147483651);" + done),
            "calls 'removeEntity' on entity 2147483651, a side's action points", {}},
        {trigger("StartTurn", onceAtTheStart, "removeEntity(1);" + done), "calls 'removeEntity' on entity 1, a side", {}},
        {trigger("StartTurn", onceAtTheStart, "morph(2147483648, \"fr-line-infantry\");" + done),
            "calls 'morph' on entity 2147483648, the turn counter", {}},
        {trigger("StartTurn", onceAtTheStart, "toggleAITest();" + done),
            "trigger 'Hostile' of script 'main.script' calls 'toggleAITest', a test command", {}},
        {trigger("EntityRemoved", "1 == 1", "removeEntity(entityID);") +
                "trigger(\"Start\", StartTurn) { actions = { removeEntity(10); } }\n",
            "trigger 'Hostile' of script 'main.script' fires 'EntityRemoved' inside 16 trigger runs", {}},
        {trigger("ChangeSides", "1 == 1", "setSide(unitID, 3 - allegiance(unitID));") +
                "trigger(\"Start\", StartTurn) { actions = { setSide(10, 2); } }\n",
            "trigger 'Hostile' of script 'main.script' fires 'ChangeSides' inside 16 trigger runs", {}},
        {trigger("IterateEntity", "1 == 1", "iterateUnits();") +
                "trigger(\"Start\", StartTurn) { actions = { iterateUnits(); } }\n",
            "trigger 'Hostile' of script 'main.script' fires 'IterateEntity' inside 16 trigger runs", {}},
        {trigger("StartTurn", onceAtTheStart,
             "scoreAdHocVPs(1, 2147483647); scoreAdHocVPs(1, 2147483647); scoreAdHocVPs(2, -2147483648); "
             "scoreAdHocVPs(2, -2147483648);" + done),
            nullptr, [](const state::EntityManager& entities) {
                EXPECT_EQ(entities.getComponent<components::SideComponent>(1)->adHocVPs, INT32_MAX);
                EXPECT_EQ(entities.getComponent<components::SideComponent>(2)->adHocVPs, INT32_MIN);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warned != nullptr ? c.warned : "scoreAdHocVPs");
        ScriptedBattle battle(c.triggers, 3);
        ASSERT_TRUE(battle.started);
        const state::EntityManager& entities = battle.game->entities();
        ASSERT_NE(entities.getComponent<components::TurnCounterComponent>(kTurnCounter), nullptr);
        for (const uint32_t points : kActionPoints)
            ASSERT_NE(entities.getComponent<components::ActionPointsComponent>(points), nullptr);
        vdl::test::LogCapture log;
        ASSERT_TRUE(battle.playUntil([&] { return battle.startedTurns.size() >= 3; }, 1500))
            << "the battle plays on, turn after turn";
        if (c.warned != nullptr)
            EXPECT_TRUE(log.contains(c.warned));
        if (c.check)
            c.check(entities);
        EXPECT_TRUE(battle.game->session().isScenarioLoaded());
        EXPECT_NE(entities.getComponent<components::TurnCounterComponent>(kTurnCounter), nullptr);
        for (const uint32_t points : kActionPoints)
            EXPECT_NE(entities.getComponent<components::ActionPointsComponent>(points), nullptr);
        EXPECT_NE(entities.getComponent<components::SideComponent>(1), nullptr);
        EXPECT_TRUE(battle.game->players().isComputerPlayed(1) && battle.game->players().isComputerPlayed(2));
    }
}

} // namespace
} // namespace core
