// The movement rule of units that move on land.
//
// A step is refused into Water (unless a bridge spans it on the side of travel, or the unit boards
// a friendly vessel there), Impassable and Blocked hexes, and into hexes whose obstructions,
// terrain or hex sides do not let the mover's interpenetration type through. Zones of control,
// hills and terrain that ends movement turn a step into the last one of the move.
#pragma once

#include "components/MovementAbility.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace gamerules {

class PositionQueries;
class UnitFormQueries;
class WeaponQueries;
class ZoneQueries;

class LandMovementAbility final : public MovementAbility {
public:
    // A slot a unit may board: the carrier and the index of its ChildLinks entry.
    struct BoardingSlot {
        uint32_t carrier;
        std::size_t slot;
    };

    // The full rule. `zones` is the movement queries, `units` the entity queries, `weapons` the
    // combat queries; all must outlive the rule.
    LandMovementAbility(const state::EntityManager& entities, const staticmodel::SecondaryHexTerrainList& secondaryTerrains,
        const staticmodel::HexSideTerrainList& hexSideTerrains, const ZoneQueries& zones, PositionQueries& positions,
        const UnitFormQueries& units, const WeaponQueries& weapons, const staticmodel::Mod& mod);
    // A rule for placing units only (`moveCost`); `checkStep` and `checkHex` refuse every step.
    LandMovementAbility() = default;

    StepAccess checkStep(const StepRequest& request, StepAction& action) const override;
    StepAccess checkHex(const staticmodel::InterpenetrationType* moverType, int32_t fromHex, int32_t toHex,
        const staticmodel::World& world, bool largeMover, const components::ChildLinksComponent* childLinks) const override;
    MovementAbilityType getType() const override { return MovementAbilityType::Land; }

    // Land hexes free of other sides' obstructions let the unit in; a Water hex only by boarding
    // (answer kMayEnter, boarding kBoards).
    int moveCost(const MovementContext& context, const staticmodel::Hex& hex, int& boarding) const override;

    // The first carrier in the hex (in the position index's order) other than `except` that
    // holds Allegiance to `side` and ChildLinks with "tr" set, and its first slot that is neither
    // permanent nor filled; nothing when no carrier has one.
    static std::optional<BoardingSlot> findBoardingSlot(const state::EntityManager& entities,
        PositionQueries& positions, int32_t hexIndex, uint32_t side, uint32_t except);

private:
    // The parts of `checkStep`, in the order it judges them.
    struct Step;
    StepAccess leavingAccess(Step& step, StepAction& action) const;
    StepAccess enteringAccess(const Step& step, StepAction& action) const;
    StepAccess terrainAccess(const Step& step) const;
    StepAccess withZones(const Step& step, StepAccess result, StepAction action) const;

    bool bridgeAligned(int32_t hexIndex, int side) const;
    void obstructionsOf(int32_t hexIndex, bool withNeighbours, const staticmodel::World& world,
        std::vector<uint32_t>& out) const;

    const state::EntityManager* m_entities = nullptr;
    const staticmodel::SecondaryHexTerrainList* m_secondaryTerrains = nullptr;
    const staticmodel::HexSideTerrainList* m_hexSideTerrains = nullptr;
    const ZoneQueries* m_zones = nullptr;
    PositionQueries* m_positions = nullptr;
    const UnitFormQueries* m_units = nullptr;
    const WeaponQueries* m_weapons = nullptr;
    const staticmodel::Mod* m_mod = nullptr;
};

} // namespace gamerules
