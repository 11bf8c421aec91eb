// What a movement rule is told about the unit it prices: its side and the components that decide
// where it may go, plus the services that say who else stands in a hex. A context describes a
// unit that may not exist yet (a blueprint being placed), so it holds components, not an entity.
#pragma once

#include "components/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace gamerules {
class PositionQueries;
}

namespace gamerules {

struct MovementContext {
    // The store and the per-hex index that the rule asks about the hex's occupants; both required.
    const state::EntityManager* entities = nullptr;
    PositionQueries* positions = nullptr;

    uint32_t side = 0xFFFFFFFFu;                             // the unit's side number; none by default
    const components::SideComponent* sideComponent = nullptr; // that side's Side, or null

    // The unit's own components (null where it has none).
    const components::ObstructionComponent* obstruction = nullptr;
    const components::ChildLinksComponent* childLinks = nullptr;
    const components::QualityComponent* quality = nullptr;
    const components::HitPointsComponent* hitPoints = nullptr;
    const components::RangedWeaponComponent* rangedWeapon = nullptr;
    const components::MoralePointsComponent* moralePoints = nullptr;
    const staticmodel::FormationLayout* formation = nullptr;
    const components::FacingComponent* facing = nullptr;
};

} // namespace gamerules
