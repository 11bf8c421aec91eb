/*
 * Moves lists of carried units between JSON, the running game and a history keyed by scenario
 * path. A file holds an object "h" with one member per scenario, whose "e" array has a blueprint
 * name "b", hit points "hp" and an optional place "p" for each unit. The reading and writing
 * functions share this layout and must change together. Recent campaign saves are kept apart from
 * it, as pairs in one config text with the newest last.
 */
#include "armies/ArmyHistory.h"

#include "base/JsonReader.h"
#include "armies/ArmyFiles.h"
#include "armies/FixedArmies.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/CoreForceComponent.h"
#include "components/HitPointsComponent.h"
#include "core/Config.h"
#include "state/EntityManager.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace armies {

// Reads leniently: a value of the wrong shape gives an empty list, and a bad element is skipped
// while the rest are kept. An element with no "p" is still read, with a null place.
CarriedUnits readCarriedUnits(const rapidjson::Value& value, components::BlueprintManager& blueprints)
{
    CarriedUnits units;
    if (!value.IsObject() || !value.HasMember("e") || !value["e"].IsArray())
        return units;
    for (const auto& element : value["e"].GetArray()) {
        if (!element.IsObject() || !element.HasMember("b") || !element["b"].IsString() || !element.HasMember("hp") ||
            !element["hp"].IsInt())
            continue;
        const int32_t hitPoints = element["hp"].GetInt();
        const components::Blueprint* blueprint =
            blueprints.findBlueprint(element["b"].GetString(), components::BlueprintManager::Warn::No);
        // A unit whose blueprint is no longer known, or with hit points of 0 or less, is dropped
        // without a warning, so the list can be shorter than the array and indexes can shift.
        if (blueprint == nullptr || hitPoints <= 0)
            continue;
        CarriedUnit unit{blueprint, hitPoints, nullptr};
        if (element.HasMember("p") && element["p"].IsString())
            unit.place = vdl::utils::StringPool::intern(element["p"].GetString());
        units.push_back(unit);
    }
    return units;
}

namespace army_history {

void writeUnits(const CarriedUnits& units, rapidjson::Writer<rapidjson::StringBuffer>& writer)
{
    writer.StartObject();
    writer.Key("e");
    writer.StartArray();
    for (const CarriedUnit& unit : units) {
        // Without a blueprint there is no name to write, and the reader would skip the element
        // anyway.
        if (unit.blueprint == nullptr)
            continue;
        writer.StartObject();
        writer.Key("b");
        writer.String(unit.blueprint->name().c_str());
        writer.Key("hp");
        writer.Int(unit.hitPoints);
        if (unit.place != nullptr) {
            writer.Key("p");
            writer.String(vdl::utils::StringPool::c_str(unit.place));
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

} // namespace army_history

// Appends to `text` and keeps what it already holds, so the units can be embedded in a larger
// text.
void writeCarriedUnits(const CarriedUnits& units, std::string& text)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    army_history::writeUnits(units, writer);
    text.append(buffer.GetString(), buffer.GetSize());
}

// Adds to `out` without clearing it. Hit points come from the blueprint, since these units have
// not been fielded yet, and are 0 when it has no such component.
void carriedUnitsFromFixedArmy(CarriedUnits& out, const FixedArmy& army)
{
    for (int32_t i = 0; i < army.unitCount(); ++i) {
        const FixedArmy::Unit* unit = army.unitAt(i);
        const auto* hitPoints = unit->blueprint->component<components::HitPointsComponent>();
        out.push_back({unit->blueprint, hitPoints ? static_cast<int32_t>(hitPoints->c) : 0, unit->place});
    }
}

// Collects the side's core force units with their current hit points. Going in identifier order
// gives the same list for the same state, which matters to callers that pick units by index.
CarriedUnits survivingCoreForce(const state::EntityManager& entities, uint32_t side)
{
    CarriedUnits units;
    for (const uint32_t id : entities.holdersInIdOrder(components::ComponentType::CoreForce)) {
        const auto* allegiance = entities.getComponent<components::AllegianceComponent>(id);
        if (allegiance == nullptr || allegiance->side != side)
            continue;
        const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(id);
        // A unit without hit points counts as having 1, so it passes the test below as a survivor.
        const int32_t current = hitPoints ? static_cast<int32_t>(hitPoints->c) : 1;
        const components::Blueprint* blueprint = entities.getBlueprint(id);
        if (blueprint == nullptr || current <= 0)
            continue;
        units.push_back({blueprint, current, entities.getComponent<components::CoreForceComponent>(id)->persistentName});
    }
    return units;
}

// An index at or past the end gives an empty unit: with 3 units, index 3 already does.
CarriedUnit carriedUnitAt(const CarriedUnits& units, size_t index)
{
    return index < units.size() ? units[index] : CarriedUnit{};
}

// Every early return leaves the history empty, so a file that is too large or cannot be parsed
// does not stop the campaign from loading.
ArmyHistory::ArmyHistory(const std::string& path, components::BlueprintManager& blueprints)
{
    // A campaign not yet saved has no history: nothing to read and nothing wrong.
    if (!vdl::utils::fileExists(path))
        return;
    std::string text;
    if (vdl::utils::readDocumentFile(path, text) == vdl::utils::DocumentRead::TooLarge)
        return;
    rapidjson::Document document;
    const ax::json::ParseOutcome parsed = ax::json::parseDocument(document, text.c_str(), text.size());
    if (!parsed) {
        logger_log(LOGGER_WARNING, "ArmyHistory: Error parsing '%s': %u%s", path.c_str(),
            static_cast<unsigned>(parsed.code), parsed.tooDeepNote(" ").c_str());
        return;
    }
    if (!document.IsObject() || !document.HasMember("h") || !document["h"].IsObject())
        return;
    for (const auto& member : document["h"].GetObject())
        m_entries[member.name.GetString()] = readCarriedUnits(member.value, blueprints);
}

void ArmyHistory::set(const std::string& scenarioPath, CarriedUnits units)
{
    m_entries[scenarioPath] = std::move(units);
}

std::string ArmyHistory::firstKey() const
{
    return m_entries.empty() ? std::string() : m_entries.begin()->first;
}

// Null means that nothing was recorded for the scenario, which differs from a recorded empty list.
// The pointer leads into the history itself, so a later set() for the same path changes what it
// shows.
const CarriedUnits* ArmyHistory::find(const std::string& scenarioPath) const
{
    const auto found = m_entries.find(scenarioPath);
    return found == m_entries.end() ? nullptr : &found->second;
}

vdl::utils::Written ArmyHistory::write(const std::string& path) const
{
    // A path ending in a slash names only a folder, as happens when the save name is empty.
    if (path.empty() || vdl::utils::endsWith(path, "/")) {
        logger_log(LOGGER_WARNING, "ArmyHistory: no save name to keep the history under");
        return {false, "there is no save name to keep it under"};
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("h");
    writer.StartObject();
    for (const auto& [scenario, units] : m_entries) {
        writer.Key(scenario.c_str());
        army_history::writeUnits(units, writer);
    }
    writer.EndObject();
    writer.EndObject();
    return writeFileWhole(path, std::string_view(buffer.GetString(), buffer.GetSize()), "ArmyHistory");
}

// ---- Recent campaign saves ----

RecentCampaignSaves::RecentCampaignSaves(core::Config& config) : m_config(config)
{
    const std::string text = config.getString("armies-recent-saves");
    if (text.empty())
        return;
    const std::vector<std::string> parts = vdl::utils::splitString(text, ':');
    // Parts are taken two at a time: "a:b:c:d" gives (a, b) and (c, d), and an odd last part is
    // ignored.
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        m_pairs.emplace_back(parts[i], parts[i + 1]);
}

void RecentCampaignSaves::record(const std::string& save, const std::string& directory)
{
    // The colon separates the fields of the stored text, so a name containing one would shift
    // every pair after it.
    if (save.find(':') != std::string::npos || directory.find(':') != std::string::npos) {
        logger_log(LOGGER_WARNING, "RecentCampaignSaves: not recording '%s': a name with ':' cannot be kept",
            save.c_str());
        return;
    }
    // A named save replaces all pairs of its directory, autosaves included; an autosave is added
    // beside them. With (s1, d) and (autosave.json, d) listed, recording s2 for d leaves only (s2,
    // d).
    if (save != "autosave.json")
        std::erase_if(m_pairs, [&](const auto& pair) { return pair.second == directory; });
    m_pairs.emplace_back(save, directory);
    // New pairs go to the back, so erasing from the front drops the oldest first.
    while (m_pairs.size() > kLimit)
        m_pairs.erase(m_pairs.begin());
    std::string text;
    for (const auto& [name, dir] : m_pairs) {
        if (!text.empty())
            text += ':';
        text += name + ":" + dir;
    }
    m_config.setString("armies-recent-saves", text);
}

std::string RecentCampaignSaves::lookup(const std::string& directory) const
{
    // Searching from the back finds the newest pair: after s1 and then autosave.json for one
    // directory, the answer is autosave.json.
    for (auto it = m_pairs.rbegin(); it != m_pairs.rend(); ++it)
        if (it->second == directory)
            return it->first;
    return std::string();
}

} // namespace armies
