// What a newly selected unit is offered: the weapon it starts with and the player's choices on the
// HUD that sort its orders by hex (gameui/common/HexOrderSorting.h). The rule on its own is pure;
// the rest reads the bound HUD and the battle's services.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/common/HexOrderSorting.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <set>
#include <vector>

namespace gameui {

// What decides the weapon a unit starts with.
struct WeaponStart {
    bool meleeLike = false;   // its orders include a charge or a melee
    bool rangedLike = false;  // its orders include a ranged attack or an attack on a hex
    bool groupChosen = false; // a weapon group chosen on the Space panels keeps the choice
    bool rangedChosen = false;
    int32_t firstRanged = -1; // the weapon buttons' first ranged weapon (-1: none)
    bool closeChosen = false;
    int32_t firstClose = -1;  // the weapon buttons' first close weapon (-1: none)
    // With the ancient troop lists the close weapon waits until an enemy stands around the unit.
    bool closeWaits = false;
};

// The weapon button to choose when a unit is selected, -1 to keep the choice: the first ranged
// weapon when all the unit's attacks are ranged and none is chosen; the first close weapon when
// all are close, none is chosen and none waits.
int32_t startingWeapon(const WeaponStart& start);

// Chooses the unit's starting weapon on the bound weapon buttons (see `startingWeapon`).
// The ancient troop lists' wait reads the battle's mod and units from `combat`.
void chooseStartingWeapon(BoundHud& hud, const CombatServices& combat, const core::PlayerManager& players,
    int32_t unit, bool meleeLike, bool rangedLike);

// With the Space panels, and no weapon group chosen on them, a ranged weapon the orders do not
// offer gives way to one they do.
void preferOfferedWeapon(BoundHud& hud, const orders::PossibleOrderList& orders);

// The HUD's choices the sorting reads; `loadModeArmed` as the load button was before the
// selection changed.
HexOrderChoices hexOrderChoices(const BoundHud& hud, const staticmodel::Mod& mod, bool loadModeArmed);

} // namespace gameui
