/*
 * Judges for a land mover whether it may step from one hex into the next, and what the step would
 * do there, such as boarding a vessel or merging. checkStep gathers the facts of one step in a
 * Step record and hands it to the leaving, entering, terrain and zone parts in that order. Leaving
 * must come first, since it settles the carrier, the road and the water flag that later parts
 * depend on. checkHex gives a plainer answer without a step request, from terrain, bridges and
 * minefields. moveCost and findBoardingSlot serve placement, where a water hex is open only if a
 * carrier there has a free place.
 */
#include "gamerules/LandMovementAbility.h"

#include "components/AllegianceComponent.h"
#include "components/BridgeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SymbolDrawComponent.h"
#include "gamerules/MovementAbilityHelpers.h"
#include "gamerules/MovementContext.h"
#include "gamerules/MovementQueries.h"
#include "gamerules/PositionQueries.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"

#include <vector>

namespace gamerules {

using components::ComponentType;
using components::componentBit;
using detail::merge;
using detail::perm;
using staticmodel::HexSideTerrainType;
using staticmodel::HexTerrainType;

namespace {

// The same value stands for an empty carrier place, a missing parent and an unset mover id, so two
// ids that are equal may both mean nobody; a comparison with the mover's id has to rule that out
// first.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Turns a type into its bit, so type 3 gives 8. The masks built from it are tested directly
// against a hex's side flags, which therefore have to number their bits by the enum's values.
constexpr uint32_t typeBit(HexSideTerrainType type)
{
    return 1u << static_cast<int>(type);
}

// The hex-side types by what they do, as bit masks over the hex's side flags.
constexpr uint32_t kRoadTypes = typeBit(HexSideTerrainType::Road) | typeBit(HexSideTerrainType::PavedRoad) |
    typeBit(HexSideTerrainType::Motorway) | typeBit(HexSideTerrainType::Trail);
// Collected at compile time from the effect of each type, so a new type lands in the right group
// by itself. Types in this mask are judged for the hex as a whole; the others matter only on the
// side a step crosses.
constexpr uint32_t kHexTerrainTypes = [] {
    uint32_t mask = 0;
    for (int t = 0; t < staticmodel::HexSideTerrainTypeCount; ++t) {
        if (staticmodel::hexSideTerrainEffectOf(static_cast<HexSideTerrainType>(t)) ==
            staticmodel::HexSideTerrainEffectType::HexTerrain)
            mask |= 1u << t;
    }
    return mask;
}();
// One bit for each type: a count of 3 would give binary 111. The shift is only defined while the
// number of types stays below 32.
constexpr uint32_t kAllTypes = (1u << staticmodel::HexSideTerrainTypeCount) - 1u;

// Whether the hex carries a road-like type on side `side`, or on any side when `side` is negative.
bool carriesRoad(const staticmodel::Hex& hex, int side)
{
    if (side < 0)
        return (detail::anySideFlags(hex) & kRoadTypes) != 0;
    // A side above 5 carries no road, and the test comes first so that no flags are asked for a
    // side that does not exist.
    return side <= 5 && (hex.sideTerrainFlags(side) & kRoadTypes) != 0;
}

// The lowest type in `flags`, removed from it (the loops below walk the types in index order).
int takeLowestType(uint32_t& flags)
{
    // The flags must not be 0, for which __builtin_ctz has no defined result; the loops test for
    // that before each call. Binary 10100 returns type 2 and leaves 10000 for the next round.
    const int type = __builtin_ctz(flags);
    flags &= flags - 1u;
    return type;
}

// An entity without a quality component is no leader.
bool isLeader(const state::EntityManager& entities, uint32_t id)
{
    const auto* quality = entities.getComponent<components::QualityComponent>(id);
    return quality != nullptr && quality->l;
}

// Needs both the transport flag on the links and a movement ability of type Sea, so a carrier with
// another kind of ability, or with none, does not help a mover over water.
bool isSeaTransporter(const state::EntityManager& entities, uint32_t id)
{
    const auto* links = entities.getComponent<components::ChildLinksComponent>(id);
    const auto* mobility = entities.getComponent<components::MobilityComponent>(id);
    return links != nullptr && links->transport && mobility != nullptr && mobility->ability != nullptr &&
        mobility->ability->getType() == MovementAbilityType::Sea;
}

// True for an entity linked to a parent. A link component that holds the none value counts as
// having no parent.
bool hasParent(const state::EntityManager& entities, uint32_t id)
{
    const auto* parent = entities.getComponent<components::ParentLinkComponent>(id);
    return parent != nullptr && parent->parent != kNone;
}

// Used on the destination when a mover leaves a vessel or the disembark hex: a water hex passes
// only if one of its six neighbours is open ground or beach, so that there is somewhere to go
// ashore.
bool anyNeighbourOpenOrBeach(const staticmodel::Hex& hex)
{
    for (int side = 0; side < 6; ++side) {
        if (detail::isOpenOrBeach(hex.neighbour(side)))
            return true;
    }
    return false;
}

} // namespace

// What checkStep learns about a step before judging it; the parts below read it, and leaving
// the start hex settles the carrier, the road and whether the destination counts as water.
struct LandMovementAbility::Step {
    // A reference, not a copy: the record is valid only while the caller's request lives, which
    // holds because checkStep builds it and drops it within one call.
    const StepRequest& request;
    const staticmodel::World& world;
    // Null when the step has no start hex. The parts must test it before use, or rely on k being
    // -1 in that case.
    const staticmodel::Hex* from;
    const staticmodel::Hex* to;
    // The side of the start hex that the step crosses, or -1 without a start hex.
    int k;
    bool largeMover;
    bool toEmpty;
    bool fromEmpty;
    // A bridge in the destination runs along the step, so the mover crosses the water or other
    // hex-wide terrain there on the bridge.
    bool aligned;
    // Starts as true for a water hex without an aligned bridge. leavingAccess clears it when a
    // vessel or a landing makes the hex enterable; if it is still set afterwards, the step is
    // forbidden.
    bool water;
    const staticmodel::InterpenetrationType* moverType;
    uint32_t toSides;
    // The vessel that the mover leaves, boards or already sits in. enteringAccess does not let it,
    // or what is linked to it, stand in the way.
    uint32_t carrier;
    bool road;
};

// Keeps only the addresses of its arguments, so each of them must outlive this object.
LandMovementAbility::LandMovementAbility(const state::EntityManager& entities,
    const staticmodel::SecondaryHexTerrainList& secondaryTerrains, const staticmodel::HexSideTerrainList& hexSideTerrains,
    const ZoneQueries& zones, PositionQueries& positions, const UnitFormQueries& units, const WeaponQueries& weapons,
    const staticmodel::Mod& mod)
    : m_entities(&entities)
    , m_secondaryTerrains(&secondaryTerrains)
    , m_hexSideTerrains(&hexSideTerrains)
    , m_zones(&zones)
    , m_positions(&positions)
    , m_units(&units)
    , m_weapons(&weapons)
    , m_mod(&mod)
{
}

// True if a bridge in the hex runs through the given side. An axis of 8 becomes 2, whose opposite
// is (2 + 3) % 6 = 5, so sides 2 and 5 match and the other four do not. A side of -1, as for a
// step without a start hex, matches no bridge.
bool LandMovementAbility::bridgeAligned(int32_t hexIndex, int side) const
{
    if (side < 0 || side > 5)
        return false;
    std::vector<uint32_t> bridges;
    m_positions->findEntitiesInHex(hexIndex, componentBit(ComponentType::Bridge), bridges);
    for (uint32_t id : bridges) {
        // A bridge spans both of its sides: the orientation and its opposite, compared modulo 6.
        const auto orientation = static_cast<int>(m_entities->getComponent<components::BridgeComponent>(id)->axis % 6u);
        if (side == orientation || side == (orientation + 3) % 6)
            return true;
    }
    return false;
}

// Finds the obstructions in a hex and, for a large mover, also in its neighbours. All look-ups
// share one vector, so the result is complete only as long as findEntitiesInHex adds to it instead
// of clearing it. Sides at the map edge, which have no neighbour, are passed over.
void LandMovementAbility::obstructionsOf(int32_t hexIndex, bool withNeighbours, const staticmodel::World& world,
    std::vector<uint32_t>& out) const
{
    const uint64_t mask = componentBit(ComponentType::Obstruction);
    m_positions->findEntitiesInHex(hexIndex, mask, out);
    if (!withNeighbours)
        return;
    if (const staticmodel::Hex* hex = world.hexAt(hexIndex)) {
        for (int side = 0; side < 6; ++side) {
            if (const staticmodel::Hex* neighbour = hex->neighbour(side))
                m_positions->findEntitiesInHex(neighbour->index(), mask, out);
        }
    }
}

// Combines the answers of the four parts into one. The action is reset at the start but not when
// the answer turns out to be Forbidden: boarding may already be noted when a later part refuses
// the step. It has a meaning only together with an answer that allows the step.
StepAccess LandMovementAbility::checkStep(const StepRequest& request, StepAction& action) const
{
    action = StepAction::None;
    if (m_entities == nullptr || request.world == nullptr)
        return StepAccess::Forbidden;
    const staticmodel::World& world = *request.world;
    const staticmodel::Hex* from = world.hexAt(request.fromHex);
    const staticmodel::Hex* to = world.hexAt(request.toHex);
    if (to == nullptr)
        return StepAccess::Forbidden;
    // The path searches step to the neighbour on the side they pass as the direction.
    int k = -1;
    if (from != nullptr) {
        // The given direction is used only if it really leads to the destination, which spares the
        // search for the side. Otherwise the side is worked out from the two hexes. This affects k
        // alone; the request keeps its own direction, which leavingAccess reads for roads and
        // bridges.
        k = request.direction >= 0 && request.direction <= 5 && from->neighbour(request.direction) == to
            ? request.direction
            : from->sideTowards(*to);
    }
    const bool largeMover = request.footprint != 0;
    // Most hexes hold nobody: their bridges, vessels and obstructions need no look-up.
    const bool toEmpty = m_positions->isHexEmpty(request.toHex);
    // A missing start hex counts as empty, so nothing is looked up in it.
    const bool fromEmpty = from == nullptr || m_positions->isHexEmpty(request.fromHex);
    // Settled before the water flag, which depends on it: a water hex with a bridge along the step
    // is not water to the mover.
    const bool aligned = !toEmpty && bridgeAligned(request.toHex, k);
    const bool water = to->terrainType() == HexTerrainType::Water && !aligned;
    const staticmodel::InterpenetrationType* moverType = request.moverType;
    const uint32_t toSides = detail::anySideFlags(*to);

    // The map edge: a large mover needs all six neighbours.
    bool edge = false;
    if (largeMover) {
        for (int side = 0; side < 6; ++side)
            edge = edge || detail::isImpassableOrBlocked(to->neighbour(side));
    }

    // The carrier and the road begin as none and false; leavingAccess fills them in.
    Step step{request, world, from, to, k, largeMover, toEmpty, fromEmpty, aligned, water, moverType, toSides, kNone, false};
    const StepAccess leaving = leavingAccess(step, action);
    // Tested only after leavingAccess, which may have cleared the water flag for a mover that
    // boards or leaves a vessel. Testing it earlier would refuse each of those steps.
    if (edge || step.water || detail::isImpassableOrBlocked(to))
        return StepAccess::Forbidden;
    const StepAccess entering = enteringAccess(step, action);
    if (entering == StepAccess::Forbidden)
        return StepAccess::Forbidden;
    const StepAccess terrain = terrainAccess(step);

    StepAccess result = combineStepAccess(leaving, combineStepAccess(entering, terrain));
    if (result == StepAccess::Forbidden)
        return StepAccess::Forbidden;
    // Zones come last because they work on the combined answer and on the action that the earlier
    // parts have chosen.
    return withZones(step, result, action);
}

// Leaving the start hex, and the vessel the mover leaves or boards.
StepAccess LandMovementAbility::leavingAccess(Step& step, StepAction& action) const
{
    const StepRequest& request = step.request;
    const state::EntityManager& entities = *m_entities;
    const staticmodel::World& world = step.world;
    const staticmodel::Hex* from = step.from;
    const staticmodel::Hex* to = step.to;
    const int k = step.k;
    const bool largeMover = step.largeMover;
    const bool toEmpty = step.toEmpty;
    const bool fromEmpty = step.fromEmpty;
    const staticmodel::InterpenetrationType* moverType = step.moverType;
    const uint32_t toSides = step.toSides;
    // These three are references into the record: writing to them is how this part passes its
    // findings on to enteringAccess and checkStep.
    bool& water = step.water;
    uint32_t& carrier = step.carrier;
    bool& road = step.road;
    StepAccess leaving = StepAccess::Free;
    if (from == nullptr) {
        // Without a start hex there is no side to cross, so a road on any side of the destination
        // will do.
        road = (toSides & kRoadTypes) != 0;
        if (to->terrainType() == HexTerrainType::Water && !toEmpty) {
            std::vector<uint32_t> vessels;
            m_positions->findEntitiesInHex(request.toHex, componentBit(ComponentType::ChildLinks), vessels);
            for (uint32_t vessel : vessels) {
                if (vessel == request.moverId || !isSeaTransporter(entities, vessel))
                    continue;
                const auto* links = entities.getComponent<components::ChildLinksComponent>(vessel);
                const auto* allegiance = entities.getComponent<components::AllegianceComponent>(vessel);
                for (const components::ChildLink& link : links->links) {
                    // The mover is already aboard, so the hex is open to it and no action follows.
                    // The second test matters when the request names no mover: an empty place
                    // holds the same none value and would otherwise pass for the mover.
                    if (link.entity == request.moverId && request.moverId != kNone) {
                        carrier = vessel;
                        water = false;
                        break;
                    }
                    // An empty place that is not permanent, on a vessel of the mover's own side,
                    // lets it into the water hex by boarding.
                    if (link.entity == kNone && !link.permanent && allegiance != nullptr && allegiance->side == request.side) {
                        carrier = vessel;
                        water = false;
                        action = StepAction::Embark;
                        break;
                    }
                }
            }
        }
    } else {
        // A small mover can skip the look-up when its hex is empty. A large one cannot, because
        // the obstructions around its hex count as well.
        if (largeMover || !fromEmpty) {
            std::vector<uint32_t> obstructions;
            obstructionsOf(request.fromHex, largeMover, world, obstructions);
            for (uint32_t id : obstructions) {
                if (entities.getComponent<components::ObstructionComponent>(id)->endsMovement ==
                    staticmodel::TerrainEndsMovement::OnEnterAndLeave)
                    leaving = StepAccess::MustStop;
            }
        }
        // Landing from the disembark hex needs no vessel look-up. A destination with open ground
        // or beach beside it no longer counts as water, but the mover has to go on from there and
        // may not end its move in it.
        if (request.fromHex == request.disembarkHex) {
            if (anyNeighbourOpenOrBeach(*to)) {
                merge(leaving, StepAccess::CannotStop);
                water = false;
            }
        } else if (from->terrainType() == HexTerrainType::Water && !fromEmpty) {
            std::vector<uint32_t> vessels;
            m_positions->findEntitiesInHex(request.fromHex, componentBit(ComponentType::ChildLinks), vessels);
            for (uint32_t vessel : vessels) {
                if (vessel == request.moverId || !isSeaTransporter(entities, vessel))
                    continue;
                const auto* facing = entities.getComponent<components::FacingComponent>(vessel);
                // Without a facing component the side is -1, which matches no real side of the
                // hex.
                const int facingSide = facing != nullptr ? vdl::utils::facingFromVector(facing->direction) : -1;
                const bool symbol = entities.getComponent<components::SymbolDrawComponent>(vessel) != nullptr &&
                    m_mod->supportsSymbolView();
                // A mover leaves the vessel only over the side the vessel faces. A vessel drawn as
                // a symbol, in a mod that supports that view, may be left over any side.
                if (facingSide != k && !symbol)
                    continue;
                if (to->terrainType() == HexTerrainType::Water && anyNeighbourOpenOrBeach(*to)) {
                    merge(leaving, StepAccess::CannotStop);
                    water = false;
                    // Remembered so that enteringAccess skips the vessel and its other passengers.
                    // A large mover also meets obstructions around the destination, and the hex it
                    // has just left is one of those.
                    carrier = vessel;
                }
            }
        }
        // Under rule 1 a zone also binds a mover that starts in it: it may take one step and must
        // then stop.
        if (request.zoneRule == 1 && m_zones->otherEntityInZone(request.side, request.fromHex))
            merge(leaving, StepAccess::MustStop);
        bool leavingForbiddenTerrain = false;
        // Looked at only while nothing else has restricted leaving. The walk ends at the first
        // type that stops a leaving mover or that it could not have entered.
        if (leaving == StepAccess::Free) {
            for (uint32_t types = detail::anySideFlags(*from) & kHexTerrainTypes; types != 0;) {
                const auto type = static_cast<HexSideTerrainType>(takeLowestType(types));
                const staticmodel::HexSideTerrain* record = m_hexSideTerrains->get(type);
                if (record != nullptr && record->hexTerrainEffect() == staticmodel::TerrainEndsMovement::OnEnterAndLeave) {
                    // A bridge along the direction of the step lifts the stop, since the mover
                    // leaves over the bridge and not through the terrain.
                    leaving = bridgeAligned(request.fromHex, request.direction) ? StepAccess::Free : StepAccess::MustStop;
                    break;
                }
                if (record != nullptr && perm(record->interpenetrationType(), moverType) == StepAccess::Forbidden) {
                    leavingForbiddenTerrain = true;
                    break;
                }
            }
        }
        // A mover standing in water or in terrain forbidden to it can be held up by a bridge, and
        // then it may leave only along that bridge. With an axis of 4 that means direction 4 or (4
        // + 3) % 6 = 1.
        if ((from->terrainType() == HexTerrainType::Water || leavingForbiddenTerrain) && !fromEmpty) {
            std::vector<uint32_t> bridges;
            m_positions->findEntitiesInHex(request.fromHex, componentBit(ComponentType::Bridge), bridges);
            for (uint32_t id : bridges) {
                const auto orientation = static_cast<int>(entities.getComponent<components::BridgeComponent>(id)->axis % 6u);
                if (request.direction != orientation && request.direction != (orientation + 3) % 6)
                    leaving = StepAccess::Forbidden;
            }
        }
        // The road must leave the start hex on the side of the step. A negative direction accepts
        // a road on any side.
        road = carriesRoad(*from, request.direction);
    }
    return leaving;
}

// Entering: the obstructions that stand in the destination.
StepAccess LandMovementAbility::enteringAccess(const Step& step, StepAction& action) const
{
    const StepRequest& request = step.request;
    const state::EntityManager& entities = *m_entities;
    const staticmodel::World& world = step.world;
    const staticmodel::Hex* from = step.from;
    const int k = step.k;
    const bool largeMover = step.largeMover;
    const bool toEmpty = step.toEmpty;
    const staticmodel::InterpenetrationType* moverType = step.moverType;
    const uint32_t carrier = step.carrier;
    const bool road = step.road;
    StepAccess entering = StepAccess::Free;
    // Without a mover type there is nothing to compare obstructions with, so neither they nor the
    // crossed side are judged and entering stays free.
    if (moverType != nullptr) {
        const bool moverIsLeader = request.moverQuality != nullptr && request.moverQuality->l;
        const auto* carrierLinks =
            carrier != kNone ? entities.getComponent<components::ChildLinksComponent>(carrier) : nullptr;
        // Describes the mover by its properties for canMergeInto, so a merge can be judged from
        // the request alone.
        gamerules::MergeMover mover;
        mover.troopCategory = request.moverCategory;
        mover.hitPoints = request.hitPoints;
        mover.rangedWeapon = request.rangedWeapon;
        mover.side = request.side;
        mover.nation = request.nation;
        mover.quality = request.moverQuality;
        mover.childLinks = request.childLinks;
        mover.blueprint = request.blueprint;
        bool leaderPresent = false;
        bool artilleryPresent = false;
        std::vector<uint32_t> obstructions;
        if (largeMover || !toEmpty)
            obstructionsOf(request.toHex, largeMover, world, obstructions);
        for (uint32_t e : obstructions) {
            if (e == request.moverId || e == carrier)
                continue;
            // Passengers and parts of the mover's own carrier must not block it, so anything
            // linked to the carrier is passed over.
            if (carrierLinks != nullptr) {
                bool linked = false;
                for (const components::ChildLink& link : carrierLinks->links)
                    linked = linked || link.entity == e;
                if (linked)
                    continue;
            }
            const auto* obstruction = entities.getComponent<components::ObstructionComponent>(e);
            // An entity with a parent is not judged by itself, and one without an interpenetration
            // type or one above ground does not obstruct a land mover.
            if (obstruction->interpenetration == nullptr || hasParent(entities, e) || m_positions->isAboveGround(e))
                continue;
            // On a road step an obstruction with this flag set is ignored completely: it neither
            // blocks nor offers an action.
            if (road && obstruction->ro)
                continue;
            const bool hostile = detail::isHostile(entities, e, request.side);
            const bool leader = isLeader(entities, e);
            // Merging needs a real start hex; a mover that comes from nowhere cannot merge.
            const bool mergeable = request.fromHex >= 0 && !request.mergeForbidden && m_units->canMergeInto(mover, e);
            StepAccess y = perm(obstruction->interpenetration, moverType);
            // An obstruction that ends movement turns a free pass into a stop. The answers
            // CannotStop and Forbidden stay as they are. After this, Free means that the
            // obstruction neither hinders nor stops the mover.
            if ((y == StepAccess::Free || y == StepAccess::MustStop) &&
                obstruction->endsMovement != staticmodel::TerrainEndsMovement::None)
                y = StepAccess::MustStop;
            bool embark = false;
            if (y == StepAccess::Free) {
                // Even an enemy that could be passed through bars the hex. The one exception is an
                // enemy leader in a mod that uses action points.
                if (hostile && !(m_mod->usesActionPoints() && leader))
                    entering = StepAccess::Forbidden;
            } else if (detail::isCounted(entities, e, request)) {
                const auto* links = entities.getComponent<components::ChildLinksComponent>(e);
                const auto* allegiance = entities.getComponent<components::AllegianceComponent>(e);
                // Boarding is considered only if no earlier obstruction has set an action, and
                // only on a transport of the mover's side or of no side.
                if (links != nullptr && links->transport && action == StepAction::None && request.mayEmbark &&
                    (allegiance == nullptr || allegiance->side == request.side)) {
                    bool freePlace = false;
                    int32_t filled = 0;
                    // Permanent links are not places for passengers. With a capacity of 2 and
                    // links that are permanent, taken and empty, one place is filled and one is
                    // free, so the mover may board. If both ordinary links were taken, it could
                    // not.
                    for (const components::ChildLink& link : links->links) {
                        if (link.permanent)
                            continue;
                        if (link.entity == kNone)
                            freePlace = true;
                        else
                            ++filled;
                    }
                    // A transport without a transporter record has room for one.
                    const int32_t capacity = links->transporter != nullptr ? links->transporter->capacity : 1;
                    embark = freePlace && filled < capacity;
                }
                if (!hostile || leader || m_weapons->isMinefield(e)) {
                    if (embark || mergeable) {
                        // Boarding or merging happens in this hex, so the move ends here. The
                        // obstruction's own answer is not applied, or the unit to be joined could
                        // bar the way.
                        merge(entering, StepAccess::MustStop);
                    } else {
                        const bool unarmed = entities.getComponent<components::RangedWeaponComponent>(e) == nullptr &&
                            entities.getComponent<components::CloseWeaponComponent>(e) == nullptr;
                        const int era = static_cast<int>(m_mod->getEra());
                        // An unarmed enemy leader is no hindrance in eras below 5 other than era
                        // 1. In the remaining cases the obstruction's own answer counts.
                        if (!(hostile && leader && unarmed && era < 5 && era != 1))
                            merge(entering, y);
                    }
                } else {
                    // Any other enemy that counts for this request closes the hex.
                    entering = StepAccess::Forbidden;
                }
            }
            // What entering the hex would let the mover do there.
            if (moverIsLeader) {
                // A leader may join a unit that has a leader variant. Beside another entity with
                // hit points it may only pass through.
                if (m_units->getLeaderVariantBlueprint(e) != nullptr)
                    action = StepAction::JoinAsLeader;
                else if (entities.getComponent<components::HitPointsComponent>(e) != nullptr)
                    merge(entering, StepAccess::CannotStop);
                leaderPresent = leaderPresent || leader;
            } else if (request.moverCategory == 2) {
                // Follows the same pattern as for leaders: attach where the occupant has an
                // artillery variant, otherwise pass through without stopping, except in a mod with
                // action points.
                if (m_units->getArtilleryVariantBlueprint(e) != nullptr)
                    action = StepAction::AttachArtillery;
                else if (!m_mod->usesActionPoints() && entities.getComponent<components::HitPointsComponent>(e) != nullptr)
                    merge(entering, StepAccess::CannotStop);
                artilleryPresent = artilleryPresent || m_units->getTroopCategory(e) == 2;
            } else if (embark) {
                action = StepAction::Embark;
            } else if (mergeable) {
                action = StepAction::Merge;
            }
        }
        // The types on the crossed side are read from both hexes, since either may carry the flag.
        // The range test also protects the use of the start hex: k is -1 when that is missing.
        if (k >= 0 && k <= 5) {
            for (uint32_t types = detail::eitherSideFlags(*from, k) & kAllTypes & ~kHexTerrainTypes; types != 0;) {
                const auto type = static_cast<HexSideTerrainType>(takeLowestType(types));
                if (const staticmodel::HexSideTerrain* record = m_hexSideTerrains->get(type))
                    merge(entering, perm(record->interpenetrationType(), moverType));
            }
        }
        // Decided after the loop because the occupants come in no particular order: a unit may
        // offer the join first and a leader already present may turn up only later. If one is
        // there, the action is dropped.
        if ((action == StepAction::JoinAsLeader && leaderPresent) ||
            (action == StepAction::AttachArtillery && artilleryPresent))
            action = StepAction::None;
        if (entering == StepAccess::Forbidden)
            return StepAccess::Forbidden;
    }
    return entering;
}

// The terrain of both hexes.
StepAccess LandMovementAbility::terrainAccess(const Step& step) const
{
    const staticmodel::Hex* from = step.from;
    const staticmodel::Hex* to = step.to;
    const bool aligned = step.aligned;
    const staticmodel::InterpenetrationType* moverType = step.moverType;
    const uint32_t toSides = step.toSides;
    StepAccess terrain = StepAccess::Free;
    if (from != nullptr) {
        const staticmodel::SecondaryHexTerrain& start = from->secondaryTerrain();
        if (start.type() == staticmodel::SecondaryHexTerrainType::Impassable)
            terrain = StepAccess::Forbidden;
        else if (start.endsMovement() == staticmodel::TerrainEndsMovement::OnEnterAndLeave)
            terrain = StepAccess::MustStop;
    }
    const staticmodel::SecondaryHexTerrain& destination = to->secondaryTerrain();
    if (destination.type() == staticmodel::SecondaryHexTerrainType::Impassable)
        terrain = StepAccess::Forbidden;
    else if (destination.endsMovement() != staticmodel::TerrainEndsMovement::None)
        terrain = StepAccess::MustStop;
    merge(terrain, perm(destination.interpenetrationType(), moverType));
    // On a bridge along the step the mover does not touch the hex-wide types below it, so they can
    // neither forbid the step nor end the move. The secondary terrain above is judged all the
    // same.
    if (!aligned) {
        for (uint32_t types = toSides & kHexTerrainTypes; types != 0;) {
            const auto type = static_cast<HexSideTerrainType>(takeLowestType(types));
            const staticmodel::HexSideTerrain* record = m_hexSideTerrains->get(type);
            if (record == nullptr)
                continue;
            merge(terrain, perm(record->interpenetrationType(), moverType));
            if (record->hexTerrainEffect() != staticmodel::TerrainEndsMovement::None)
                merge(terrain, StepAccess::MustStop);
        }
    }
    if (m_mod->hillsEndMovement() && from != nullptr && to->height() > from->height())
        terrain = StepAccess::MustStop;
    return terrain;
}

// Zones of control.
StepAccess LandMovementAbility::withZones(const Step& step, StepAccess result, StepAction action) const
{
    const StepRequest& request = step.request;
    const state::EntityManager& entities = *m_entities;
    const staticmodel::Hex* to = step.to;
    const bool largeMover = step.largeMover;
    bool zone = false;
    // A large mover reaches beyond its centre hex, so zones next to the destination count for it
    // too. With limited information only zones of visible enemies are considered, so the answer
    // does not give away hidden ones.
    if (!largeMover) {
        zone = request.limitedInfo ? m_zones->isInVisibleEnemyZone(request.side, request.toHex)
                                   : m_zones->otherEntityInZone(request.side, request.toHex);
    } else {
        zone = request.limitedInfo ? m_zones->isNextToVisibleEnemyZone(request.side, request.toHex)
                                   : m_zones->isNextToEnemyZone(request.side, request.toHex);
    }
    // When the move must end in contact, this branch replaces the zone rule: entering a zone stops
    // the mover even under rule 2, which would otherwise forbid it.
    if (request.mustEndInContact == 1) {
        if (zone) {
            merge(result, StepAccess::MustStop);
        } else if (largeMover) {
            // A large mover gets no search for enemies without a zone: outside a zone it may only
            // pass.
            merge(result, StepAccess::CannotStop);
        } else {
            // An enemy that exerts no zone still counts as contact.
            bool contact = false;
            const uint64_t mask = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::HitPoints);
            for (int side = 0; side < 6 && !contact; ++side) {
                const staticmodel::Hex* neighbour = to->neighbour(side);
                if (neighbour == nullptr)
                    continue;
                std::vector<uint32_t> around;
                m_positions->findEntitiesInHex(neighbour->index(), mask, around);
                for (uint32_t id : around) {
                    const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(id);
                    if (entities.getComponent<components::AllegianceComponent>(id)->side != request.side &&
                        hitPoints->c > 0 && !hitPoints->zoc)
                        contact = true;
                }
            }
            // Without contact the hex stays open as a part of the route, but the move may not end
            // there.
            if (!contact)
                merge(result, StepAccess::CannotStop);
        }
    } else if (zone) {
        // Rule 2 closes hexes in a zone, rule 1 lets the mover in and stops it, and any other
        // value leaves the answer unchanged.
        if (request.zoneRule == 2)
            return StepAccess::Forbidden;
        if (request.zoneRule == 1)
            merge(result, StepAccess::MustStop);
    }
    // Boarding would end the move on a vessel, which does not do for a move that has to end in
    // contact.
    if (result == StepAccess::MustStop && action == StepAction::Embark && request.mustEndInContact == 1)
        return StepAccess::Forbidden;
    return result;
}

// Judges a step by terrain, bridges, minefields and the interpenetration found in the destination.
// It has no request, so it knows no side, no zone rule and no action, and the child links passed
// to it are ignored.
StepAccess LandMovementAbility::checkHex(const staticmodel::InterpenetrationType* moverType, int32_t fromHex,
    int32_t toHex, const staticmodel::World& world, bool largeMover, const components::ChildLinksComponent*) const
{
    if (m_entities == nullptr)
        return StepAccess::Forbidden;
    const staticmodel::Hex* from = world.hexAt(fromHex);
    const staticmodel::Hex* to = world.hexAt(toHex);
    if (to == nullptr)
        return StepAccess::Forbidden;
    const int k = from != nullptr ? from->sideTowards(*to) : -1;
    if (largeMover) {
        // A large mover needs usable ground on all six sides of the destination.
        for (int side = 0; side < 6; ++side) {
            if (detail::isImpassableOrBlocked(to->neighbour(side)))
                return StepAccess::Forbidden;
        }
    }
    if ((to->terrainType() == HexTerrainType::Water && !bridgeAligned(toHex, k)) ||
        to->terrainType() == HexTerrainType::Blocked)
        return StepAccess::Forbidden;
    StepAccess v = StepAccess::Free;
    if (moverType != nullptr) {
        if (k >= 0 && k <= 5) {
            for (int t = 0; t < staticmodel::HexSideTerrainTypeCount; ++t) {
                const auto type = static_cast<HexSideTerrainType>(t);
                const staticmodel::HexSideTerrain* record = m_hexSideTerrains->get(type);
                if (record == nullptr)
                    continue;
                // Hex-wide types count wherever they lie in the destination. The other types count
                // only on the crossed side, where the start hex is known to exist because k is not
                // negative.
                if (staticmodel::hexSideTerrainEffectOf(type) == staticmodel::HexSideTerrainEffectType::HexTerrain) {
                    if (to->hasHexSideTerrainAnySide(type)) {
                        merge(v, perm(record->interpenetrationType(), moverType));
                        if (record->hexTerrainEffect() != staticmodel::TerrainEndsMovement::None)
                            merge(v, StepAccess::MustStop);
                    }
                } else if (from->hasHexSideTerrainEitherSide(type, k)) {
                    merge(v, perm(record->interpenetrationType(), moverType));
                }
            }
        }
        merge(v, perm(m_zones->interpenetrationAt(toHex), moverType));
        if (v == StepAccess::Forbidden)
            return StepAccess::Forbidden;
    }
    // Stands outside the test for a mover type, so mines close the hex to a mover without one as
    // well.
    if (m_zones->isMinefieldHex(toHex))
        return StepAccess::Forbidden;
    const bool s = from != nullptr &&
        from->secondaryTerrain().endsMovement() == staticmodel::TerrainEndsMovement::OnEnterAndLeave;
    const bool d = to->secondaryTerrain().endsMovement() != staticmodel::TerrainEndsMovement::None;
    // Terrain that demands a stop contradicts an answer that forbids stopping, so no legal step
    // remains. This has to be tested before the next condition, which would turn the same case
    // into MustStop.
    if (v == StepAccess::CannotStop && (d || s))
        return StepAccess::Forbidden;
    if (d || s || v == StepAccess::MustStop)
        return StepAccess::MustStop;
    return v;
}

// ---- Placement ------------------------------------------------------------------------------

namespace {

// Whether an entity of a side other than `side` obstructs the hex.
bool otherSideObstructs(const MovementContext& context, int32_t hexIndex)
{
    // Only entities that have both a side and an obstruction are fetched, so the allegiance
    // component can be read without a null test.
    std::vector<uint32_t> occupants;
    context.positions->findEntitiesInHex(hexIndex,
        componentBit(ComponentType::Allegiance) | componentBit(ComponentType::Obstruction), occupants);
    for (uint32_t occupant : occupants) {
        if (context.entities->getComponent<components::AllegianceComponent>(occupant)->side != context.side)
            return true;
    }
    return false;
}

} // namespace

// Answers only whether a unit of the context's side may be put into the hex, and reports through
// `boarding` whether that means going aboard. `boarding` is set before the switch, so it holds a
// value on each way out.
int LandMovementAbility::moveCost(const MovementContext& context, const staticmodel::Hex& hex, int& boarding) const
{
    boarding = kNotBoarding;
    switch (hex.terrainType()) {
    case staticmodel::HexTerrainType::Water:
        // No carrier is excluded here, since the none value passed as the exception matches no
        // real entity.
        if (!findBoardingSlot(*context.entities, *context.positions, hex.index(), context.side, state::kNoEntity))
            return kMayNotEnter;
        boarding = kBoards;
        return kMayEnter;
    case staticmodel::HexTerrainType::Impassable:
    case staticmodel::HexTerrainType::Blocked:
        return kMayNotEnter;
    default:
        // Own units do not close a land hex; a single obstructing entity of another side does.
        return otherSideObstructs(context, hex.index()) ? kMayNotEnter : kMayEnter;
    }
}

// Returns the first empty place that is not permanent on a transport of the given side, skipping
// `except`. The result names the carrier and the index into its links, so it must be used before
// those links change. It is empty if no carrier in the hex has room.
std::optional<LandMovementAbility::BoardingSlot> LandMovementAbility::findBoardingSlot(
    const state::EntityManager& entities, PositionQueries& positions, int32_t hexIndex, uint32_t side,
    uint32_t except)
{
    std::vector<uint32_t> carriers;
    positions.findEntitiesInHex(hexIndex,
        componentBit(ComponentType::Allegiance) | componentBit(ComponentType::ChildLinks), carriers);
    for (uint32_t carrier : carriers) {
        if (carrier == except || entities.getComponent<components::AllegianceComponent>(carrier)->side != side)
            continue;
        const auto* links = entities.getComponent<components::ChildLinksComponent>(carrier);
        if (!links->transport)
            continue;
        for (std::size_t slot = 0; slot < links->links.size(); ++slot) {
            const components::ChildLink& link = links->links[slot];
            if (!link.permanent && link.entity == state::kNoEntity)
                return BoardingSlot{carrier, slot};
        }
    }
    return std::nullopt;
}

} // namespace gamerules
