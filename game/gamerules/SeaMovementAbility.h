// The movement rule of ships: Water hexes only, never sharing a hex with a unit that still has hit
// points; transporters keep off coasts.
#pragma once

#include "components/MovementAbility.h"
#include "state/Forward.h"

namespace gamerules {

class PositionQueries;

class SeaMovementAbility final : public MovementAbility {
public:
    SeaMovementAbility(const state::EntityManager& entities, PositionQueries& positions);
    // A rule for placing units only (`moveCost`).
    SeaMovementAbility() = default;

    StepAccess checkStep(const StepRequest& request, StepAction& action) const override;
    StepAccess checkHex(const staticmodel::InterpenetrationType* moverType, int32_t fromHex, int32_t toHex,
        const staticmodel::World& world, bool largeMover, const components::ChildLinksComponent* childLinks) const override;
    MovementAbilityType getType() const override { return MovementAbilityType::Sea; }
    int moveCost(const MovementContext& context, const staticmodel::Hex& hex, int& boarding) const override;

private:
    const state::EntityManager* m_entities = nullptr;
    PositionQueries* m_positions = nullptr;
};

} // namespace gamerules
