// A close-combat modifier of the Ancient rules.
#pragma once

#include "staticmodel/CloseModifier.h"

#include <array>
#include <cstdint>

namespace staticmodel {

inline constexpr std::array<const char*, 23> ancientCloseModifierTypeNames{"Armour2", "Armour4", "Shock1", "Shock2",
    "Fragile1", "Fragile2", "TerrainCapable", "Uphill", "BehindHexEdgeTerrain", "AttackingFlank", "InDitchOrStream",
    "PhalanxSpearImpact", "PhalanxSpearMelee", "PhalanxPikeImpact", "PhalanxPikeMelee", "Levy", "Raw", "Veteran",
    "Elite", "AdjacentGeneral", "WithGeneral", "Armour1", "CavalryVsInfantryInBuilding"};

class AncientCloseModifier final : public CloseModifier {
public:
    AncientCloseModifier(int32_t type, float amount, std::string description, std::string icon)
        : type_(type), amount_(amount), description_(std::move(description)), icon_(std::move(icon))
    {
    }

    float amount() const override { return amount_; }
    const std::string& description() const override { return description_; }
    // The type's identifier, else "[Unknown AncientCloseModifierType]".
    const char* typeName() const override;
    const std::string& icon() const override { return icon_; }
    int32_t type() const { return type_; }

private:
    int32_t type_;
    float amount_;
    std::string description_;
    std::string icon_;
};

} // namespace staticmodel
