// The 19 kinds of order, declared here, below the orders themselves, because the rules and the
// behaviour-tree questions name them too; `orders` takes them into its own namespace. The numbers
// are written into multiplayer steps and battle logs and must never change; a step's union type is
// the kind's number plus 1.
#pragma once

#include <cstdint>

namespace logic {

enum class OrderType : int32_t {
    Move = 0,
    RangedAttack = 1,
    EndTurn = 2,
    Morph = 3,
    Charge = 4,
    Unload = 5,
    Load = 6,
    Face = 7,
    Melee = 8,
    AttackHex = 9,
    Join = 10,
    Unjoin = 11,
    Rally = 12,
    ForceMarchRoll = 13,
    Deployment = 14,
    Resign = 15,
    EndPhase = 16,
    Plan = 17,
    PathMove = 18,
    COUNT = 19,
};

inline constexpr int32_t kOrderTypeCount = static_cast<int32_t>(OrderType::COUNT);

// The step union type of a kind (its number plus 1; 0 means no order).
inline constexpr uint8_t unionTypeOf(OrderType type)
{
    return static_cast<uint8_t>(static_cast<int32_t>(type) + 1);
}

} // namespace logic
