// Melee candidates and the close-combat predictions behind melee and charge candidates.
#include "orders/CandidateGenerators.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "gamerules/HexPaths.h"
#include "components/MovementAbility.h"
#include "logic/MoveInfo.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "combat/AncientCloseCombat.h"
#include "combat/NapoleonicCloseCombat.h"
#include "combat/SpaceCloseCombat.h"
#include "logic/BehaviourQueries.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/GeneratorSupport.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

#include <map>

namespace orders {

namespace {

using components::ComponentType;

// Infantry in the Napoleonic and QSV eras cannot use a close weapon in its unavailable formations.
bool formationAllowsWeapon(const OrderServices& services, uint32_t unit, const staticmodel::WeaponSpec& weapon)
{
    const staticmodel::Era era = services.mod.getEra();
    if (era != staticmodel::Era::Napoleonic && era != staticmodel::Era::QSV)
        return true;
    // A unit passes unless it has NapoleonicDefence with the Infantry troop type. For infantry the
    // weapon itself is asked about the formation held in `f`.
    const auto* defence = services.entities.getComponent<components::NapoleonicDefenceComponent>(unit);
    return defence == nullptr || defence->tt != components::NapoleonicTroopType::Infantry ||
        weapon.isFormationAvailable(static_cast<int32_t>(defence->f));
}

// The horse-and-musket close-combat rules weigh the troop types of both sides: against a target
// they govern, a unit without a NapoleonicDefence of its own (a leader with a sabre) has no fight
// they could resolve.
bool canFightHorseAndMusket(const state::EntityManager& entities, uint32_t attacker, uint32_t target)
{
    // The attacker's components matter only when the target has NapoleonicDefence, so a target
    // with just SpaceDefence or AncientDefence passes whatever the attacker carries.
    return !entities.hasComponents(target, bit(ComponentType::NapoleonicDefence)) ||
        entities.hasComponents(attacker, bit(ComponentType::NapoleonicDefence));
}

// The expected hits of a melee of `attacker` on `target`: (attacker's on the target, target's on
// the attacker); zeros without a prediction context or a defence family.
std::pair<float, float> predictMelee(const OrderServices& services, uint32_t attacker, uint32_t target,
    const staticmodel::WeaponSpec* weapon, const staticmodel::Hex* hex)
{
    const state::EntityManager& entities = services.entities;
    if (services.combatContext == nullptr)
        return {0.0f, 0.0f};
    const combat::CombatContext& context = *services.combatContext;
    // The target's defence component picks the rules, tried in the order Space, Ancient,
    // Napoleonic. A target with two of them is resolved by the first that matches, and one with
    // none falls through to zeros.
    if (entities.hasComponents(target, bit(ComponentType::SpaceDefence))) {
        const combat::SpaceCloseCombat fight(attacker, target, weapon, false, context);
        return {fight.attack.expectedLosses, fight.counterAttack.expectedLosses};
    }
    if (entities.hasComponents(target, bit(ComponentType::AncientDefence))) {
        const combat::AncientCloseCombat fight(attacker, target, weapon, context, hex, false);
        return {fight.expectedAttackerHits, fight.expectedDefenderHits};
    }
    if (entities.hasComponents(target, bit(ComponentType::NapoleonicDefence))) {
        const combat::NapoleonicCloseCombat fight(attacker, target, weapon, context);
        return {fight.expectedAttackerHits, fight.expectedDefenderHits};
    }
    return {0.0f, 0.0f};
}

} // namespace

// Checks the unit first, then gathers entities in reach by component mask, drops those that may
// not be attacked and appends one PossibleMelee with predicted hits and a cost for each that is
// left. In games with action points it also reads the Move candidates already in `out`, so these
// have to be added before this call.
void addPossibleMelees(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    state::EntityManager& entities = services.entities;
    const staticmodel::Hex* hex = services.positions.getHex(unit);
    const auto* close = entities.getComponent<components::CloseWeaponComponent>(unit);
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(unit);
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(unit);
    if (hex == nullptr || close == nullptr || close->weapon == nullptr || allegiance == nullptr || obstruction == nullptr)
        return;
    // A unit without a behaviour tree gets no melee, because nothing would carry the order out.
    const auto* tree = entities.getComponent<components::BehaviourTreeComponent>(unit);
    if (tree == nullptr || !services.behaviours.treeHandlesOrder(tree->tree, OrderType::Melee))
        return;
    // Without a turn counter there is no ceasefire to respect, so a null `counter` lets the unit
    // go on.
    const auto* counter = state::turnCounter(entities);
    if (hasBuff(entities, unit, staticmodel::BuffType::Immobilised) || (counter != nullptr && counter->ceasefire) ||
        services.entityInfo.isBroken(unit) || close->a || services.combat.hasWeaponFlagged(unit))
        return;
    if (!formationAllowsWeapon(services, unit, *close->weapon))
        return;
    const bool actionPoints = services.mod.usesActionPoints();
    if (actionPoints) {
        // The points belong to the side, not to the unit. A side with 1 point or fewer is turned
        // away because the cheapest melee below costs 2. A unit without Mobility skips the test
        // for having moved.
        const auto* points = entities.getSideActionPoints(allegiance->side);
        const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
        if (points == nullptr || points->points <= 1 || services.entityInfo.hasMoraleRunFlag(unit) ||
            (mobility != nullptr && mobility->moved != components::MovedThisTurn::No))
            return;
    }
    const staticmodel::Era era = services.mod.getEra();
    // Targets need Allegiance, Obstruction and HitPoints plus one component that depends on the
    // rules. Action points are tested before the era, so in such a game MoralePoints takes the
    // place of a defence component, and predictMelee may then find no family and give zeros.
    uint64_t mask = bit(ComponentType::Allegiance) | bit(ComponentType::Obstruction) | bit(ComponentType::HitPoints);
    if (actionPoints)
        mask |= bit(ComponentType::MoralePoints);
    else if (era == staticmodel::Era::Space || era == staticmodel::Era::Modern)
        mask |= bit(ComponentType::SpaceDefence);
    else
        mask |= bit(ComponentType::AncientDefence);

    // The set drops duplicates and yields ids in ascending order, so the candidates come out in a
    // stable order. A unit with occupied sides reaches two hexes out, any other unit the hexes
    // around it.
    std::set<uint32_t> targets;
    if (obstruction->occupiedSides != 0)
        services.positions.collectEntitiesAtDistanceTwo(hex, mask, targets);
    else
        services.positions.collectEntitiesAroundHex(hex, mask, targets);
    // Marks where this call's own candidates begin. The search for moves below stops here, so it
    // looks at earlier entries and skips the melees added by this loop.
    const size_t firstNew = out.size();
    for (const uint32_t target : targets) {
        if (actionPoints) {
            const auto* quality = entities.getComponent<components::QualityComponent>(target);
            if (quality != nullptr && quality->l) {
                // A leader is attacked only alone in its hex, and not where this unit may move.
                const int32_t targetHex = services.positions.getHexIndex(target);
                // The target matches the mask itself and is counted too, so a size of 2 means one
                // other matching entity shares the hex, whichever side it belongs to.
                std::vector<uint32_t> together;
                services.positions.findEntitiesInHex(targetHex, mask, together);
                if (together.size() >= 2)
                    continue;
                // The type is tested before the cast, which is unchecked and would misread any
                // other kind of order.
                bool reachable = false;
                for (size_t i = 0; i < firstNew; ++i)
                    if (out[i]->order->getType() == OrderType::Move &&
                        static_cast<const MoveOrder&>(*out[i]->order).getHex() == targetHex)
                        reachable = true;
                if (reachable)
                    continue;
            }
        }
        // Allegiance is part of the mask, so it is read here without a null test.
        if (entities.getComponent<components::AllegianceComponent>(target)->side == allegiance->side)
            continue;
        // An entity attached to a parent is no target of its own. A ParentLink holding kNoEntity
        // counts as unattached.
        if (const auto* parent = entities.getComponent<components::ParentLinkComponent>(target); parent != nullptr && parent->parent != kNoEntity)
            continue;
        if (!canFightHorseAndMusket(entities, unit, target))
            continue;
        const auto [attackerHits, defenderHits] = predictMelee(services, unit, target, close->weapon, hex);
        auto order = std::make_shared<MeleeOrder>(unit, target);
        // With action points a melee costs 2, or 3 when the unit has a leader link; without them
        // it costs 0.
        order->setCost(actionPoints ? (services.entityInfo.hasLeaderLink(unit) ? 3 : 2) : 0);
        out.push_back(std::make_shared<PossibleMelee>(order, attackerHits, defenderHits));
    }
}

} // namespace orders

namespace orders {

namespace {

// The charges of `unit` from hex `from` (reached in `steps` hexes, start included) at the
// enemies around it (two hexes away for a unit with a side footprint).
void addChargesFromHex(uint32_t unit, const staticmodel::Hex& from, int32_t steps, const staticmodel::Hex& start,
    const components::SideComponent& visibility, uint32_t side, const components::CloseWeaponComponent& close,
    const OrderServices& services, PossibleOrderList& out, std::map<size_t, int32_t>& routeLengths)
{
    state::EntityManager& entities = services.entities;
    // The same field that gives a side footprint decides the reach, so a unit without Obstruction
    // charges at adjacent hexes.
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(unit);
    const bool multi = obstruction != nullptr && obstruction->occupiedSides != 0;
    std::vector<const staticmodel::Hex*> around;
    // For a footprint unit each direction gives two hexes of the ring at distance two: straight
    // on, and one turned to the next side. Six directions make its 12 hexes without repeats; for s
    // = 5 the second step goes to side (5 + 1) % 6 = 0. Null neighbours may enter the list and are
    // dropped in the next loop.
    for (int s = 0; s < 6; ++s) {
        const staticmodel::Hex* next = from.neighbour(s);
        if (!multi) {
            around.push_back(next);
        } else if (next != nullptr) {
            around.push_back(next->neighbour(s));
            around.push_back(next->neighbour((s + 1) % 6));
        }
    }
    for (const staticmodel::Hex* hex : around) {
        // A hex at distance 0 or 1 from where the unit starts is left out, even when a route leads
        // round to another side of it.
        if (hex == nullptr || start.distanceTo(*hex) <= 1)
            continue;
        const auto index = static_cast<size_t>(hex->index());
        // An index past the end of the visibility list counts as unseen, which also keeps the read
        // in bounds.
        if (index >= visibility.hexVisibility.size() || !visibility.hexVisibility[index])
            continue;
        std::vector<uint32_t> inHex;
        services.positions.findEntitiesInHex(hex->index(), bit(ComponentType::Allegiance) | bit(ComponentType::HitPoints), inHex);
        for (const uint32_t target : inHex) {
            // Both Allegiance and HitPoints are in the mask above, so the two are read without
            // null tests in this loop.
            if (entities.getComponent<components::AllegianceComponent>(target)->side == side)
                continue;
            // Units that move by sea cannot be charged. A target without Mobility passes this
            // test.
            const auto* mobility = entities.getComponent<components::MobilityComponent>(target);
            if (mobility != nullptr && mobility->abilityKind() == gamerules::MovementAbilityType::Sea)
                continue;
            if (const auto* parent = entities.getComponent<components::ParentLinkComponent>(target); parent != nullptr && parent->parent != kNoEntity)
                continue;
            if (entities.getComponent<components::HitPointsComponent>(target)->c == 0)
                continue;
            // These values stay when there is no prediction context: the charge is still offered,
            // with zero hits and no evasion, and the `chargeAllowed` tests are not made.
            float attackerHits = 0.0f;
            float defenderHits = 0.0f;
            bool evades = false;
            const combat::CombatContext* context = services.combatContext;
            // Here the order is Napoleonic, Space, Ancient, unlike in predictMelee, so a target
            // with several defence components may be resolved by other rules than in a melee.
            if (entities.hasComponents(target, bit(ComponentType::NapoleonicDefence))) {
                if (!canFightHorseAndMusket(entities, unit, target))
                    continue;
                if (context != nullptr) {
                    // The fight is given `from`, the hex where the route ends, because the unit
                    // still stands on its starting hex while the charge is being weighed.
                    const combat::NapoleonicCloseCombat fight(unit, target, close.weapon, *context, &from);
                    if (!fight.chargeAllowed)
                        continue;
                    attackerHits = fight.expectedAttackerHits;
                    // A charge counts the defender's hits including fire, where predictMelee takes
                    // the figure without it.
                    defenderHits = fight.expectedDefenderHitsWithFire;
                    evades = fight.evasion != 0;
                }
            } else if (entities.hasComponents(target, bit(ComponentType::SpaceDefence))) {
                if (context != nullptr) {
                    const combat::SpaceCloseCombat fight(unit, target, close.weapon, true, *context);
                    attackerHits = fight.attack.expectedLosses;
                    defenderHits = fight.counterAttack.expectedLosses;
                }
            } else if (entities.hasComponents(target, bit(ComponentType::AncientDefence))) {
                if (context != nullptr) {
                    const combat::AncientCloseCombat fight(unit, target, close.weapon, *context, &from, true);
                    if (!fight.chargeAllowed)
                        continue;
                    attackerHits = fight.expectedAttackerHits;
                    defenderHits = fight.expectedDefenderHits;
                    evades = fight.evasion != 0;
                }
            } else {
                // A target without any of the three defence components gets no charge, while a
                // melee against it would be listed with zeros.
                continue;
            }
            // The key is the index the next order will get, so this must run before push_back.
            // With 7 orders in the list the new one is stored under 7. One target can be listed
            // several times, once for each hex it can be charged from.
            routeLengths[out.size()] = steps;
            out.push_back(std::make_shared<PossibleCharge>(
                std::make_shared<ChargeOrder>(unit, from.index(), hex->index(), target), attackerHits, defenderHits, evades));
        }
    }
}

} // namespace

// Rules out units that may not charge, searches the hexes the unit can reach, collects the charges
// from each hex where it may stop and, under the restricted rules, removes those with a detour.
// The orders already in `out` are kept.
void addPossibleCharges(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    state::EntityManager& entities = services.entities;
    if (services.mod.usesSuppressed() && hasBuff(entities, unit, staticmodel::BuffType::Suppressed))
        return;
    // These components are fetched further down and used without null tests, so this check has to
    // come first.
    const uint64_t needs = bit(ComponentType::Position) | bit(ComponentType::Allegiance) | bit(ComponentType::BehaviourTree) |
        bit(ComponentType::Mobility);
    if (!entities.hasComponents(unit, needs) || services.entityInfo.hasMorphedThisTurn(unit) || services.moves.isInEnemyZone(unit))
        return;
    const auto* tree = entities.getComponent<components::BehaviourTreeComponent>(unit);
    const auto* counter = state::turnCounter(entities);
    // Games with action points get no charges from this generator, unlike melees.
    if (!services.behaviours.treeHandlesOrder(tree->tree, OrderType::Charge) || tree->orderInProgress ||
        services.mod.usesActionPoints() || services.entityInfo.isBroken(unit) || (counter != nullptr && counter->ceasefire))
        return;
    const auto* close = entities.getComponent<components::CloseWeaponComponent>(unit);
    // A missing component is let through here and refused a few lines below, so this test is about
    // the formation alone.
    if (close != nullptr && close->weapon != nullptr && !formationAllowsWeapon(services, unit, *close->weapon))
        return;
    const staticmodel::Hex* start = services.positions.getHex(unit);
    const auto& mobility = *entities.getComponent<components::MobilityComponent>(unit);
    if (start == nullptr || mobility.ability == nullptr || mobility.moved != components::MovedThisTurn::No || close == nullptr || close->a)
        return;
    // Only the first weapon link is asked whether it has fired. A unit without ranged weapons may
    // still charge.
    if (const auto* weapons = services.combat.getRangedWeaponComponent(unit); weapons != nullptr && !weapons->links.empty() && weapons->links.front().fired)
        return;
    if (hasBuff(entities, unit, staticmodel::BuffType::Immobilised) || hasBuff(entities, unit, staticmodel::BuffType::CrewStunned))
        return;
    const uint32_t side = entities.getComponent<components::AllegianceComponent>(unit)->side;
    // The side is an entity too, and its SideComponent holds what it sees. Without it no target
    // could be tested for visibility.
    const auto* visibility = entities.getComponent<components::SideComponent>(side);
    if (visibility == nullptr)
        return;

    ai::EnemyDistanceCache enemies(entities, services.world, side, false);
    // The search receives a raw pointer to this request, so the request must stay alive while the
    // search runs.
    auto request = makePathRequest(unit, side, enemies, services);
    request->mustEndInContact = 1;
    request->rangedWeapon = services.combat.getRangedWeaponComponent(unit);
    request->limit = mobility.movement;
    request->moverId = unit;
    request->limitedInfo = true;
    request->bonus = 0.0f;
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(unit);
    // The search uses the same occupied sides that make addChargesFromHex look two hexes out, so
    // route and reach fit the same footprint.
    request->footprint = obstruction != nullptr ? obstruction->occupiedSides : 0;
    request->mayEmbark = obstruction != nullptr && obstruction->lt ? 1 : 0;
    request->enemyRadius = services.mod.getStrategicEnemyDistance();

    const auto reached = gamerules::HexSearch::shortestPaths(gamerules::StandardHexPath::create(start->index(), request.get()), services.world);
    // In hex order, so every device lists the same charges.
    std::map<int32_t, const gamerules::StandardHexPath*> byHex;
    // Hexes the unit can pass through but not stop on are left out, since a charge needs a hex to
    // fight from.
    for (const auto& [index, node] : reached)
        if (node->mayStop())
            byHex.emplace(index, node.get());
    // Maps an order's index in `out` to the steps of its route. The indices hold only while
    // nothing before them is inserted or erased.
    std::map<size_t, int32_t> routeLengths;
    for (const auto& [index, node] : byHex)
        addChargesFromHex(unit, *services.world.hexAt(index), node->stepCount(), *start, *visibility, side, *close, services, out, routeLengths);

    if (!services.mod.restrictedChargeMoves())
        return;
    // A charge survives only when its route is no longer than the straight way to the nearest
    // hex found next to the same target.
    std::map<uint32_t, int32_t> best;
    for (const auto& candidate : out) {
        if (candidate->order->getType() != OrderType::Charge)
            continue;
        const auto& charge = static_cast<const ChargeOrder&>(*candidate->order);
        if (const staticmodel::Hex* destination = services.world.hexAt(charge.getDestination())) {
            // The added 1 counts the starting hex, as stepCount() does, so both lengths can be
            // compared. A destination 3 hexes away gives 4.
            const int32_t length = start->distanceTo(*destination) + 1;
            auto [it, added] = best.emplace(charge.getTarget(), length);
            // emplace leaves an existing entry alone, so the shorter length has to be stored by
            // hand.
            if (!added)
                it->second = std::min(it->second, length);
        }
    }
    // Runs from the back because erasing moves only later entries, which have been tested already;
    // going forward would make the indices in `routeLengths` point at the wrong orders. Orders
    // without an entry there were not added by this call and stay.
    for (size_t i = out.size(); i-- > 0;) {
        const auto length = routeLengths.find(i);
        if (length == routeLengths.end())
            continue;
        const auto& charge = static_cast<const ChargeOrder&>(*out[i]->order);
        const auto limit = best.find(charge.getTarget());
        // Equal length survives. If the nearest hex beside a target gives 4, a route of 4 steps
        // stays and one of 5 goes, even when it leads to that same hex.
        if (limit != best.end() && length->second > limit->second)
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace orders
