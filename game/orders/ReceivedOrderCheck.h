// The checks an order from another player (a multiplayer step, a saved replay) passes before it
// may act: such an order is input from outside and may be forged or garbled.
//
// - The game stage allows the kind from that side: before the game only Deployment, EndPhase,
//   Morph, Face and EndTurn; during play only orders of the phasing side; none once it is over.
// - Side orders (EndTurn, EndPhase, Resign) go to the turn-counter entity; every other order to
//   an existing unit whose allegiance is the sending side.
// - Every entity the order names exists, and those that act with the unit (rallying leader,
//   joined host, loaded cargo) belong to the same side; a ranged attack's firer is the unit or a
//   weapon holder inside it, and its weapon index names an entry holding the order's weapon.
// - Every hex index names a hex of the map; costs are ones the builders give.
#pragma once

#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <string>

namespace orders {

class Order;

// True when `order`, sent by `side`, may be carried out; otherwise false with the reason in `reason`.
bool checkReceivedOrder(const Order& order, uint32_t side, const state::EntityManager& entities,
    const staticmodel::World& world, std::string& reason);

} // namespace orders
