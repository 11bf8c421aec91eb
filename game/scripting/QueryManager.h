// The registry of named queries: read-only functions of the game state that script expressions
// call like functions (gameTurn(), settingValue('music')). The expression parser looks a query up
// by name when it meets a call; the call node keeps the record and invokes it on every
// evaluation. Every query returns a 32-bit float; truth values are 1 and 0.
#pragma once

#include "core/Forward.h"
#include "scripting/QueryRecord.h"
#include "scripting/Signature.h"

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace scripting {

class ScriptWorld;

class QueryManager {
public:
    // An empty registry (for callers that add their own queries).
    QueryManager();
    // Registers the queries whose services are given, in the order of the query table.
    QueryManager(ScriptWorld& entities, core::Config& config);
    ~QueryManager();
    QueryManager(const QueryManager&) = delete;
    QueryManager& operator=(const QueryManager&) = delete;

    // The query of that exact (case-sensitive) name, or null.
    const QueryRecord* find(const std::string& name) const;

    // Adds a query; `code` names its arguments in order ('u' unsigned, 's' text, 'f' float) and
    // must match the function's parameters (uint32_t, const std::string&, float). A name that is
    // already present keeps its first record.
    template <typename F>
    void addQuery(const std::string& name, const std::string& code, F&& function)
    {
        using Function = typename detail::CallableTraits<std::decay_t<F>>::Function;
        addRecord(name, code, QueryRecord::Function(std::in_place_type<Function>, std::forward<F>(function)));
    }

private:
    void addRecord(const std::string& name, const std::string& code, QueryRecord::Function function);
    void registerQueries();

    ScriptWorld* m_entities = nullptr;
    core::Config* m_config = nullptr;
    std::unordered_map<std::string, std::unique_ptr<QueryRecord>> m_queries;
};

} // namespace scripting
