// The body of DefinitionCache::get, for the .cpp files of the managers (it needs RapidJSON).
#pragma once

#include "staticmodel/DefinitionCache.h"

#include <rapidjson/document.h>

namespace staticmodel {

template <typename Record>
template <typename Reader>
const Record* DefinitionCache<Record>::get(const std::string& name, Reader&& read)
{
    if (const Record* record = cached(name))
        return record;
    rapidjson::Document document;
    if (!loadDefinitionFile(document, m_folder, name, m_context))
        return nullptr;
    std::unique_ptr<Record> record = read(document, name);
    if (!record)
        return nullptr;
    return m_records.emplace(name, std::move(record)).first->second.get();
}

} // namespace staticmodel
