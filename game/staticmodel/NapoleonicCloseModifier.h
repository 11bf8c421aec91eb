// A close-combat modifier of the Napoleonic rules, and the names of its types.
#pragma once

#include "staticmodel/CloseModifier.h"

#include <array>
#include <cstdint>

namespace staticmodel {

// A position here is the type number: the table constructor looks up name i in the JSON and stores
// the result as type i. Inserting a name in the middle would renumber those after it, so
// General3AwayElite would no longer be 29.
inline constexpr std::array<const char*, 31> napoleonicCloseModifierTypeNames{"Uphill", "InBuilding",
    "BehindDefensiveHexEdgeTerrain", "BehindFarmWall", "BehindFence", "BehindHedge", "AttackingFlank",
    "InDitchOrStream", "Levy", "Raw", "Veteran", "Elite", "AdjacentGeneral", "WithGeneral", "InfantryUnformed",
    "CavalryNotInOpen", "CavalryVsSquare", "CavalryVsLine", "ColumnVsSquare", "ColumnVsLine", "LineVsSquare",
    "CavalryVsInfantryInBuilding", "WithGeneralPoor", "WithGeneralVeteran", "WithGeneralElite",
    "AdjacentGeneralVeteran", "AdjacentGeneralElite", "General2AwayVeteran", "General2AwayElite",
    "General3AwayElite", "InWoods"};

class NapoleonicCloseModifier final : public CloseModifier {
public:
    // The type is stored unchecked; typeName() copes with a number outside the table.
    NapoleonicCloseModifier(int32_t type, int32_t amount, std::string description, std::string icon)
        : m_type(type), m_amount(amount), m_description(std::move(description)), m_icon(std::move(icon))
    {
    }

    // The whole amount converted for the CloseModifier interface; integerAmount() gives the same
    // number as it is stored.
    float amount() const override { return static_cast<float>(m_amount); }
    const std::string& description() const override { return m_description; }
    // The type's identifier for 0 to 30, else "[Unknown NapoleonicCloseModifierType]".
    const char* typeName() const override;
    const std::string& icon() const override { return m_icon; }
    int32_t type() const { return m_type; }
    int32_t integerAmount() const { return m_amount; }

private:
    int32_t m_type;
    int32_t m_amount;
    std::string m_description;
    std::string m_icon;
};

} // namespace staticmodel
