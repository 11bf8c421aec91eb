// One entry of a parsed statement list, shared by trigger actions and command text.
//
// An entry with a command and no condition is a plain statement; with a condition it is the
// first statement of an if block (a false condition continues at `jumpTarget`); with neither it
// is a jump to `jumpTarget`. Command text fills only `command`.
#pragma once

#include "scripting/Expr.h"
#include "scripting/ScriptMethod.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace scripting {

struct Statement {
    ExprPtr condition;
    int64_t jumpTarget = -1;
    std::unique_ptr<ScriptMethod> command;
};

using StatementList = std::vector<Statement>;

} // namespace scripting
