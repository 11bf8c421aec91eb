/*
 * Loads ready-made armies from JSON and caches them by name, each unit being an interned place and
 * a blueprint looked up in the manager. FixedArmies::get fills an army completely before storing
 * it, then gives out a const pointer that the cache owns. Beside its units an army keeps a tally
 * by blueprint, which refers to units by index and so survives growth of the list.
 */
#include "armies/FixedArmies.h"

#include "armies/ArmyFiles.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace armies {

// The blueprint must not be null, since its name decides the group. Adding A, B, A gives the
// groups (0, 2) and (1, 1): index of the first unit, then count.
void FixedArmy::addUnit(vdl::utils::StringPool::Handle place, const components::Blueprint* blueprint)
{
    const int32_t index = unitCount();
    m_units.push_back({place, blueprint});
    for (auto& group : m_groups) {
        if (m_units[static_cast<size_t>(group.first)].blueprint->name() == blueprint->name()) {
            ++group.second;
            return;
        }
    }
    m_groups.emplace_back(index, 1);
}

const FixedArmy::Unit* FixedArmy::unitAt(int32_t index) const
{
    return index < 0 || index >= unitCount() ? nullptr : &m_units[static_cast<size_t>(index)];
}

// Outside the list, count is left untouched, so callers should test the result first.
const components::Blueprint* FixedArmy::blueprintGroupAt(int32_t index, int32_t& count) const
{
    if (index < 0 || index >= blueprintGroupCount())
        return nullptr;
    const auto& group = m_groups[static_cast<size_t>(index)];
    count = group.second;
    return m_units[static_cast<size_t>(group.first)].blueprint;
}

FixedArmies::FixedArmies(components::BlueprintManager& blueprints, std::string root)
    : m_blueprints(blueprints), m_root(root.empty() ? vdl::utils::getExecutableDirectory() : std::move(root))
{
}

const FixedArmy* FixedArmies::get(const std::string& name)
{
    if (const auto found = m_armies.find(name); found != m_armies.end())
        return found->second.get();
    // A refused name is not remembered, so each request for it warns again.
    if (!isSafeDataName(name)) {
        logger_log(LOGGER_WARNING, "FixedArmies: refusing army name '%s'", name.c_str());
        return nullptr;
    }
    rapidjson::Document document;
    if (!vdl::utils::loadJsonFile(document, m_root + "data/fixedarmies/" + name + ".json", "FixedArmies"))
        return nullptr;
    auto army = std::make_unique<FixedArmy>();
    // A file without an "entities" array is an army without units.
    if (document.IsObject() && document.HasMember("entities") && document["entities"].IsArray()) {
        for (const auto& element : document["entities"].GetArray()) {
            // An incomplete element, or one whose blueprint is unknown, is skipped without a
            // warning and the rest of the army still loads.
            if (!element.IsObject() || !element.HasMember("blueprint") || !element["blueprint"].IsString() ||
                !element.HasMember("place") || !element["place"].IsString())
                continue;
            const components::Blueprint* blueprint =
                m_blueprints.findBlueprint(element["blueprint"].GetString(), components::BlueprintManager::Warn::No);
            if (blueprint == nullptr)
                continue;
            army->addUnit(vdl::utils::StringPool::intern(element["place"].GetString()), blueprint);
        }
    }
    const FixedArmy* result = army.get();
    m_armies.emplace(name, std::move(army));
    return result;
}

} // namespace armies
