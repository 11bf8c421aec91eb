// The movement rule of units that move on land.
//
// Kept to what placing units needs so far: a land unit may not stand on Water, Impassable or
// Blocked hexes, nor where an entity of another side holds Allegiance and Obstruction. It gets
// onto a Water hex only by boarding: when a carrier of its own side stands there with a free slot.
#pragma once

#include "components/MovementAbility.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace state {
class EntityManager;
}

namespace gamerules {

class HexOccupancy;

class LandMovementAbility final : public MovementAbility {
public:
    // A slot a unit may board: the carrier and the index of its ChildLinks entry.
    struct BoardingSlot {
        uint32_t carrier;
        std::size_t slot;
    };

    // Land hexes free of other sides' obstructions let the unit in; a Water hex only by boarding
    // (answer kMayEnter, boarding kBoards).
    int moveCost(const MovementContext& context, const staticmodel::Hex& hex, int& boarding) const override;
    MovementAbilityType kind() const override;

    // The first carrier in the hex (in the position index's order) other than `except` that
    // holds Allegiance to `side` and ChildLinks with "tr" set, and its first slot that is neither
    // permanent nor filled; nothing when no carrier has one.
    static std::optional<BoardingSlot> findBoardingSlot(const state::EntityManager& entities,
        HexOccupancy& positions, int32_t hexIndex, uint32_t side, uint32_t except);
};

} // namespace gamerules
