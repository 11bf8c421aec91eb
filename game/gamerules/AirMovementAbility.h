// The movement rule of aircraft: they fly over everything but Blocked hexes, and may not end a
// move over a hex they cannot share or over Impassable ground.
#pragma once

#include "components/MovementAbility.h"
#include "state/Forward.h"

namespace gamerules {

class PositionQueries;

class AirMovementAbility final : public MovementAbility {
public:
    AirMovementAbility(PositionQueries& positions, const state::EntityManager& entities);
    // A rule for placing units only (`moveCost`).
    AirMovementAbility() = default;

    StepAccess checkStep(const StepRequest& request, StepAction& action) const override;
    StepAccess checkHex(const staticmodel::InterpenetrationType* moverType, int32_t fromHex, int32_t toHex,
        const staticmodel::World& world, bool largeMover, const components::ChildLinksComponent* childLinks) const override;
    MovementAbilityType getType() const override { return MovementAbilityType::Air; }
    int moveCost(const MovementContext& context, const staticmodel::Hex& hex, int& boarding) const override;

private:
    PositionQueries* m_positions = nullptr;
    const state::EntityManager* m_entities = nullptr;
};

} // namespace gamerules
