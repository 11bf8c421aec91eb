/*
 * Reads the presentation settings out of the parsed top-level object: statistic lists, editor
 * spacings, meter arcs and highlight colours. Absent settings fall back to built-in values or
 * empty lists, while certain malformed entries throw InvalidDefinition. The weapon and unit
 * statistics share one reader, which takes the list's kind to decide how strict to be and which
 * extra fields to read.
 */
#include "staticmodel/Presentation.h"

#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/JsonRequire.h"
#include "utils/JsonValueReaders.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace staticmodel {

namespace {

// Tells readStatList which list it reads: a weapon entry may have "close", a unit entry
// "secondPosition".
enum class StatList { Weapon, Unit };

// An unknown name gives None, because find() leaves its output untouched when nothing matches.
// With report false this happens without a warning.
StatType statTypeFromName(const char* name, bool report)
{
    StatType type = StatType::None;
    if (!statTypeNames.find(name, type) && report)
        logger_log(LOGGER_WARNING, "Unrecognised stat type: %s", name);
    return type;
}

// A missing key or a value that is not an array gives an empty list. Entries keep the order of the
// JSON array.
std::vector<StatTypeEntry> readStatList(const rapidjson::Value& root, const char* key, StatList list)
{
    std::vector<StatTypeEntry> result;
    auto member = root.FindMember(key);
    if (member == root.MemberEnd() || !member->value.IsArray())
        return result;
    for (const auto& element : member->value.GetArray()) {
        // Elements without a type are passed over before anything else is checked, so only a typed
        // element can throw for lacking "displayType".
        if (!element.IsObject() || !element.HasMember("type"))
            continue;
        const auto& type = element["type"];
        auto display = element.FindMember("displayType");
        if (display == element.MemberEnd())
            throw InvalidDefinition(std::string("a statistic in '") + key + "' has a type but no 'displayType'", &element);
        if (!type.IsString() || !display->value.IsString()) {
            // The same fault is treated differently by list: a weapon entry with non-string names
            // is skipped, a unit entry stops the load.
            if (list == StatList::Weapon)
                continue;
            throw InvalidDefinition("'type' and 'displayType' of a unit statistic must be strings", &element);
        }
        StatTypeEntry entry;
        entry.type = statTypeFromName(type.GetString(), true);
        // An unknown display type keeps the entry and shows it as text, and an unknown statistic
        // likewise stays in the list as None.
        if (!statDisplayTypeNames.find(display->value.GetString(), entry.displayType)) {
            logger_log(LOGGER_WARNING, "Unrecognised display type: %s", display->value.GetString());
            entry.displayType = StatDisplayType::Text;
        }
        if (list == StatList::Weapon) {
            entry.close = vdl::utils::readJsonBool(element, "close", false);
        } else {
            auto second = element.FindMember("secondPosition");
            if (second != element.MemberEnd() && second->value.IsObject()) {
                auto hidden = second->value.FindMember("statHidden");
                auto position = second->value.FindMember("statPosition");
                // Both names must be strings, or neither is used and both fields stay None. A
                // string that names no statistic also gives None, silently.
                if (hidden != second->value.MemberEnd() && hidden->value.IsString() &&
                    position != second->value.MemberEnd() && position->value.IsString()) {
                    entry.secondPositionHidden = statTypeFromName(hidden->value.GetString(), false);
                    entry.secondPosition = statTypeFromName(position->value.GetString(), false);
                }
            }
        }
        result.push_back(entry);
    }
    return result;
}

} // namespace

// The weapon list is read first, so when both lists are faulty the weapon fault is the one thrown.
StatTypeLists::StatTypeLists(const rapidjson::Value& root)
    : m_weapon(readStatList(root, "weaponStatTypes", StatList::Weapon)),
      m_unit(readStatList(root, "unitStatTypes", StatList::Unit))
{
}

WindowLayoutSpacings::WindowLayoutSpacings(const rapidjson::Value& root)
{
    // Without the object the member initialisers stand, 0.7 and 0.8. They also serve as the
    // fallback for a single missing key.
    auto layouts = root.FindMember("windowlayouts");
    if (layouts == root.MemberEnd() || !layouts->value.IsObject())
        return;
    m_partHeading = optionalNumberWithin(layouts->value, "editArmyPartHeadingVSpacing", m_partHeading, vdl::utils::ranges::kDrawnSize);
    m_groupEnd = optionalNumberWithin(layouts->value, "editArmyGroupEndVSpacing", m_groupEnd, vdl::utils::ranges::kDrawnSize);
}

LossesMeterArc::LossesMeterArc(const rapidjson::Value& element)
{
    if (!element.IsObject())
        throw InvalidDefinition("an element of 'lossesMeters' is not an object", &element);
    // Each member is passed as its own fallback, so an empty object gives radius 50 and an arc
    // from 0 to 180.
    m_radius = optionalNumberWithin(element, "radius", m_radius, vdl::utils::ranges::kDrawnSize);
    m_start = optionalNumberWithin(element, "startAngle", m_start, vdl::utils::ranges::kDrawnSize);
    m_end = optionalNumberWithin(element, "endAngle", m_end, vdl::utils::ranges::kDrawnSize);
}

std::vector<ax::Color3B> readHexHighlightColours(const rapidjson::Value& root)
{
    struct Default {
        const char* key;
        ax::Color3B colour;
    };
    // The order must stay that of HexHighlightColour, because the result carries no keys:
    // HexHighlightMove is element 4, as is Move in the enumeration.
    static constexpr Default kDefaults[] = {{"HexHighlightSelectable", {0, 0, 255}},
        {"HexHighlightSectorFront", {0, 0, 255}}, {"HexHighlightSectorFlank", {0, 0, 0}},
        {"HexHighlightSectorRear", {255, 0, 0}}, {"HexHighlightMove", {255, 255, 255}},
        {"HexHighlightMoveStrategic", {191, 255, 191}}, {"HexHighlightAttack", {255, 0, 0}},
        {"HexHighlightAttackHex", {217, 217, 255}}, {"HexHighlightAttackWarnOutOfArc", {255, 127, 0}}};
    std::vector<ax::Color3B> colours;
    auto member = root.FindMember("colours");
    const bool present = member != root.MemberEnd() && member->value.IsObject();
    // One colour is added per default whether or not the JSON has it, so the positions never
    // shift.
    for (const auto& entry : kDefaults)
        colours.push_back(present ? vdl::utils::readJsonColor3B(member->value, entry.key, entry.colour) : entry.colour);
    return colours;
}

} // namespace staticmodel
