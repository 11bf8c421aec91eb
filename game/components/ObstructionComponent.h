// The entity obstructs the hex it stands on (a fieldwork, a wreck, a bridge obstacle): how units
// may share or cross it and what it does to their formation and movement (the Obstruction component).
#pragma once

#include "components/KeyedComponent.h"
#include "components/MorphTypes.h"
#include "staticmodel/Forward.h"
#include "staticmodel/TerrainTypes.h"

#include <cstdint>

namespace components {

class ObstructionComponent final : public keyed::KeyedComponent<ObstructionComponent, ComponentType::Obstruction> {
public:
    // Written: "it" (by the factory, which knows the type names), then "fe", "fee", "no", "em"
    // when not 0 and "lt", "ro" when set. The legacy "l" is read only. All seven fields compare.
    static const keyed::Table<ObstructionComponent>& keys();

    const staticmodel::InterpenetrationType* interpenetration = nullptr; // "it", or none
    MorphTo formationOnEntry = MorphTo::Standard;                        // "fe": Standard means none
    MorphTo formationOnEntryAlternative = MorphTo::Standard;             // "fee": used instead of "fe" for some units
    uint8_t occupiedSides = 0; // "no": neighbours also occupied, one bit per side from the facing ("l": 63)
    bool lt = false;           // "lt": kept for the movement rules
    staticmodel::TerrainEndsMovement endsMovement = staticmodel::TerrainEndsMovement::None; // "em"
    bool ro = false;           // "ro": kept for the movement rules
};

} // namespace components
