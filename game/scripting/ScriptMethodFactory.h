// Turns command text ("autosave(); say('hi');") into a list of calls.
#pragma once

#include "scripting/Statement.h"

#include <string>

namespace scripting {

class QueryManager;

class ScriptMethodFactory {
public:
    // Argument expressions resolve their query calls against `queries`.
    explicit ScriptMethodFactory(const QueryManager& queries)
        : m_queries(queries)
    {
    }

    // One statement per call; ";" separates calls and a final call needs none. A call that does
    // not build sets `error` to "Line {}, col {}: {}" (a later error replaces an earlier one) and
    // is left out; `error` is empty when every call built.
    StatementList parse(const std::string& text, std::string& error) const;

    const QueryManager& queries() const { return m_queries; }

private:
    const QueryManager& m_queries;
};

} // namespace scripting
