// One parsed command call: the command name and its argument expressions.
#pragma once

#include "scripting/Expr.h"
#include "scripting/Token.h"

#include <string>
#include <vector>

namespace scripting {

class QueryManager;

class ScriptMethod {
public:
    // A call of `name` without arguments.
    explicit ScriptMethod(std::string name);
    // Builds a call from its tokens (name, "(", arguments separated by ",", ")"; a bare name is a
    // call without arguments). On failure `error` holds the last error ("Command: ...") and the
    // call must not be used; `error` is left alone on success.
    ScriptMethod(const std::vector<Token>& tokens, const QueryManager& queries, std::string& error);

    const std::string& name() const { return m_name; }
    // The argument at `index`, or null when out of range.
    const Expr* argument(size_t index) const { return index < m_arguments.size() ? m_arguments[index].get() : nullptr; }
    size_t argumentCount() const { return m_arguments.size(); }

private:
    void addArgument(const Token* first, const Token* end, const QueryManager& queries, std::string& error);

    std::string m_name;
    std::vector<ExprPtr> m_arguments;
};

} // namespace scripting
