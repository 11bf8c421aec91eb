// Hexes planned for future turns.
#pragma once

#include "components/Component.h"

#include <cstdint>
#include <vector>

namespace components {

// One planned hex: the hex index ("h") planned for a turn ("t").
struct PlannedHex {
    int32_t turn = 0;
    int32_t hex = 0;
    bool operator==(const PlannedHex&) const = default;
};

class PlanComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Plan;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The planned hexes in order and the lead.
    bool equals(const Component& other) const override;

    // The hex planned for `turn` (the first entry for it), or -1 when there is none.
    int32_t hexForTurn(int32_t turn) const;

    std::vector<PlannedHex> planned; // "p", in file order
    // The plan view accepts entries only for turns at least this many turns after the current one.
    int32_t lead = 2;                // "a"
};

} // namespace components
