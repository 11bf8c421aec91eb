/*
 * Keeps a script's triggers and runs those listening for an event, in the order they were added.
 * The parser fills the lists during construction, and onEvent later walks one event's list with a
 * fresh evaluation context. Commands run by a trigger can fire further events, so onEvent is
 * re-entrant: depth, run count and the cut flag are shared by the whole nest and reset when the
 * outermost call leaves.
 */
#include "scripting/TriggerRunner.h"

#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/EventData.h"
#include "scripting/ScriptMethod.h"
#include "scripting/ScriptParser.h"
#include "scripting/ScriptWorld.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace scripting {

TriggerRunner::TriggerRunner(CommandManager& commands, ScriptWorld& entities, std::string scriptName)
    : m_commands(commands)
    , m_entities(entities)
    , m_scriptName(std::move(scriptName))
{
}

TriggerRunner::TriggerRunner(const std::string& scriptPath, CommandManager& commands, const QueryManager& queries,
    ScriptWorld& entities, std::string scriptName)
    : TriggerRunner(commands, entities, std::move(scriptName))
{
    // The delegated constructor has already initialised every member, so the parser can add
    // triggers to this object here. A failed parse does not throw; it shows only as a non-empty
    // m_error.
    ScriptParser parser(*this, commands, queries, entities);
    parser.parseFile(scriptPath, globalScriptPath());
    m_error = parser.error();
}

std::string TriggerRunner::globalScriptPath()
{
    return vdl::utils::getExecutableDirectory() + "data/scripts/global.script";
}

TriggerRunner::~TriggerRunner() = default;

void TriggerRunner::addTrigger(std::unique_ptr<Trigger> trigger, const std::vector<EventTypeId>& events)
{
    // The event lists hold plain pointers while m_triggers owns the objects. Moving the unique_ptr
    // afterwards leaves the trigger's address unchanged, so these pointers stay valid. An event
    // listed twice makes the trigger run twice.
    for (const EventTypeId event : events)
        m_byEvent[static_cast<size_t>(event)].push_back(trigger.get());
    m_triggers.push_back(std::move(trigger));
}

bool TriggerRunner::scenarioCallsAny(const std::vector<std::string>& commands) const
{
    // The scenario script is parsed before the global one, so its triggers come first: with
    // m_scenarioTriggers at 3, only indexes 0 to 2 are searched. Commands inside if blocks count
    // whether or not their condition would hold.
    for (size_t i = 0; i < m_scenarioTriggers && i < m_triggers.size(); ++i) {
        for (const Statement& statement : m_triggers[i]->statements()) {
            if (statement.command &&
                std::find(commands.begin(), commands.end(), statement.command->name()) != commands.end())
                return true;
        }
    }
    return false;
}

bool TriggerRunner::gameOver() const
{
    return m_entities.isGameOver();
}

void TriggerRunner::onEvent(const EventData& event, const EventType& type)
{
    const auto index = static_cast<size_t>(event.id());
    if (index >= kEventTypeCount || m_byEvent[index].empty())
        return;
    if (!m_entities.hasTurnCounter() || m_cut)
        return;
    // This is tested before the depth is raised, so a refused event leaves the counters as they
    // were.
    if (m_depth >= kMaxTriggerNesting || m_runs >= kMaxTriggerRuns) {
        stopRunaway(index);
        return;
    }
    ++m_depth;
    const Trigger* const outer = m_running;
    // The destructor restores the state on every way out, exceptions included. A nested call going
    // from depth 2 to 1 only puts back the outer trigger; the drop from 1 to 0 also clears the run
    // count and the cut.
    struct Leave {
        TriggerRunner& runner;
        const Trigger* outer;
        ~Leave()
        {
            runner.m_running = outer;
            if (--runner.m_depth == 0) {
                runner.m_runs = 0;
                runner.m_cut = false;
            }
        }
    } leave{*this, outer};
    EvaluationContext context(&event, &type);
    context.setScript(&m_scriptName, &m_notes);
    // Commands may fire nested events but never change the trigger lists.
    for (Trigger* trigger : m_byEvent[index]) {
        // Checked before each trigger, because the previous one may have ended the game or set off
        // a cut in a nested event.
        if (gameOver() || m_cut)
            break;
        // Nested runs add to the same count, so a chain of events that stays shallow but keeps
        // branching is still bounded.
        if (++m_runs > kMaxTriggerRuns) {
            stopRunaway(index);
            break;
        }
        m_running = trigger;
        try {
            trigger->fire(context);
        } catch (const std::bad_alloc&) {
            // Nothing a script asks for may end the program; the trigger's run ends here.
            logger_log(LOGGER_WARNING, "TriggerRunner: trigger '%s' of script '%s' ran out of memory handling '%s'; its run stops",
                trigger->name().c_str(), m_scriptName.c_str(), kEventNames[index]);
        } catch (const std::length_error&) {
            logger_log(LOGGER_WARNING, "TriggerRunner: trigger '%s' of script '%s' made a text too long to hold handling '%s'; its run stops",
                trigger->name().c_str(), m_scriptName.c_str(), kEventNames[index]);
        }
    }
    // Runs after the loop, so the triggers' effects are in place before the save command executes.
    if (gameOver() && event.id() == EventTypeId::ActionCompleted)
        m_commands.execute(ScriptMethod("autosave"), EvaluationContext());
}

void TriggerRunner::stopRunaway(size_t event)
{
    // Enclosing onEvent calls see this flag too and stop before their next trigger, but a trigger
    // already running continues with its remaining statements.
    m_cut = true;
    const std::string how = m_depth >= kMaxTriggerNesting
        ? "inside " + std::to_string(m_depth) + " trigger runs"
        : "after " + std::to_string(kMaxTriggerRuns) + " trigger runs for one event";
    logger_log(LOGGER_WARNING, "TriggerRunner: trigger '%s' of script '%s' fires '%s' %s; no trigger runs until the "
        "event that began them has been handled, and the battle goes on",
        m_running ? m_running->name().c_str() : "", m_scriptName.c_str(), kEventNames[event], how.c_str());
}

} // namespace scripting
