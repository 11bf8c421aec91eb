/*
 * Settles which weapon a freshly selected unit starts with and gathers the HUD state that decides
 * what a hex offers. The choice itself is a pure function over a small struct, filled here from
 * the HUD panels and the surroundings of the unit. The functions dereference the weapon buttons
 * unchecked, so those must exist, whereas the space statistics may be absent.
 */
#include "gameui/hud/SelectionOrders.h"

#include "gameui/hud/FormationButtons.h"
#include "gameui/hud/BoundHud.h"
#include "gameui/common/HudSupport.h"
#include "gameui/hud/OffMapButtons.h"
#include "gameui/common/CombatServices.h"
#include "gameui/panels/SpaceStatViews.h"
#include "gameui/panels/WeaponButtons.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "orders/RangedAttackOrder.h"
#include "core/session/PlayerManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace gameui {

using components::ComponentType;

// Returns a weapon index, or -1 to leave the selection alone. A purely ranged case with
// firstRanged 2 gives 2, but -1 if a ranged weapon or a group was already chosen. When both kinds
// apply, or neither, the result is -1.
int32_t startingWeapon(const WeaponStart& start)
{
    if (start.rangedLike && !start.meleeLike && !start.groupChosen)
        return start.rangedChosen ? -1 : start.firstRanged;
    if (start.meleeLike && !start.rangedLike && !start.closeWaits && !start.closeChosen)
        return start.firstClose;
    return -1;
}

void chooseStartingWeapon(BoundHud& hud, const CombatServices& combat, const core::PlayerManager& players,
    int32_t unit, bool meleeLike, bool rangedLike)
{
    WeaponButtons& weapons = *hud.weaponButtons;
    WeaponStart start;
    start.meleeLike = meleeLike;
    start.rangedLike = rangedLike;
    start.groupChosen = hud.spaceStats && hud.spaceStats->wasWeaponGroupChosen();
    start.rangedChosen = weapons.selectedRangedWeapon() != nullptr;
    start.firstRanged = weapons.firstRangedWeaponIndex();
    start.closeChosen = weapons.selectedCloseWeapon() != nullptr;
    start.firstClose = weapons.firstCloseWeaponIndex();
    if (meleeLike && !rangedLike && staticmodel::usesAncientTroops(combat.mod.getEra())) {
        std::vector<uint32_t> around;
        combat.positions.findEntitiesAroundHex(combat.positions.getHex(static_cast<uint32_t>(unit)),
            components::componentBit(ComponentType::Allegiance) | components::componentBit(ComponentType::AncientDefence),
            around);
        // Close weapons wait until an enemy with an ancient defence is found around the unit's
        // hex. An empty list also means waiting, and an entity whose side cannot be found does not
        // count as an enemy.
        start.closeWaits = std::none_of(around.begin(), around.end(), [&](uint32_t other) {
            uint32_t side = 0;
            return sideOf(combat.entities, other, side) && side != players.getLocalPlayer();
        });
    }
    const int32_t index = startingWeapon(start);
    if (index >= 0)
        weapons.selectIndex(index);
}

// Moves the selection to a weapon that some ranged attack order really uses, unless the player has
// picked a weapon group. A selected weapon that is among those offered is left as it is.
void preferOfferedWeapon(BoundHud& hud, const orders::PossibleOrderList& orders)
{
    if (!hud.spaceStats || hud.spaceStats->wasWeaponGroupChosen())
        return;
    std::set<const staticmodel::RangedWeaponSpec*> offered;
    for (const auto& entry : orders) {
        if (typeOf(entry) == orders::OrderType::RangedAttack)
            offered.insert(static_cast<const orders::RangedAttackOrder&>(*entry->order).getWeapon());
    }
    if (offered.count(hud.weaponButtons->selectedRangedWeapon()) == 0)
        hud.weaponButtons->preferWeaponIn(offered);
}

HexOrderChoices hexOrderChoices(const BoundHud& hud, const staticmodel::Mod& mod, bool loadModeArmed)
{
    HexOrderChoices choices;
    choices.mergeMode = hud.leaderButtons->mode();
    choices.actionPoints = mod.usesActionPoints();
    choices.loadModeArmed = loadModeArmed;
    choices.closeWeaponChosen = hud.weaponButtons->selectedCloseWeapon() != nullptr;
    choices.rangedWeapon = hud.weaponButtons->selectedRangedWeapon();
    choices.autoSelectRangedWeapon = mod.autoSelectRangedWeapon();
    // Absence is tested first because isArmed may only be asked of an existing button.
    choices.attackHexButton = !hud.attackHexButton             ? AttackHexButtonState::Absent
                              : hud.attackHexButton->isArmed() ? AttackHexButtonState::Armed
                                                               : AttackHexButtonState::Idle;
    return choices;
}

} // namespace gameui
