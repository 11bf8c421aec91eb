/*
 * Fills a name-to-record table with small functions that read the game state and settings, and
 * hands the records out by name. Registration passes through one gate that compares the declared
 * argument code with the function's real parameter types before storing it. The stored functions
 * hold references to the world and the configuration, so both must outlive the manager.
 */
#include "scripting/QueryManager.h"

#include "core/Config.h"
#include "scripting/ScriptWorld.h"
#include "utils/Log.h"

#include <array>
#include <cstdlib>

namespace scripting {

namespace {

// The code text of each alternative of QueryRecord::Function.
constexpr std::array<const char*, 8> kCodeTexts{"", "f", "u", "s", "su", "us", "ss", "uu"};

} // namespace

QueryManager::QueryManager()
{
    m_queries.max_load_factor(1.0f);
}

QueryManager::QueryManager(ScriptWorld& entities, core::Config& config)
    : QueryManager()
{
    // Both pointers must be set before registerQueries(), which dereferences them at once.
    m_entities = &entities;
    m_config = &config;
    registerQueries();
}

QueryManager::~QueryManager() = default;

// The queries of the game, in table order; those that need services not built yet are added by
// the parts that build them.
void QueryManager::registerQueries()
{
    ScriptWorld& entities = *m_entities;
    core::Config& config = *m_config;
    addQuery("gameTurn", "", [&entities] { return static_cast<float>(entities.gameTurn()); });
    addQuery("phasingSide", "", [&entities] { return static_cast<float>(entities.phasingSide()); });
    addQuery("entityExists", "u", [&entities](uint32_t id) { return entities.entityExists(id) ? 1.0f : 0.0f; });
    addQuery("originalEntityExists", "u", [&entities](uint32_t id) { return entities.entityExists(id) ? 1.0f : 0.0f; });
    addQuery("settingValue", "s", [&config](const std::string& name) { return config.getBool(name) ? 1.0f : 0.0f; });
    // A missing table, trigger or variable all yield 0. Stored text is converted by its leading
    // number, so "12abc" gives 12 and "abc" gives 0.
    addQuery("triggerVar", "ss", [&entities](const std::string& trigger, const std::string& name) {
        const TriggerVariables* all = entities.triggerVariables();
        if (!all)
            return 0.0f;
        const auto variables = all->find(trigger);
        if (variables == all->end())
            return 0.0f;
        const auto variable = variables->second.find(name);
        return variable == variables->second.end() ? 0.0f : static_cast<float>(std::atof(variable->second.c_str()));
    });
}

const QueryRecord* QueryManager::find(const std::string& name) const
{
    const auto it = m_queries.find(name);
    return it == m_queries.end() ? nullptr : it->second.get();
}

void QueryManager::addRecord(const std::string& name, const std::string& code, QueryRecord::Function function)
{
    // The variant's index picks the expected text: a function taking one string expects "s", so
    // declaring it as "u" logs a warning and leaves the name unregistered.
    if (code != kCodeTexts[function.index()]) {
        logger_log(LOGGER_WARNING, "QueryManager: query '%s' has code '%s' but its function takes '%s'; not added",
            name.c_str(), code.c_str(), kCodeTexts[function.index()]);
        return;
    }
    m_queries.try_emplace(name, std::make_unique<QueryRecord>(code, std::move(function)));
}

} // namespace scripting
