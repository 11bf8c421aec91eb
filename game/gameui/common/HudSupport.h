// What the HUD buttons share: the overlay-button sheet's frame names, the frame-cache test before
// a built name is used, null-safe showing of controls, the pulsing highlight's opacity and the
// walks over the possible orders.
#pragma once

#include "components/Forward.h"
#include "gameui/common/Forward.h"
#include "staticmodel/Forward.h"

#include "orders/OrderType.h"
#include "orders/PossibleOrder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace logic {
using WeaponHolder = std::pair<uint32_t, components::RangedWeaponComponent*>;
}

namespace gameui {

class HudOrders;

// The mod's overlay-button sheet name immediately followed by `path` ("/button-...png").
std::string overlayFrame(const staticmodel::Mod& mod, std::string_view path);
// Whether the sprite-frame cache holds the frame.
bool frameExists(std::string_view name);
// Sets the visibility of a control that may be missing.
void setShown(ax::Node* node, bool shown);
// Moves a control that may be missing up or down so that the top of its box lies at `top` (in its
// parent's space): how the side panels hang one under another.
void placeTopAt(ax::Node* node, float top);
// The pulsing opacity on a highlight that may be missing, shown or not.
void applyPulse(ax::Node* highlight, const PulseValue& pulse);

// The first (or last) entry of the orders of `type`, and with `entity` as acting unit when given
// (>= 0); null without orders or without such an entry.
const orders::PossibleOrder* firstOrderOf(const HudOrders* orders, orders::OrderType type, int64_t entity = -1);
const orders::PossibleOrder* lastOrderOf(const HudOrders* orders, orders::OrderType type, int64_t entity = -1);

// The entity's Allegiance side; false without the component.
bool sideOf(const state::EntityManager& entities, int64_t entity, uint32_t& side);
// Whether the entity has a Quality component with its leader flag set.
bool isLeader(const state::EntityManager& entities, int64_t entity);
// Whether the unit's obstruction reaches into the hexes around its own.
bool spansNeighbours(const state::EntityManager& entities, uint32_t entity);
// The ranged weapons of the holders, in holder and mount order.
std::vector<const staticmodel::RangedWeaponSpec*> rangedWeaponsOf(const std::vector<logic::WeaponHolder>& holders);

} // namespace gameui
