// Ancient close combat. Evaluation adds the modifiers of each side in a fixed order (quality,
// armour, charge or melee, height, hex edges, terrain, flank, cavalry against a building,
// generals), reads the result table and works out evasion and dice. Resolution throws the
// attacker's dice and draw, then the defender's.
#include "combat/AncientCloseCombat.h"

#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "gamerules/Die.h"
#include "logic/BehaviourQueries.h"
#include "combat/CombatContext.h"
#include "combat/CombatEvents.h"
#include "logic/CombatInfo.h"
#include "combat/CombatRules.h"
#include "state/EntityManager.h"
#include "staticmodel/AncientCloseModifierTable.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace combat {

namespace ancient_close_combat {

// The values are keys into the modifier table and are compared with each modifier's type(), so the
// order matters: Armour2 is 0, Levy 15 and CavalryVsInfantryInBuilding 22. Inserting a name in the
// middle shifts the later ones. None is negative, which leaves -1 free to mean no modifier.
enum Type : int32_t {
    Armour2, Armour4, Shock1, Shock2, Fragile1, Fragile2, TerrainCapable, Uphill, BehindHexEdgeTerrain,
    AttackingFlank, InDitchOrStream, PhalanxSpearImpact, PhalanxSpearMelee, PhalanxPikeImpact, PhalanxPikeMelee,
    Levy, Raw, Veteran, Elite, AdjacentGeneral, WithGeneral, Armour1, CavalryVsInfantryInBuilding
};

using components::AncientTroopType;
using components::ArmourType;
using components::FragileType;
using components::PhalanxType;
using staticmodel::HexSideTerrainType;

// Two positions no farther apart than this count as the same point, since no direction can be
// taken between them.
constexpr float kEpsilon = 1.1920929e-7f;

// Counts chariots, beasts and monsters along with cavalry. Types not listed, such as Baggage, fall
// to the default and are treated as not mounted.
bool isMounted(AncientTroopType type)
{
    switch (type) {
    case AncientTroopType::LightCavalry:
    case AncientTroopType::MediumCavalry:
    case AncientTroopType::HeavyCavalry:
    case AncientTroopType::LightChariots:
    case AncientTroopType::HeavyChariots:
    case AncientTroopType::Beast:
    case AncientTroopType::Monster:
        return true;
    default:
        return false;
    }
}

// One ditch or stream side anywhere on the hex is enough; the direction of the opponent plays no
// part.
bool inDitch(const staticmodel::Hex& hex)
{
    return hex.hasHexSideTerrainAnySide(HexSideTerrainType::Ditch) ||
        hex.hasHexSideTerrainAnySide(HexSideTerrainType::Stream);
}

bool isRough(const staticmodel::Hex& hex)
{
    return hex.secondaryType() != staticmodel::SecondaryHexTerrainType::None;
}

bool clearForPhalanx(const staticmodel::Hex& hex)
{
    return !isRough(hex) && !inDitch(hex);
}

// Directional: the wall must be recorded on the side of `hex` that looks towards `other`, so
// swapping the arguments asks a different question. The range check rejects a result that names no
// hex side before it is used as one.
bool behindWallFacing(const staticmodel::Hex& hex, const staticmodel::Hex& other)
{
    const int side = hex.sideTowards(other);
    return side >= 0 && side <= 5 &&
        (hex.hasHexSideTerrain(side, HexSideTerrainType::DefensiveWall) ||
            hex.hasHexSideTerrain(side, HexSideTerrainType::Palisade));
}

// One fight as its modifiers see it: both sides' defences and hexes, and where each side's
// modifiers go.
struct Fight {
    // The members are references, so a Fight must not outlive the components, hexes and modifier
    // lists it was built from.
    const components::AncientDefenceComponent& attacker;
    const components::AncientDefenceComponent& defender;
    const staticmodel::Hex& attackHex;
    const staticmodel::Hex& defenderHex;
    const staticmodel::AncientCloseModifierTable& table;
    // These refer to the lists of the combat being evaluated, so each add shows up there at once.
    // This is also why the const add methods can change them.
    CloseCombat::Modifiers& attackerModifiers;
    CloseCombat::Modifiers& defenderModifiers;

    // Stores the address of the table's own entry and not a copy, so the modifier table has to
    // outlive the combat.
    void addA(int32_t type) const { attackerModifiers.push_back(&table.get(type)); }
    void addD(int32_t type) const { defenderModifiers.push_back(&table.get(type)); }
};

// Armour: a monster tears through one grade of its opponent's armour.
void armourModifiers(const Fight& fight)
{
    // Local copies, so the downgrade below leaves the components unchanged.
    ArmourType attackerArmour = fight.attacker.a;
    ArmourType defenderArmour = fight.defender.a;
    // Against a Monster attacker, Heavy armour counts as Normal and earns the defender Armour2
    // instead of Armour4, while Leather drops to None and earns nothing.
    if (fight.attacker.tt == AncientTroopType::Monster) {
        defenderArmour = defenderArmour == ArmourType::Normal  ? ArmourType::Leather
                       : defenderArmour == ArmourType::Heavy   ? ArmourType::Normal
                       : defenderArmour == ArmourType::Leather ? ArmourType::None
                                                               : defenderArmour;
    }
    // Unarmoured gives -1. Callers must test for >= 0 and not for nonzero, because Armour2 is
    // itself 0.
    const auto armourModifier = [](ArmourType armour) {
        return armour == ArmourType::Normal ? Armour2 : armour == ArmourType::Heavy ? Armour4
             : armour == ArmourType::Leather ? Armour1 : -1;
    };
    // The same one-grade loss, applied to the modifier and not to the armour: Heavy earns Armour2,
    // Normal earns Armour1, and Leather earns nothing.
    if (fight.defender.tt == AncientTroopType::Monster) {
        if (attackerArmour == ArmourType::Normal)
            fight.addA(Armour1);
        else if (attackerArmour == ArmourType::Heavy)
            fight.addA(Armour2);
    } else if (const int32_t modifier = armourModifier(attackerArmour); modifier >= 0) {
        fight.addA(modifier);
    }
    if (const int32_t modifier = armourModifier(defenderArmour); modifier >= 0)
        fight.addD(modifier);
}

// The impact of a charge: shock weapons, and a phalanx on open ground.
void impactModifiers(const Fight& fight, const staticmodel::WeaponSpec* attackerWeapon,
    const components::CloseWeaponComponent* defenderWeapon)
{
    // A phalanx defender cancels the attacker's shock even on rough or ditched ground, where it
    // earns no impact modifier of its own. Shock therefore counts only when the defender is no
    // phalanx at all.
    if (fight.defender.p == PhalanxType::None) {
        if (attackerWeapon != nullptr && attackerWeapon->shock == staticmodel::ShockType::Normal)
            fight.addA(Shock1);
        else if (attackerWeapon != nullptr && attackerWeapon->shock == staticmodel::ShockType::Heavy)
            fight.addA(Shock2);
    } else if (clearForPhalanx(fight.defenderHex)) {
        if (fight.defender.p == PhalanxType::Pike)
            fight.addD(PhalanxPikeImpact);
        else if (fight.defender.p == PhalanxType::Spear)
            fight.addD(PhalanxSpearImpact);
    }
    // The mirror case: the defender's shock weapon counts only against an attacker without a
    // phalanx. A phalanx attacker on bad ground gains nothing, but still denies the defender its
    // shock.
    if (fight.attacker.p != PhalanxType::None) {
        if (clearForPhalanx(fight.attackHex)) {
            if (fight.attacker.p == PhalanxType::Pike)
                fight.addA(PhalanxPikeImpact);
            else if (fight.attacker.p == PhalanxType::Spear)
                fight.addA(PhalanxSpearImpact);
        }
    } else if (defenderWeapon != nullptr) {
        // The component can exist with no weapon in it, so both pointers are checked.
        if (defenderWeapon->weapon != nullptr && defenderWeapon->weapon->shock == staticmodel::ShockType::Normal)
            fight.addD(Shock1);
        else if (defenderWeapon->weapon != nullptr && defenderWeapon->weapon->shock == staticmodel::ShockType::Heavy)
            fight.addD(Shock2);
    }
}

// A melee: fragile troops, and a phalanx on open ground.
void meleeModifiers(const Fight& fight)
{
    // Each fragile side gets the modifier in its own list; the table's amount decides whether it
    // helps or hurts. Very and Normal exclude each other.
    if (fight.defender.f == FragileType::Very)
        fight.addD(Fragile2);
    else if (fight.defender.f == FragileType::Normal)
        fight.addD(Fragile1);
    if (fight.attacker.f == FragileType::Very)
        fight.addA(Fragile2);
    else if (fight.attacker.f == FragileType::Normal)
        fight.addA(Fragile1);
    // Each phalanx is judged by its own hex, so one side can lose its modifier to the ground while
    // the other keeps it.
    if (clearForPhalanx(fight.defenderHex)) {
        if (fight.defender.p == PhalanxType::Pike)
            fight.addD(PhalanxPikeMelee);
        else if (fight.defender.p == PhalanxType::Spear)
            fight.addD(PhalanxSpearMelee);
    }
    if (clearForPhalanx(fight.attackHex)) {
        if (fight.attacker.p == PhalanxType::Pike)
            fight.addA(PhalanxPikeMelee);
        else if (fight.attacker.p == PhalanxType::Spear)
            fight.addA(PhalanxSpearMelee);
    }
}

// The ground: the higher side, a side in a ditch or stream, walls along the hex side between
// them, and troops at home in rough terrain.
void groundModifiers(const Fight& fight, bool charge, const staticmodel::AncientTroop* attackerTroop,
    const staticmodel::AncientTroop* defenderTroop)
{
    const staticmodel::Hex& attackHex = fight.attackHex;
    const staticmodel::Hex& defenderHex = fight.defenderHex;
    // Height takes precedence over ditches: with the attacker at height 2 and the defender at 1,
    // the attacker gets Uphill and ditches are not looked at.
    if (defenderHex.height() < attackHex.height()) {
        fight.addA(Uphill);
    } else if (attackHex.height() < defenderHex.height()) {
        fight.addD(Uphill);
    } else {
        const bool attackInDitch = inDitch(attackHex);
        const bool defenceInDitch = inDitch(defenderHex);
        // The modifier goes to the side standing in the ditch or stream. When both are in one,
        // neither gets it.
        if (defenceInDitch && !attackInDitch)
            fight.addD(InDitchOrStream);
        else if (attackInDitch && !defenceInDitch)
            fight.addA(InDitchOrStream);
    }

    // The defender's wall counts in a charge and in a melee, but the attacker's counts only in a
    // melee. In a melee both sides may have the modifier at once.
    if (!isMounted(fight.defender.tt) && behindWallFacing(defenderHex, attackHex))
        fight.addD(BehindHexEdgeTerrain);
    if (!charge && !isMounted(fight.attacker.tt) && behindWallFacing(attackHex, defenderHex))
        fight.addA(BehindHexEdgeTerrain);

    const bool attackerCapable = attackerTroop != nullptr && attackerTroop->isTerrainCapable();
    const bool defenderCapable = defenderTroop != nullptr && defenderTroop->isTerrainCapable();
    // Only a difference between the sides matters: two capable troops, or two that are not, cancel
    // out. Either hex being rough is enough, even if it is the other side's.
    if (attackerCapable != defenderCapable && (isRough(attackHex) || isRough(defenderHex))) {
        if (attackerCapable)
            fight.addA(TerrainCapable);
        else
            fight.addD(TerrainCapable);
    }
}

// Whether the attacker strikes a flank-sensitive defender that keeps its facing from at least a
// right angle off its front.
bool attacksFlank(const CombatContext& context, const Fight& fight, uint32_t attackerId, uint32_t defenderId,
    const components::FacingComponent& defenderFacing)
{
    const state::EntityManager& entities = context.entities;
    if (!context.combat.isFlankSensitiveInCloseCombat(defenderId))
        return false;
    const auto* tree = entities.getComponent<components::BehaviourTreeComponent>(defenderId);
    // Without a behaviour query service this stays false, so a unit that has a tree is then taken
    // to keep its facing.
    const bool turnsToFace =
        tree != nullptr && context.behaviours != nullptr && context.behaviours->hasNodeType(tree->tree, "FaceAttacker");
    // A defender that can still turn is not flanked. Once closeFacing is set, which resolve does
    // after a fight, it counts as holding its facing and later attacks can reach its flank. A unit
    // with no tree is treated as one that turns.
    if (!fight.defender.closeFacing && (tree == nullptr || turnsToFace))
        return false;
    const auto* attackerPosition = entities.getComponent<components::PositionComponent>(attackerId);
    const auto* defenderPosition = entities.getComponent<components::PositionComponent>(defenderId);
    if (attackerPosition == nullptr || defenderPosition == nullptr)
        return false;
    // Points from the defender to the attacker, so it can be compared with the direction in which
    // the defender faces.
    ax::Vec2 v{attackerPosition->position.x - defenderPosition->position.x,
        attackerPosition->position.y - defenderPosition->position.y};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length <= kEpsilon)
        return false;
    v = ax::Vec2{v.x / length, v.y / length};
    // Rounding can push the product of two unit vectors slightly past 1, where acos would return
    // NaN. The comparison relies on the facing direction having unit length.
    const float dot = std::clamp(defenderFacing.direction.x * v.x + defenderFacing.direction.y * v.y, -1.0f, 1.0f);
    // With the defender facing (1, 0), an attacker at (0, 1) gives dot 0 and an angle of 1.5708,
    // which is a flank; dot 0.5 gives 1.047, which is not. The small addition keeps an exact right
    // angle on the flank side despite rounding.
    return std::acos(static_cast<double>(dot)) + 1.1920929e-7 >= 1.5707963267948966;
}

} // namespace ancient_close_combat

// Evaluates at once, so the object is complete when construction ends. Check `evaluated` before
// using the result: it is not set when a required component or hex is missing.
AncientCloseCombat::AncientCloseCombat(uint32_t attacker, uint32_t defender,
    const staticmodel::WeaponSpec* attackerWeapon, const CombatContext& context, const staticmodel::Hex* attackHex,
    bool charge)
    : charge(charge), defenderId(defender), attackerId(attacker)
{
    evaluate(context, attackerWeapon, attackHex);
}

// The cast is unchecked and relies on the list holding only entries of the ancient modifier table,
// which is where the Fight helpers take them from.
bool AncientCloseCombat::hasAttackerModifier(int32_t type) const
{
    return std::any_of(attackerModifiers.begin(), attackerModifiers.end(), [type](const staticmodel::CloseModifier* modifier) {
        return static_cast<const staticmodel::AncientCloseModifier*>(modifier)->type() == type;
    });
}

bool AncientCloseCombat::hasDefenderModifier(int32_t type) const
{
    return std::any_of(defenderModifiers.begin(), defenderModifiers.end(), [type](const staticmodel::CloseModifier* modifier) {
        return static_cast<const staticmodel::AncientCloseModifier*>(modifier)->type() == type;
    });
}

// Runs the checks first and changes the result only after all of them pass. Every early return
// logs its reason and leaves `evaluated` unset.
void AncientCloseCombat::evaluate(const CombatContext& context, const staticmodel::WeaponSpec* attackerWeapon,
    const staticmodel::Hex* attackHex)
{
    using namespace ancient_close_combat;
    const state::EntityManager& entities = context.entities;
    const auto* attackerDefence = entities.getComponent<components::AncientDefenceComponent>(attackerId);
    const auto* defenderDefence = entities.getComponent<components::AncientDefenceComponent>(defenderId);
    if (attackerDefence == nullptr) {
        logger_log(LOGGER_WARNING, "Close combat attacker %u lacks AncientDefence", attackerId);
        return;
    }
    if (defenderDefence == nullptr) {
        logger_log(LOGGER_WARNING, "Close combat defender %u lacks AncientDefence", defenderId);
        return;
    }
    const staticmodel::Hex* defenderHex = rules::hexOf(context, defenderId);
    if (defenderHex == nullptr) {
        logger_log(LOGGER_WARNING, "Close combat defender %u is off-map", defenderId);
        return;
    }
    const auto* defenderFacing = entities.getComponent<components::FacingComponent>(defenderId);
    if (entities.getComponent<components::FacingComponent>(attackerId) == nullptr) {
        logger_log(LOGGER_WARNING, "Close combat attacker %u lacks Facing", attackerId);
        return;
    }
    if (defenderFacing == nullptr) {
        logger_log(LOGGER_WARNING, "Close combat defender %u lacks Facing", defenderId);
        return;
    }
    // A negative value is how the helper reports a missing component; 0 is a real value and
    // passes.
    if (rules::hitPointsOf(context, attackerId) < 0) {
        logger_log(LOGGER_WARNING, "Close combat attacker %u lacks HitPoints", attackerId);
        return;
    }
    if (rules::hitPointsOf(context, defenderId) < 0) {
        logger_log(LOGGER_WARNING, "Close combat defender %u lacks HitPoints", defenderId);
        return;
    }
    if (attackHex == nullptr) {
        // The attack must come from somewhere on the map.
        logger_log(LOGGER_WARNING, "Close combat attacker %u is off-map", attackerId);
        return;
    }

    // Built only after the null checks, since it dereferences both defences and both hexes.
    const Fight fight{*attackerDefence, *defenderDefence, *attackHex, *defenderHex, context.mod.getAncientCloseModifiers(),
        attackerModifiers, defenderModifiers};

    attackerTroopType = static_cast<int32_t>(attackerDefence->tt);
    defenderTroopType = static_cast<int32_t>(defenderDefence->tt);
    const auto& troops = context.mod.getAncientTroops();
    const staticmodel::AncientTroop* attackerTroop = troops.troopType(attackerTroopType);
    const staticmodel::AncientTroop* defenderTroop = troops.troopType(defenderTroopType);
    // A troop type missing from the list leaves the base factor at 0, so the modifiers alone
    // decide the result.
    baseFactor = attackerTroop ? attackerTroop->modifierAgainst(static_cast<std::size_t>(defenderTroopType)) : 0;

    const bool defenceCover = rules::largestEntityCover(context, defenderHex->index(), rules::CoverAgainst::Soft) != 0;

    // Indexed by quality from 0 to 4. Quality 3 gives Veteran, while 2 gives -1 and adds nothing.
    // The range checks below keep any other value from reading outside the array.
    constexpr int32_t qualityModifiers[] = {Levy, Raw, -1, Veteran, Elite};
    const int32_t attackerQuality = rules::qualityOf(context, attackerId);
    const int32_t defenderQuality = rules::qualityOf(context, defenderId);
    if (attackerQuality >= 0 && attackerQuality <= 4 && qualityModifiers[attackerQuality] >= 0)
        fight.addA(qualityModifiers[attackerQuality]);
    if (defenderQuality >= 0 && defenderQuality <= 4 && qualityModifiers[defenderQuality] >= 0)
        fight.addD(qualityModifiers[defenderQuality]);

    armourModifiers(fight);
    if (charge)
        impactModifiers(fight, attackerWeapon, entities.getComponent<components::CloseWeaponComponent>(defenderId));
    else
        meleeModifiers(fight);
    groundModifiers(fight, charge, attackerTroop, defenderTroop);
    if (attacksFlank(context, fight, attackerId, defenderId, *defenderFacing))
        fight.addA(AttackingFlank);
    // Any nonzero cover in the defender's hex counts as a building here, and it has an effect only
    // when a mounted attacker meets foot.
    if (isMounted(attackerDefence->tt) && defenceCover && defenderTroop != nullptr && defenderTroop->isFoot())
        fight.addA(CavalryVsInfantryInBuilding);

    int32_t distance = 0;
    int32_t quality = 0;
    // Distance is read only after the search has succeeded and filled it in. Distance 0 gives
    // WithGeneral, 1 gives AdjacentGeneral, and a leader farther away adds nothing.
    if (context.combat.findBestLeaderInRange(attackerId, attackHex, distance, quality) && distance <= 1)
        fight.addA(distance == 0 ? WithGeneral : AdjacentGeneral);
    if (context.combat.findBestLeaderInRange(defenderId, attackHex, distance, quality) && distance <= 1)
        fight.addD(distance == 0 ? WithGeneral : AdjacentGeneral);

    // The totals are added to and not reset here, so evaluation must run only once per object.
    // Each amount is converted to an integer before it is added.
    for (const staticmodel::CloseModifier* modifier : attackerModifiers)
        attackerModifierTotal += static_cast<int32_t>(modifier->amount());
    for (const staticmodel::CloseModifier* modifier : defenderModifiers)
        defenderModifierTotal += static_cast<int32_t>(modifier->amount());
    // With totals of 4 and 1 the net advantage is 3; a base factor of 2 then reads the result
    // table at 5. The base factor stays out of netAdvantage itself.
    netAdvantage = attackerModifierTotal - defenderModifierTotal;
    bool valid = true;
    const auto [attackerResult, defenderResult] =
        staticmodel::AncientTroopList::combatResult(netAdvantage + baseFactor, valid);
    setResult(attackerResult, defenderResult);
    if (!valid)
        chargeAllowed = false;
    // Replaces the value just set by setResult, so it has to come after that call.
    if (defenderDefence->tt == AncientTroopType::Baggage)
        defenderToHit = 13;

    const int32_t retreat = attackerTroop ? attackerTroop->retreatAgainst(static_cast<std::size_t>(defenderTroopType)) : 0;
    // Troops with a retreat value of 0 stand, those with 1 evade only if they have an effective
    // ranged attack, and higher values evade regardless.
    if (retreat == 0)
        evasion = 0;
    else if (retreat == 1)
        evasion = context.combat.hasEffectiveRangedAttack(defenderId) ? 1 : 0;
    else
        evasion = 1;
    // Foot behind a wall facing the attacker stands its ground. This reads the defender's modifier
    // list, so groundModifiers must have run before it.
    if (evasion == 1 && defenderTroop != nullptr && defenderTroop->isFoot() && hasDefenderModifier(BehindHexEdgeTerrain))
        evasion = 0;
    const auto* mobility = entities.getComponent<components::MobilityComponent>(defenderId);
    // A leader that would evade is marked 2 instead of 1. The mobility test is the else branch, so
    // it cancels evasion for the others but not for such a leader.
    if (evasion == 1 && rules::isLeader(context, defenderId))
        evasion = 2;
    else if (mobility != nullptr && mobility->routedOrEvaded != components::RoutedOrEvaded::No)
        evasion = 0;

    attackerDice = rules::hitPointsOf(context, attackerId);
    defenderDice = rules::hitPointsOf(context, defenderId);
    // Neither side throws more than two dice above its opponent's count. Hit points of 10 against
    // 4 give 6 and 4 dice; 3 against 8 give 3 and 5.
    attackerDice = std::min(attackerDice, defenderDice + 2);
    defenderDice = std::min(defenderDice, attackerDice + 2);
    // Comes last among the to-hit rules, so its fixed values override both the result table and
    // the Baggage case.
    if (baseFactor == 10000) {
        attackerToHit = 13;
        defenderToHit = 1;
    }
    // Has to follow every change to the to-hit values and dice counts, or the chances would
    // describe an earlier state.
    setChances();
    evaluated = true;
}

// Answers from the retreat value, leadership and walls alone, without building a combat or
// collecting modifiers. It does not look at mobility, so a unit that has already routed or evaded
// gets the same answer as one that has not.
int32_t AncientCloseCombat::evasionOf(uint32_t defender, uint32_t attacker, const staticmodel::Hex* attackHex,
    const CombatContext& context)
{
    using namespace ancient_close_combat;
    const bool leader = rules::isLeader(context, defender);
    const auto* defenderDefence = context.entities.getComponent<components::AncientDefenceComponent>(defender);
    // Without an ancient troop type there is no retreat value to look up, so only leaders evade.
    if (defenderDefence == nullptr || defenderDefence->tt == AncientTroopType::None)
        return leader ? 2 : 0;
    const auto* attackerDefence = context.entities.getComponent<components::AncientDefenceComponent>(attacker);
    if (attackerDefence == nullptr)
        return 0;
    const staticmodel::AncientTroop* attackerTroop =
        context.mod.getAncientTroops().troopType(static_cast<int32_t>(attackerDefence->tt));
    const int32_t retreat =
        attackerTroop ? attackerTroop->retreatAgainst(static_cast<std::size_t>(defenderDefence->tt)) : 0;
    if (retreat == 0)
        return 0;
    if (retreat == 1 && !context.combat.hasEffectiveRangedAttack(defender))
        return 0;
    // Asked before the wall test, so a leader that would evade returns 2 even from behind a wall.
    if (leader)
        return 2;
    const staticmodel::Hex* defenderHex = rules::hexOf(context, defender);
    // A caller may ask about a hex the attacker has not reached yet; without one, its present hex
    // is used.
    const staticmodel::Hex* from = attackHex ? attackHex : rules::hexOf(context, attacker);
    // The wall holds the defender only if it is not mounted, both hexes are known and adjacent,
    // and the wall lies between them. The null tests must stay ahead of the distance call.
    if (isMounted(defenderDefence->tt) || defenderHex == nullptr || from == nullptr || defenderHex->distanceTo(*from) != 1 ||
        !behindWallFacing(*defenderHex, *from))
        return 1;
    return 0;
}

// Fights one round from the attacker's present hex. On either early return nothing is changed and
// `flank` keeps the value the caller gave it.
void AncientCloseCombat::resolve(uint32_t attacker, uint32_t defender, const staticmodel::WeaponSpec* attackerWeapon,
    const CombatContext& context, const ResolutionServices& services, bool charge, bool& flank)
{
    using namespace ancient_close_combat;
    auto* attackerPoints = context.entities.getComponent<components::HitPointsComponent>(attacker);
    auto* defenderPoints = context.entities.getComponent<components::HitPointsComponent>(defender);
    if (attackerPoints == nullptr || defenderPoints == nullptr)
        return;
    const AncientCloseCombat combat(attacker, defender, attackerWeapon, context, rules::hexOf(context, attacker), charge);
    if (!combat.evaluated)
        return;
    // Both sides' hits come from the same evaluation, before either loses anything, so losses in
    // this round do not weaken the reply.
    const Hits hits = combat.rollHits(context, services);
    const int32_t a = hits.byAttacker;
    const int32_t d = hits.byDefender;
    // Subtracts as signed numbers and stops at 0: 2 minus 3 hits gives -1, stored as 0. Unsigned
    // subtraction would wrap to a huge value.
    defenderPoints->c = static_cast<uint32_t>(std::max(static_cast<int32_t>(defenderPoints->c) - a, 0));
    attackerPoints->c = static_cast<uint32_t>(std::max(static_cast<int32_t>(attackerPoints->c) - d, 0));
    // Set after the evaluation, so it affects the flank test of later fights and not of this one.
    // The component must exist, because evaluation fails without it.
    context.entities.getComponent<components::AncientDefenceComponent>(defender)->closeFacing = true;
    // Read from the modifiers already collected, so the reported flank matches the one that
    // counted in the dice.
    flank = combat.hasAttackerModifier(AttackingFlank);

    // Fired after both sides' losses are stored. An attack without a weapon is reported under the
    // name "none".
    fireEvents(attacker, defender, attackerWeapon ? attackerWeapon->name : std::string("none"), flank, hits, context,
        services);
}

} // namespace combat
