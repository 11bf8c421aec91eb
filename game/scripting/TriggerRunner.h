// The parsed triggers of the loaded scenario, indexed by event. The runner parses the scenario's
// script and then the global script, continuing the same triggers; the state reader hands a
// runner without error to the event manager, which passes every fired event to onEvent.
#pragma once

#include "scripting/EvaluationContext.h"
#include "scripting/EventType.h"
#include "scripting/Trigger.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>


namespace scripting {

class ScriptWorld;

class CommandManager;
class EventData;
class QueryManager;

class TriggerRunner {
public:
    // Parses the scenario script at `scriptPath`, then "data/scripts/global.script" in the folder
    // that holds data/ (a missing or unreadable global script only warns). error() tells whether
    // it worked.
    TriggerRunner(const std::string& scriptPath, CommandManager& commands, const QueryManager& queries,
        ScriptWorld& entities, std::string scriptName);

    // Where the global script lives.
    static std::string globalScriptPath();
    // A runner without triggers, to be filled by a ScriptParser.
    TriggerRunner(CommandManager& commands, ScriptWorld& entities, std::string scriptName);
    ~TriggerRunner();
    TriggerRunner(const TriggerRunner&) = delete;
    TriggerRunner& operator=(const TriggerRunner&) = delete;

    // Runs the triggers registered for the event, in registration order, unless the game is over
    // (no turn counter: nothing runs). When the game is over after an ActionCompleted that has
    // triggers, runs "autosave".
    // A trigger whose commands fire events runs those events' triggers inside its own run. Past
    // kMaxTriggerNesting runs inside one another, or kMaxTriggerRuns runs for one event fired from
    // outside the triggers, the runner warns (naming the trigger and the event) and runs no
    // trigger until that outside event has been handled; the battle goes on.
    void onEvent(const EventData& event, const EventType& type);
    static constexpr int kMaxTriggerNesting = 16;
    static constexpr uint64_t kMaxTriggerRuns = 10000;
    // The trigger running now (the innermost one), or null.
    const Trigger* runningTrigger() const { return m_running; }

    // The parse error ("Line {}, col {}: ..."), empty when the scripts parsed.
    const std::string& error() const { return m_error; }
    void setError(std::string error) { m_error = std::move(error); }
    const std::string& scriptName() const { return m_scriptName; }

    // Takes a parsed trigger and registers it for each event (an event named twice, twice).
    void addTrigger(std::unique_ptr<Trigger> trigger, const std::vector<EventTypeId>& events);
    const std::vector<std::unique_ptr<Trigger>>& triggers() const { return m_triggers; }
    const std::vector<Trigger*>& triggersFor(EventTypeId event) const { return m_byEvent[static_cast<size_t>(event)]; }
    // Marks the triggers added so far as the scenario's own (those of its script, before the global one).
    void markScenarioTriggers() { m_scenarioTriggers = m_triggers.size(); }
    // Whether one of the scenario's own triggers calls one of `commands` among its statements.
    bool scenarioCallsAny(const std::vector<std::string>& commands) const;

private:
    bool gameOver() const;
    // Warns that a runaway of triggers is stopped at `event` and stops it.
    void stopRunaway(size_t event);

    std::array<std::vector<Trigger*>, kEventTypeCount> m_byEvent;
    std::vector<std::unique_ptr<Trigger>> m_triggers;
    CommandManager& m_commands;
    ScriptWorld& m_entities;
    std::string m_error;
    std::string m_scriptName;
    size_t m_scenarioTriggers = 0;
    ScriptNotes m_notes;
    const Trigger* m_running = nullptr;
    int m_depth = 0;            // trigger runs inside one another now
    uint64_t m_runs = 0;        // trigger runs since the outside event came
    bool m_cut = false;         // a runaway was stopped: no trigger runs until the outside event ends
};

} // namespace scripting
