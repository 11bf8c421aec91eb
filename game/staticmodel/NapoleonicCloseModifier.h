// A close-combat modifier of the Napoleonic rules, and the names of its types.
#pragma once

#include "staticmodel/CloseModifier.h"

#include <array>
#include <cstdint>

namespace staticmodel {

inline constexpr std::array<const char*, 31> napoleonicCloseModifierTypeNames{"Uphill", "InBuilding",
    "BehindDefensiveHexEdgeTerrain", "BehindFarmWall", "BehindFence", "BehindHedge", "AttackingFlank",
    "InDitchOrStream", "Levy", "Raw", "Veteran", "Elite", "AdjacentGeneral", "WithGeneral", "InfantryUnformed",
    "CavalryNotInOpen", "CavalryVsSquare", "CavalryVsLine", "ColumnVsSquare", "ColumnVsLine", "LineVsSquare",
    "CavalryVsInfantryInBuilding", "WithGeneralPoor", "WithGeneralVeteran", "WithGeneralElite",
    "AdjacentGeneralVeteran", "AdjacentGeneralElite", "General2AwayVeteran", "General2AwayElite",
    "General3AwayElite", "InWoods"};

class NapoleonicCloseModifier final : public CloseModifier {
public:
    NapoleonicCloseModifier(int32_t type, int32_t amount, std::string description, std::string icon)
        : type_(type), amount_(amount), description_(std::move(description)), icon_(std::move(icon))
    {
    }

    float amount() const override { return static_cast<float>(amount_); }
    const std::string& description() const override { return description_; }
    // The type's identifier for 0 to 30, else "[Unknown NapoleonicCloseModifierType]".
    const char* typeName() const override;
    const std::string& icon() const override { return icon_; }
    int32_t type() const { return type_; }
    int32_t integerAmount() const { return amount_; }

private:
    int32_t type_;
    int32_t amount_;
    std::string description_;
    std::string icon_;
};

} // namespace staticmodel
