/*
 * Builds the table of 13 Ancient troop types and answers questions about them. The constructor
 * walks the type names in enum order and adds one troop for each, with defaults where the data
 * gives nothing usable, so a troop's position, its index and its AncientTroopKind agree. Lookups
 * by index and the modifier and retreat arrays rely on that order.
 */
#include "staticmodel/AncientTroopList.h"

#include "staticmodel/JsonRequire.h"
#include "staticmodel/TroopListReading.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace staticmodel {

// Decided by the troop's index alone; the "foot" flag read from the data plays no part.
bool AncientTroop::isMounted() const
{
    switch (static_cast<AncientTroopKind>(m_index)) {
    case AncientTroopKind::LightCavalry:
    case AncientTroopKind::MediumCavalry:
    case AncientTroopKind::HeavyCavalry:
    case AncientTroopKind::LightChariots:
    case AncientTroopKind::HeavyChariots:
    case AncientTroopKind::Beast:
    case AncientTroopKind::Monster:
        return true;
    default:
        return false;
    }
}

int32_t AncientTroop::retreatAgainst(std::size_t defender) const
{
    // Being unsigned, a negative number passed in arrives as a huge one and is caught here as
    // well. Type 13 is logged and answered with the retreat against LightInfantry.
    if (defender >= Count) {
        logger_log(LOGGER_WARNING, "Invalid defender type %zu.", defender);
        defender = 1;
    }
    return m_retreats[defender];
}

AncientTroopList::AncientTroopList(const rapidjson::Value* value)
{
    const bool present = value && value->IsObject();
    for (std::size_t i = 0; i < AncientTroop::Count; ++i) {
        const char* key = ancientTroopNames.names[i];
        std::array<float, AncientTroop::Count> modifiers{};
        std::array<int32_t, AncientTroop::Count> retreats{};
        TroopEntry entry;
        bool foot = false;
        bool terrainCapable = false;
        if (present) {
            // Once the table is an object, each of the 13 keys is required, "None" included; a key
            // whose value is not an object falls back to the defaults.
            const auto& member = requireMember(*value, key);
            if (member.IsObject()) {
                entry = readTroopEntry(member, "Unrecognised value for Ancient troop modifier: '%s'", modifiers.data(),
                    modifiers.size(), "retreats", retreats.data());
                // A flag that is absent or not a boolean counts as false.
                auto flag = [&member](const char* name) {
                    auto it = member.FindMember(name);
                    return it != member.MemberEnd() && it->value.IsBool() && it->value.GetBool();
                };
                foot = flag("foot");
                terrainCapable = flag("terraincapable");
            }
        }
        // Resets both arrays, so an incomplete entry never leaves a mix of read and default
        // numbers. The key stands in for both texts, while the two flags keep what was read.
        if (!entry.complete) {
            modifiers.fill(0.0f);
            retreats.fill(0);
            entry.description = entry.abbreviation = key;
        }
        m_troops.emplace_back(static_cast<int>(i), entry.description, entry.abbreviation, modifiers, retreats, foot,
            terrainCapable);
    }
}

const AncientTroop* AncientTroopList::troopType(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_troops.size() ? &m_troops[static_cast<std::size_t>(index)] : nullptr;
}

std::pair<int, int> AncientTroopList::combatResult(int advantage, bool& valid)
{
    return lookupCombatResult(advantage, "Invalid Ancient combat.", valid);
}

} // namespace staticmodel
