// A close-combat modifier of the Ancient rules.
#pragma once

#include "staticmodel/CloseModifier.h"

#include <array>
#include <cstdint>

namespace staticmodel {

// A name's position is its type number: "Armour2" is 0, "Armour1" 21 and
// "CavalryVsInfantryInBuilding" 22. Inserting a name in the middle renumbers those after it, so
// add new ones at the end and raise the size with them; a size larger than the list leaves null
// pointers.
inline constexpr std::array<const char*, 23> ancientCloseModifierTypeNames{"Armour2", "Armour4", "Shock1", "Shock2",
    "Fragile1", "Fragile2", "TerrainCapable", "Uphill", "BehindHexEdgeTerrain", "AttackingFlank", "InDitchOrStream",
    "PhalanxSpearImpact", "PhalanxSpearMelee", "PhalanxPikeImpact", "PhalanxPikeMelee", "Levy", "Raw", "Veteran",
    "Elite", "AdjacentGeneral", "WithGeneral", "Armour1", "CavalryVsInfantryInBuilding"};

class AncientCloseModifier final : public CloseModifier {
public:
    // The type is stored unchecked; typeName() does the range check when the name is asked for.
    AncientCloseModifier(int32_t type, float amount, std::string description, std::string icon)
        : m_type(type), m_amount(amount), m_description(std::move(description)), m_icon(std::move(icon))
    {
    }

    float amount() const override { return m_amount; }
    const std::string& description() const override { return m_description; }
    // The type's identifier, else "[Unknown AncientCloseModifierType]".
    const char* typeName() const override;
    const std::string& icon() const override { return m_icon; }
    int32_t type() const { return m_type; }

private:
    // Index into ancientCloseModifierTypeNames.
    int32_t m_type;
    float m_amount;
    std::string m_description;
    std::string m_icon;
};

} // namespace staticmodel
