// Running a statement list: an entry with a condition is the head of an if block and jumps to
// its target when the condition is false; an entry with neither condition nor command is a jump.
// Targets always point forward; a target at or past the end of the list ends the run.
#include "scripting/Trigger.h"

#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptWorld.h"

namespace scripting {

Trigger::Trigger(std::string name, std::vector<ExprPtr> conditions, StatementList statements,
    CommandManager& commands, ScriptWorld& entities)
    : m_name(std::move(name))
    , m_conditions(std::move(conditions))
    , m_statements(std::move(statements))
    , m_commands(commands)
    , m_entities(entities)
{
}

void Trigger::fire(EvaluationContext& context)
{
    context.setTrigger(m_entities.triggerVariables(), m_name);

    struct ClearTrigger {
        EvaluationContext& context;
        ~ClearTrigger() { context.clearTrigger(); }
    } clearTrigger{context};

    for (const ExprPtr& condition : m_conditions) {
        if (!condition->evaluateBool(context))
            return;
    }
    if (!m_entities.hasTurnCounter() || m_statements.empty())
        return;

    const auto count = static_cast<int64_t>(m_statements.size());
    for (int64_t index = 0; index < count;) {
        if (m_entities.isGameOver())
            return;
        const Statement& statement = m_statements[static_cast<size_t>(index)];
        int64_t jump = -1;
        if (statement.condition) {
            if (!statement.condition->evaluateBool(context))
                jump = statement.jumpTarget;
        } else if (!statement.command) {
            jump = statement.jumpTarget;
        }
        if (jump < 0 && statement.command)
            m_commands.execute(*statement.command, context);
        if (jump >= 0) {
            if (jump <= index)
                return; // never loop back
            index = jump;
        } else {
            ++index;
        }
    }
}

} // namespace scripting
