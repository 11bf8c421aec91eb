// Hexes planned for future turns.
#pragma once

#include "components/KeyedComponent.h"

#include <cstdint>
#include <vector>

namespace components {

// One planned hex: the hex index ("h") planned for a turn ("t").
struct PlannedHex {
    int32_t turn = 0;
    int32_t hex = 0;
    bool operator==(const PlannedHex&) const = default;
};

class PlanComponent final : public keyed::KeyedComponent<PlanComponent, ComponentType::Plan> {
public:
    // The keys: "a" and "p" in written order, then "t" and "h", read inside the entries of "p".
    // The planned hexes and the lead are compared.
    static const keyed::Table<PlanComponent>& keys();

    // The hex planned for `turn` (the first entry for it), or -1 when there is none.
    int32_t hexForTurn(int32_t turn) const;

    // The plan view accepts entries only for turns at least this many turns after the current one.
    int32_t lead = 2;                // "a"
    std::vector<PlannedHex> planned; // "p", in file order
};

} // namespace components
