/*
 * Turns an order kind into its name by using the enum value as a table index.
 */
#include "orders/OrderType.h"

#include <array>

namespace orders {

namespace {

// Must follow the enum's order: value 18 gives "PathMove". The extra last entry makes
// kOrderTypeCount itself a valid index.
constexpr std::array<std::string_view, kOrderTypeCount + 1> kNames{"Move", "RangedAttack", "EndTurn", "Morph",
    "Charge", "Unload", "Load", "Face", "Melee", "AttackHex", "Join", "Unjoin", "Rally", "ForceMarchRoll",
    "Deployment", "Resign", "EndPhase", "Plan", "PathMove", "COUNT"};

} // namespace

std::string_view orderTypeName(OrderType type)
{
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index > kOrderTypeCount)
        return "[Unknown OrderType]";
    return kNames[static_cast<size_t>(index)];
}

} // namespace orders
