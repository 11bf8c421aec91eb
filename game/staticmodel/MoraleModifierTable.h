// The leadership-test modifiers of the Napoleonic rules ("napoleonicmoralemodifiers" of
// data/mod.json): 20 entries, each an identifier, a whole amount and a description. The rules use
// it; the mod builds it once with its other tables (Mod::getLeadershipTestModifiers), which is why
// it lives here.
#pragma once

#include <rapidjson/fwd.h>

#include <array>
#include <cstdint>
#include <string>

namespace staticmodel {

enum class MoraleModifierType : int32_t {
    WithFriendlyGeneral, AdjacentToFriendlyGeneral, CurrentStrengthPointLoss, InBuildings, HitFromShooting,
    NetHitFromMelee, FootAttackedByMounted, AttemptToFormSquare, ChargedByLancers, ChargedFrom2Hexes,
    ChargedFrom4Hexes, ChargedFrom5Hexes, WithGeneralPoor, WithGeneralVeteran, WithGeneralElite,
    AdjacentGeneralVeteran, AdjacentGeneralElite, General2AwayVeteran, General2AwayElite, General3AwayElite
};
inline constexpr std::array<const char*, 20> moraleModifierTypeNames{"WithFriendlyGeneral",
    "AdjacentToFriendlyGeneral", "CurrentStrengthPointLoss", "InBuildings", "HitFromShooting", "NetHitFromMelee",
    "FootAttackedByMounted", "AttemptToFormSquare", "ChargedByLancers", "ChargedFrom2Hexes", "ChargedFrom4Hexes",
    "ChargedFrom5Hexes", "WithGeneralPoor", "WithGeneralVeteran", "WithGeneralElite", "AdjacentGeneralVeteran",
    "AdjacentGeneralElite", "General2AwayVeteran", "General2AwayElite", "General3AwayElite"};

struct MoraleModifier {
    int32_t type = 0;
    int32_t amount = 0;
    std::string description;
};

class MoraleModifierTable {
public:
    const MoraleModifier& get(MoraleModifierType type) const { return m_entries[static_cast<std::size_t>(type)]; }

private:
    friend MoraleModifierTable readMoraleModifiers(const rapidjson::Value* value);
    std::array<MoraleModifier, 20> m_entries;
};

// Reads the value of "napoleonicmoralemodifiers" (null when absent). Not an object: every entry
// amount 0 with its name as description. Otherwise per name: an object with an integer "amount"
// and a text "description" gives them; an object lacking either gives 0 and the name; a missing
// member or a non-object gives 0 and an empty description. A non-integer amount is reported.
MoraleModifierTable readMoraleModifiers(const rapidjson::Value* value);

} // namespace staticmodel
