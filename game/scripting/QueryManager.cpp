#include "scripting/QueryManager.h"

#include "utils/Log.h"

#include <array>

namespace scripting {

namespace {

// The code text of each alternative of QueryRecord::Function.
constexpr std::array<const char*, 8> kCodeTexts{"", "f", "u", "s", "su", "us", "ss", "uu"};

} // namespace

QueryManager::QueryManager()
{
    m_queries.max_load_factor(1.0f);
}

QueryManager::~QueryManager() = default;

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
