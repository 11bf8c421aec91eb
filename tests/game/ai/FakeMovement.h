// A movement rule for the computer player's tests: land movement by terrain alone (Water,
// Impassable and Blocked hexes are forbidden), with a set of hexes where a move must stop.
#pragma once

#include "components/MovementAbility.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <set>

namespace vdl::test {

// A water hex of the test maps, in the map builder's hex text.
inline constexpr const char* kWater = R"({"t":2})";

class FakeLandMovement final : public gamerules::MovementAbility {
public:
    explicit FakeLandMovement(gamerules::MovementAbilityType type = gamerules::MovementAbilityType::Land)
        : m_type(type)
    {
    }

    gamerules::StepAccess checkStep(const gamerules::StepRequest& request, gamerules::StepAction& action) const override
    {
        action = gamerules::StepAction::None;
        return checkHex(request.moverType, request.fromHex, request.toHex, *request.world, false, nullptr);
    }
    gamerules::StepAccess checkHex(const staticmodel::InterpenetrationType*, int32_t, int32_t toHex,
                                   const staticmodel::World& world, bool,
                                   const components::ChildLinksComponent*) const override
    {
        ++hexChecks;
        const staticmodel::Hex* hex = world.hexAt(toHex);
        if (hex == nullptr) {
            return gamerules::StepAccess::Forbidden;
        }
        if (m_type == gamerules::MovementAbilityType::Land &&
            hex->terrainType() != staticmodel::HexTerrainType::Open &&
            hex->terrainType() != staticmodel::HexTerrainType::Beach) {
            return gamerules::StepAccess::Forbidden;
        }
        if (m_type == gamerules::MovementAbilityType::Sea && hex->terrainType() != staticmodel::HexTerrainType::Water) {
            return gamerules::StepAccess::Forbidden;
        }
        return mustStop.count(toHex) != 0 ? gamerules::StepAccess::MustStop : gamerules::StepAccess::Free;
    }
    gamerules::MovementAbilityType getType() const override { return m_type; }
    int moveCost(const gamerules::MovementContext&, const staticmodel::Hex&, int& boarding) const override
    {
        boarding = kNotBoarding;
        return kMayEnter;
    }

    std::set<int32_t> mustStop;
    // How many times a step was checked.
    mutable int hexChecks = 0;

private:
    gamerules::MovementAbilityType m_type;
};

} // namespace vdl::test
