// The sorting of the selected unit's possible orders by the hex a tap must hit to issue each: a
// pure function of the orders, the player's choices on the HUD and a few questions about the map
// (`BattleQueries`). The result is a plain value the in-game UI keeps and shows; nothing here
// touches the screen.
//
// Rules of the sorting: a move is entered at its destination when its last step does what the
// merge mode (or the armed load mode) asks; a charge at its destination, its attacked hex and the
// hex its target stands on; a melee at its target's hex; a ranged attack at its target's hex (only
// the chosen weapon's, or with automatic weapon choice the best one per hex, equal results keeping
// the first); an attack on a hex at that hex unless it lays smoke; a deployment at its hex. A hex
// that holds a ranged attack's target is never also a move destination. While the attack-hex
// button is armed, only attacks on hexes are entered; otherwise an attack on a hex gives way on a
// hex that holds another order. Off-map targets are kept apart, one attack each.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/common/HudPorts.h"
#include "orders/Order.h"
#include "orders/PossibleOrder.h"
#include "staticmodel/Forward.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace gameui {

// A hex's possible orders, several per hex, in the order they were entered.
using HexOrderMap = std::multimap<int32_t, std::shared_ptr<orders::PossibleOrder>>;
// Ranged attacks on targets off the hexes, by target.
using OffMapTargetMap = std::map<uint32_t, std::shared_ptr<orders::PossibleOrder>>;

// Ranged attacks expected to do less than this do nothing worth showing.
inline constexpr float kNegligibleResult = 1.1920929e-7f;

// The attack-hex button of the layout, when it has one.
enum class AttackHexButtonState { Absent, Idle, Armed };

// The record of a ranged attack (records are made with their order kind's type), else null.
const orders::PossibleRangedAttack* asRangedAttack(const orders::PossibleOrder& entry);
// A ranged attack's expected result; 0 for every other kind.
float expectedResultOf(const orders::PossibleOrder& entry);
// Whether a ranged attack is offered against a target outside the weapon's arc.
bool isOutOfArc(const orders::PossibleOrder& entry);
inline orders::OrderType typeOf(const std::shared_ptr<orders::PossibleOrder>& entry) { return entry->order->getType(); }

// The player's choices on the HUD that decide which orders a tap reaches.
struct HexOrderChoices {
    MergeMode mergeMode = MergeMode::Off;
    // Units spend action points: a leader's join is offered whatever the merge mode.
    bool actionPoints = false;
    // The load button is armed: plain moves give way to boarding moves.
    bool loadModeArmed = false;
    // A close weapon is chosen: charges and melees are offered.
    bool closeWeaponChosen = false;
    // The ranged weapon chosen (null: none); unused with automatic weapon choice.
    const staticmodel::RangedWeaponSpec* rangedWeapon = nullptr;
    // The mod picks the best ranged attack per hex itself.
    bool autoSelectRangedWeapon = false;
    AttackHexButtonState attackHexButton = AttackHexButtonState::Absent;
};

struct SortedHexOrders {
    HexOrderMap byHex;
    // Ranged attacks on targets off the map, by target.
    std::map<uint32_t, std::shared_ptr<orders::PossibleOrder>> offMapTargets;
    // The hexes around targets that span them, shown with the orders.
    std::set<int32_t> spannedHexes;
    size_t rangedAttacks = 0;
    size_t negligibleAttacks = 0; // ranged attacks expected to do next to nothing

    // Whether anything but negligible attacks is on offer.
    bool worthShowing() const { return negligibleAttacks < byHex.size() || negligibleAttacks < rangedAttacks; }
};

// Sorts `orders` (one unit's) by hex as the rules above say; `map` tells where their targets stand.
SortedHexOrders sortOrdersByHex(const orders::PossibleOrderList& orders, const HexOrderChoices& choices,
    const BattleQueries& map);

} // namespace gameui
