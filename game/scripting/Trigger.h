// One parsed trigger: its name, its conditions and its statements. When one of its events fires,
// all conditions must hold before the statements run.
#pragma once

#include "scripting/Expr.h"
#include "scripting/Statement.h"

#include <string>
#include <vector>


namespace scripting {

class ScriptWorld;

class CommandManager;
class EvaluationContext;

class Trigger {
public:
    Trigger(std::string name, std::vector<ExprPtr> conditions, StatementList statements, CommandManager& commands,
        ScriptWorld& entities);

    // Tests the conditions against `context` and, when all hold, runs the statements; running
    // stops as soon as the game is over. The context's trigger variables and name are set for
    // the run and cleared afterwards.
    void fire(EvaluationContext& context);

    const std::string& name() const { return m_name; }
    const std::vector<ExprPtr>& conditions() const { return m_conditions; }
    const StatementList& statements() const { return m_statements; }

private:
    std::string m_name;
    std::vector<ExprPtr> m_conditions;
    StatementList m_statements;
    CommandManager& m_commands;
    ScriptWorld& m_entities;
};

} // namespace scripting
