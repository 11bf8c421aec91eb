/*
 * Loads the scenario types from JSON once and serves the kept list after that. A missing or
 * malformed file gives an empty list.
 */
#include "armies/ArmyBuilderScenarioList.h"

#include "utils/Files.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace armies {

ArmyBuilderScenarioList::ArmyBuilderScenarioList(std::string path)
    : m_path(std::move(path))
{
}

const std::vector<ArmyBuilderScenarioType>& ArmyBuilderScenarioList::all()
{
    if (m_read)
        return m_types;
    // Set before loading, so a failed read is not tried again on the next call.
    m_read = true;
    rapidjson::Document document;
    if (!vdl::utils::loadJsonResource(document, m_path, "ArmyBuilderScenarioList") || !document.IsObject())
        return m_types;
    const auto list = document.FindMember("scenario-types");
    if (list == document.MemberEnd() || !list->value.IsArray())
        return m_types;
    // A missing or non-text member reads as empty text, so an entry without a title or description
    // is still kept.
    const auto text = [](const rapidjson::Value& entry, const char* key) {
        const auto member = entry.FindMember(key);
        return member != entry.MemberEnd() && member->value.IsString() ? std::string(member->value.GetString())
                                                                        : std::string();
    };
    for (const auto& entry : list->value.GetArray()) {
        // The object test must come first, because FindMember may only be called on an object.
        if (!entry.IsObject() || text(entry, "dir").empty()) {
            logger_log(LOGGER_WARNING, "ArmyBuilderScenarioList: an entry of '%s' has no \"dir\"", m_path.c_str());
            continue;
        }
        m_types.push_back({text(entry, "dir"), text(entry, "title"), text(entry, "description")});
    }
    return m_types;
}

} // namespace armies
