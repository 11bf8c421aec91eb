#include "scripting/TriggerRunner.h"

#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/EventData.h"
#include "scripting/ScriptMethod.h"
#include "scripting/ScriptParser.h"
#include "scripting/ScriptWorld.h"
#include "utils/Files.h"

#include <algorithm>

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
    for (const EventTypeId event : events)
        m_byEvent[static_cast<size_t>(event)].push_back(trigger.get());
    m_triggers.push_back(std::move(trigger));
}

bool TriggerRunner::scenarioCallsAny(const std::vector<std::string>& commands) const
{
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
    if (!m_entities.hasTurnCounter())
        return;
    EvaluationContext context(&event, &type);
    // Commands may fire nested events but never change the trigger lists.
    for (Trigger* trigger : m_byEvent[index]) {
        if (gameOver())
            break;
        trigger->fire(context);
    }
    if (gameOver() && event.id() == EventTypeId::ActionCompleted)
        m_commands.execute(ScriptMethod("autosave"), EvaluationContext());
}

} // namespace scripting
