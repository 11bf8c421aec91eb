// Move candidates: the unit's follow-up move after an attack, or one candidate per hex where a
// route search lets it stop; the forced-march cost rule; the units that can still move.
#include "orders/CandidateGenerators.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "gamerules/HexPaths.h"
#include "components/MovementAbility.h"
#include "logic/MoveInfo.h"
#include "orders/GeneratorSupport.h"
#include "state/TurnCounter.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/WeaponSpec.h"
#include "logic/BehaviourQueries.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "state/TurnRecords.h"
#include "orders/MoveOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <map>

namespace orders {

namespace {

using components::ComponentType;

bool hasFlaggedAttack(const staticmodel::RangedWeaponSpec&)
{
    return false;
}

} // namespace

// Appends candidates to `out` without clearing it. General bars come first, then the action-point
// test; a unit owed a follow-up move gets just the recorded hexes at no cost, and any other unit
// goes through further bars and a route search. An early return means that the unit adds nothing.
void addPossibleMoves(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    const state::EntityManager& entities = services.entities;
    if (services.mod.usesSuppressed() && hasBuff(entities, unit, staticmodel::BuffType::Suppressed))
        return;
    const uint64_t needs = bit(ComponentType::Position) | bit(ComponentType::Allegiance) |
        bit(ComponentType::BehaviourTree) | bit(ComponentType::Mobility);
    // These bars hold for follow-up moves too. The component mask also guarantees that the
    // behaviour tree, allegiance and mobility read further down exist, which is why those pointers
    // are used without a null test.
    if (!entities.hasComponents(unit, needs) || services.entityInfo.hasMorphedThisTurn(unit) ||
        services.entityInfo.hasMoraleRunFlag(unit))
        return;
    const auto* tree = entities.getComponent<components::BehaviourTreeComponent>(unit);
    // The unit's tree must accept move orders and be idle; while an order is in progress no second
    // move is offered.
    if (!services.behaviours.treeHandlesOrder(tree->tree, OrderType::Move) || tree->orderInProgress)
        return;

    const uint32_t side = entities.getComponent<components::AllegianceComponent>(unit)->side;
    // Without action points in the mod this stays true. With them, the side needs at least 1 point
    // and the unit must not have rallied; a unit without morale points passes the second part.
    bool full = true;
    if (services.mod.usesActionPoints()) {
        const auto* points = entities.getSideActionPoints(side);
        const auto* morale = entities.getComponent<components::MoralePointsComponent>(unit);
        full = points != nullptr && points->points >= 1 && (morale == nullptr || !morale->rallied);
    }
    // The follow-up is tested before the bars on having moved or attacked, since it is granted
    // after an attack and those bars would refuse it. It also goes ahead when the side has 0
    // points left.
    const bool followUp = services.records.followUpEntity == unit;
    if (!full && !followUp)
        return;
    if (followUp) {
        for (const int32_t hex : services.records.followUpHexes) {
            auto move = std::make_shared<MoveOrder>(unit, hex);
            // Replaces the default cost of 1, so the follow-up takes nothing from the side's
            // points.
            move->setCost(0);
            out.push_back(std::make_shared<PossibleMove>(move, Allowance::Within, FireAfterMove::Kept,
                static_cast<int32_t>(gamerules::StepAction::None)));
        }
        return;
    }
    const staticmodel::Hex* hex = services.positions.getHex(unit);
    const auto& mobility = *entities.getComponent<components::MobilityComponent>(unit);
    // An ordinary move is refused once the unit has moved, close attacked or flagged a weapon, and
    // while it is immobilised, stunned or attached to an airborne parent. The hex and ability
    // tests protect the search below, which starts from that hex.
    if (!full || hex == nullptr || mobility.ability == nullptr || services.combat.hasCloseAttacked(unit) || services.combat.hasWeaponFlagged(unit) ||
        mobility.moved != components::MovedThisTurn::No || hasBuff(entities, unit, staticmodel::BuffType::Immobilised) ||
        hasBuff(entities, unit, staticmodel::BuffType::CrewStunned) || services.entityInfo.isAttachedToAirborneParent(unit))
        return;

    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(unit);
    // Marks a unit that may make a forced march: it has a leader who has not moved yet, and its
    // interpenetration index is not 1. The flag is used twice, to lengthen the search limit here
    // and to let applyMoveCostRule charge the higher cost.
    bool eligible = false;
    if (services.mod.usesActionPoints() && services.entityInfo.hasLeaderLink(unit) && obstruction != nullptr &&
        obstruction->interpenetration != nullptr && obstruction->interpenetration->index() != 1) {
        const auto* links = entities.getComponent<components::ChildLinksComponent>(unit);
        const auto* leaderMobility = entities.getComponent<components::MobilityComponent>(links->leader);
        eligible = leaderMobility != nullptr && leaderMobility->moved == components::MovedThisTurn::No;
    }

    // The request receives this cache's address, so the cache has to live until the search is
    // done.
    ai::EnemyDistanceCache enemies(entities, services.world, side, false);
    auto request = makePathRequest(unit, side, enemies, services);
    const auto* points = entities.getSideActionPoints(side);
    request->limit = mobility.movement;
    // The extra step is added once even if both conditions hold. With movement 2, an eligible unit
    // searches to 3 when its side has 2 points, but stays at 2 when it has 1, because a forced
    // march costs 2.
    if ((services.mod.usesActionPoints() && mobility.forceMarched) || (eligible && points != nullptr && points->points > 1))
        request->limit += 1.0f;
    // A unit carried by a sea transport gets a limit of at least 2, so a slow passenger with limit
    // 1 is raised to 2 while one with limit 3 keeps it. This has to follow the forced-march
    // addition, as it compares the final limit.
    if (const auto* parent = entities.getComponent<components::ParentLinkComponent>(unit); parent != nullptr && parent->parent != kNoEntity) {
        const auto* carrierLinks = entities.getComponent<components::ChildLinksComponent>(parent->parent);
        const auto* carrierMobility = entities.getComponent<components::MobilityComponent>(parent->parent);
        if (carrierLinks != nullptr && carrierLinks->transport && carrierMobility != nullptr &&
            carrierMobility->abilityKind() == gamerules::MovementAbilityType::Sea && request->limit < 2.0f)
            request->limit = 2.0f;
    }
    // makePathRequest leaves these fields to its caller, and they must be filled before the search
    // starts. cargoCanMoveOn sets the same group, so a new search rule usually concerns both
    // places.
    request->bonus = mobility.secondMovement;
    request->moverId = unit;
    request->limitedInfo = true;
    request->footprint = obstruction != nullptr ? obstruction->occupiedSides : 0;
    request->mayEmbark = obstruction != nullptr && obstruction->lt ? 1 : 0;
    request->enemyRadius = services.mod.getStrategicEnemyDistance();
    request->zoneRule = services.moves.getMoveClass(unit);
    request->childLinks = entities.getComponent<components::ChildLinksComponent>(unit);

    const auto reached = gamerules::HexSearch::shortestPaths(gamerules::StandardHexPath::create(hex->index(), request.get()), services.world);
    // The search answers in hash order; candidates are listed by hex so every device offers the same list.
    std::map<int32_t, const gamerules::StandardHexPath*> byHex;
    // The map holds plain pointers into `reached`, which must therefore outlive it. Hexes that the
    // route can cross but not stop on are dropped here.
    for (const auto& [index, node] : reached)
        if (node->mayStop())
            byHex.emplace(index, node.get());

    // The weapon holders depend on the unit and not on the destination, so they are gathered once
    // before the loop.
    std::vector<logic::WeaponHolder> holders;
    services.combat.getRangedWeaponHolders(unit, holders);
    const staticmodel::Era era = services.mod.getEra();
    for (const auto& [index, node] : byHex) {
        // A hex beyond the limit is still offered, but marked Exceeded. With limit 3, a route
        // costing exactly 3 is Within and one costing 4 is Exceeded.
        const bool exceeds = request->limit < node->cost();
        FireAfterMove fire = FireAfterMove::Kept;
        bool flagged = false;
        if (!exceeds) {
            for (const auto& [holderId, weapons] : holders) {
                for (const auto& link : weapons->links) {
                    // Weapon definitions carry no flagged-attack mark: no weapon counts as flagged.
                    if (link.weapon == nullptr || !hasFlaggedAttack(*link.weapon))
                        continue;
                    flagged = true;
                    if (link.moveRateMultiplier > kEpsilon)
                        fire = FireAfterMove::Lost;
                }
            }
        }
        // As no weapon counts as flagged, each candidate in these two eras loses its fire, whereas
        // in other eras it stays Kept.
        if ((era == staticmodel::Era::Ancient || era == staticmodel::Era::Renaissance) && !flagged)
            fire = FireAfterMove::Lost;
        auto move = std::make_shared<MoveOrder>(unit, index);
        // Runs before the order is handed over, since it may set the forced march and its cost;
        // otherwise the default cost of 1 stands.
        applyMoveCostRule(unit, index, eligible, *move, services);
        out.push_back(std::make_shared<PossibleMove>(move, exceeds ? Allowance::Exceeded : Allowance::Within, fire,
            static_cast<int32_t>(node->stepAction())));
    }
}

// Unpacks the services for the overload below, which cargoCanMoveOn calls directly because it has
// no OrderServices.
std::unique_ptr<gamerules::HexPathRequest> makePathRequest(uint32_t unit, uint32_t side, ai::EnemyDistanceCache& enemies,
    const OrderServices& services)
{
    return makePathRequest(unit, side, enemies, services.entities, services.mod, services.world, services.entityInfo);
}

// Fills the part of a request that follows from the unit, its side and the mod. Missing components
// become null pointers, or 0 for the hit-point value, so the caller must check for a movement
// ability itself. Limit, bonus, mover and the other search settings are still to be set
// afterwards.
std::unique_ptr<gamerules::HexPathRequest> makePathRequest(uint32_t unit, uint32_t side, ai::EnemyDistanceCache& enemies,
    const state::EntityManager& entities, const staticmodel::Mod& mod, const staticmodel::World& world,
    const logic::EntityInfo& entityInfo)
{
    const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(unit);
    const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(unit);
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(unit);
    std::array<const staticmodel::HexSideTerrain*, 14> sideTerrains{};
    // The array size and the loop bound must stay equal, as the terrain type's number is the slot
    // index.
    for (int type = 0; type < 14; ++type)
        sideTerrains[static_cast<size_t>(type)] = mod.hexSideTerrains().get(static_cast<staticmodel::HexSideTerrainType>(type));
    return std::make_unique<gamerules::HexPathRequest>(mobility != nullptr ? mobility->ability : nullptr, &world,
        entities.getComponent<components::SideComponent>(side), mobility,
        obstruction != nullptr ? obstruction->interpenetration : nullptr, &enemies, side, mod.getUphillCost(),
        mod.getDownhillCost(), 0, entities.getComponent<components::QualityComponent>(unit),
        entityInfo.getTroopCategory(unit), hitPoints != nullptr ? static_cast<int32_t>(hitPoints->c) : 0,
        entities.getComponent<components::RangedWeaponComponent>(unit), allegiance != nullptr ? allegiance->sideSpec : nullptr,
        entityInfo.isBroken(unit), sideTerrains, entities.getBlueprint(unit));
}

// Answers whether a land unit put at `hex` would find a hex to stop on. The search starts from
// `hex`, not from the cargo's present position, so a carrier's destination can be tested before it
// gets there.
bool cargoCanMoveOn(uint32_t cargo, int32_t hex, const state::EntityManager& entities, const staticmodel::World& world,
    ai::EnemyDistanceCache& enemies, const logic::EntityInfo& entityInfo, const logic::MoveInfo& moves,
    const staticmodel::Mod& mod)
{
    const auto* mobility = entities.getComponent<components::MobilityComponent>(cargo);
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(cargo);
    if (mobility == nullptr || mobility->ability == nullptr ||
        mobility->abilityKind() != gamerules::MovementAbilityType::Land || allegiance == nullptr || world.hexAt(hex) == nullptr)
        return false;
    auto request = makePathRequest(cargo, allegiance->side, enemies, entities, mod, world, entityInfo);
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(cargo);
    // The same minimum of 2 that addPossibleMoves grants a unit aboard a sea transport: movement 1
    // counts as 2, movement 4 stays 4.
    request->limit = std::max(mobility->movement, 2.0f);
    request->bonus = mobility->secondMovement;
    request->moverId = cargo;
    request->limitedInfo = true;
    request->footprint = obstruction != nullptr ? obstruction->occupiedSides : 0;
    request->mayEmbark = obstruction != nullptr && obstruction->lt ? 1 : 0;
    request->enemyRadius = mod.getStrategicEnemyDistance();
    request->zoneRule = moves.getMoveClass(cargo);
    request->childLinks = entities.getComponent<components::ChildLinksComponent>(cargo);
    const auto reached = gamerules::HexSearch::shortestPaths(gamerules::StandardHexPath::create(hex, request.get()), world);
    return std::any_of(reached.begin(), reached.end(), [](const auto& entry) { return entry.second->mayStop(); });
}

// Decides whether a move is a forced march and, if so, raises its cost. In each other case,
// including a unit without a Napoleonic defence or one that is not eligible, the order keeps the
// cost it came with.
void applyMoveCostRule(uint32_t unit, int32_t hex, bool eligible, MoveOrder& order, const OrderServices& services)
{
    const state::EntityManager& entities = services.entities;
    const staticmodel::Hex* from = services.positions.getHex(unit);
    const staticmodel::Hex* to = services.world.hexAt(hex);
    if (from == nullptr || to == nullptr)
        return;
    const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(unit);
    if (defence == nullptr || !eligible)
        return;
    // This is the distance between the two hexes, not the cost of the route found by the search.
    const int distance = from->distanceTo(*to);
    bool forced = false;
    if (defence->tt == components::NapoleonicTroopType::Infantry) {
        const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
        const float allowance = mobility != nullptr ? mobility->movement : 1.0f;
        // With movement 2, a hex at distance 3 is a forced march and one at distance 2 is not.
        // Infantry without a mobility component counts as having an allowance of 1.
        forced = allowance < static_cast<float>(distance);
    } else if (static_cast<int32_t>(defence->tt) >= static_cast<int32_t>(components::NapoleonicTroopType::ArmouredCavalry) &&
        static_cast<int32_t>(defence->tt) <= static_cast<int32_t>(components::NapoleonicTroopType::LightCavalry)) {
        // The cavalry limit is fixed and ignores the unit's own movement: distance 3 is ordinary,
        // 4 is forced. The range test relies on the enum order, so a type inserted between its two
        // ends would fall under this rule.
        forced = distance > 3;
    }
    if (forced) {
        order.setForcedMarch(true);
        order.setCost(2);
    }
}

// Adds units of the phasing side to the set without running a route search. It is a coarser test
// than addPossibleMoves, which also looks at position and at immobilised or stunned units, so a
// unit listed here may still get no candidate.
void findUnitsAbleToMove(std::set<uint32_t>& units, const OrderServices& services)
{
    const state::EntityManager& entities = services.entities;
    const auto* counter = state::turnCounter(entities);
    if (counter == nullptr)
        return;
    const uint32_t followUp = services.records.followUpEntity;
    for (const uint32_t id : entities.holdersInIdOrder(ComponentType::Mobility)) {
        const auto& mobility = *entities.getComponent<components::MobilityComponent>(id);
        bool able = mobility.moved == components::MovedThisTurn::No && mobility.movement > 0.0f &&
            !services.combat.hasWeaponFlagged(id) && !services.combat.hasCloseAttacked(id) &&
            !services.entityInfo.hasMorphedThisTurn(id) && !services.entityInfo.hasMoraleRunFlag(id);
        // The points asked for are those of the phasing side, whoever owns the unit; units of
        // other sides are dropped further down.
        if (able && services.mod.usesActionPoints()) {
            const auto* points = entities.getSideActionPoints(counter->phasingSide);
            able = points != nullptr && points->points != 0;
        }
        // The follow-up unit passes even if it has attacked or no points are left, but the checks
        // on tree, side and suppression below still apply to it.
        if (!able && id != followUp)
            continue;
        const auto* tree = entities.getComponent<components::BehaviourTreeComponent>(id);
        const auto* allegiance = entities.getComponent<components::AllegianceComponent>(id);
        // A unit without an allegiance component is not excluded by the side test.
        if (tree == nullptr || tree->orderInProgress || (allegiance != nullptr && allegiance->side != counter->phasingSide))
            continue;
        if (services.mod.usesSuppressed() && hasBuff(entities, id, staticmodel::BuffType::Suppressed))
            continue;
        units.insert(id);
    }
}

} // namespace orders
