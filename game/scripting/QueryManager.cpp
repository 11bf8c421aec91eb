#include "scripting/QueryManager.h"

#include "components/ScriptComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "state/EntityManager.h"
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

QueryManager::QueryManager(state::EntityManager& entities, core::Config& config)
    : QueryManager()
{
    m_entities = &entities;
    m_config = &config;
    registerQueries();
}

QueryManager::~QueryManager() = default;

namespace {

// The component of the first holder of a unique type (the turn counter, the ScriptUI), or null.
template <typename T>
const T* firstComponent(const state::EntityManager& entities)
{
    const state::EntityID holder = entities.firstHolder(T::kType);
    return holder == state::kNoEntity ? nullptr : entities.getComponent<T>(holder);
}

} // namespace

// The queries of the game, in table order; those that need services not built yet are added by
// the parts that build them.
void QueryManager::registerQueries()
{
    state::EntityManager& entities = *m_entities;
    core::Config& config = *m_config;
    addQuery("gameTurn", "", [&entities] {
        const auto* turnCounter = firstComponent<components::TurnCounterComponent>(entities);
        return turnCounter ? static_cast<float>(turnCounter->gameTurn) : 0.0f;
    });
    addQuery("phasingSide", "", [&entities] {
        const auto* turnCounter = firstComponent<components::TurnCounterComponent>(entities);
        return turnCounter ? static_cast<float>(turnCounter->phasingSide) : 0.0f;
    });
    addQuery("entityExists", "u", [&entities](uint32_t id) { return entities.exists(id) ? 1.0f : 0.0f; });
    addQuery("originalEntityExists", "u", [&entities](uint32_t id) { return entities.exists(id) ? 1.0f : 0.0f; });
    addQuery("settingValue", "s", [&config](const std::string& name) { return config.getBool(name) ? 1.0f : 0.0f; });
    addQuery("triggerVar", "ss", [&entities](const std::string& trigger, const std::string& name) {
        const auto* script = firstComponent<components::ScriptComponent>(entities);
        if (!script)
            return 0.0f;
        const auto variables = script->triggerVariables.find(trigger);
        if (variables == script->triggerVariables.end())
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
    if (code != kCodeTexts[function.index()]) {
        logger_log(LOGGER_WARNING, "QueryManager: query '%s' has code '%s' but its function takes '%s'; not added",
            name.c_str(), code.c_str(), kCodeTexts[function.index()]);
        return;
    }
    m_queries.try_emplace(name, std::make_unique<QueryRecord>(code, std::move(function)));
}

} // namespace scripting
