// The kinds of order (declared with the rules that name them) and their names.
#pragma once

#include "logic/OrderType.h"

#include <string_view>

namespace orders {

// Declared with the rules below, which ask about them; named here as the orders' own.
using logic::kOrderTypeCount;
using logic::OrderType;
using logic::unionTypeOf;

// The kind's name ("Move" ... "PathMove", "COUNT" for 19); "[Unknown OrderType]" outside 0 to 19.
std::string_view orderTypeName(OrderType type);

} // namespace orders
