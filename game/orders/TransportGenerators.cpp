// Loads and unloads. A transporter (ChildLinks "tr") with "lmou" set takes on board the one unit
// its "lc" names, into a free slot that is not an inner link, and sets its first cargo down in
// its own hex; both need loading ground under the unit concerned.
#include "orders/CandidateGenerators.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/MovementAbility.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/GeneratorSupport.h"
#include "orders/LoadOrder.h"
#include "orders/UnitOrders.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/Mod.h"
#include "utils/Geometry.h"

namespace orders {

namespace {

using components::ComponentType;

// The first carried entity that is not an inner link, or none.
uint32_t firstCargo(const components::ChildLinksComponent& links)
{
    // A free slot holds kNoEntity, so free slots and inner links are passed over until the first
    // real cargo in list order.
    for (const auto& link : links.links)
        if (!link.permanent && link.entity != kNoEntity)
            return link.entity;
    return kNoEntity;
}

// Whether the transporter may set its cargo down now, where the cargo stands.
bool unloadTest(uint32_t transporter, const OrderServices& services)
{
    // The answer comes from the cargo's own movement ability: a step request is filled in as if
    // the cargo entered the hex it already stands in, and checkStep decides whether it may be
    // there.
    const state::EntityManager& entities = services.entities;
    const auto* links = entities.getComponent<components::ChildLinksComponent>(transporter);
    if (links == nullptr || !links->transport || !links->lmou)
        return false;
    const uint32_t cargo = firstCargo(*links);
    const auto* mobility = entities.getComponent<components::MobilityComponent>(cargo);
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(cargo);
    if (mobility == nullptr || mobility->ability == nullptr || allegiance == nullptr)
        return false;
    const auto* side = entities.getComponent<components::SideComponent>(allegiance->side);
    const staticmodel::Hex* hex = services.positions.getHex(cargo);
    // isLoadingGround is false for a null hex, so hex can be dereferenced after this test.
    if (side == nullptr || !isLoadingGround(hex))
        return false;

    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(cargo);
    const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(cargo);
    const auto* facing = entities.getComponent<components::FacingComponent>(cargo);
    gamerules::StepRequest request;
    request.visibility = side;
    request.moverType = obstruction != nullptr ? obstruction->interpenetration : nullptr;
    // No hex of origin: the cargo is put down, not moved in from a neighbour.
    request.fromHex = -1;
    request.toHex = hex->index();
    request.limitedInfo = false;
    request.world = &services.world;
    request.side = allegiance->side;
    request.mustEndInContact = 0;
    request.moverQuality = entities.getComponent<components::QualityComponent>(cargo);
    request.moverCategory = services.entityInfo.getTroopCategory(cargo);
    // The mover id and the zone rule are the transporter's, while type, quality, category, hit
    // points and weapon describe the cargo. Keep the two ids apart when changing a field.
    request.moverId = transporter;
    request.footprint = obstruction != nullptr && obstruction->occupiedSides != 0 ? 1 : 0;
    request.mayEmbark = obstruction != nullptr && obstruction->lt;
    request.zoneRule = services.moves.getMoveClass(transporter);
    request.childLinks = entities.getComponent<components::ChildLinksComponent>(cargo);
    request.mergeForbidden = services.entityInfo.isBroken(cargo);
    // Missing hit points count as 0 and a missing facing as direction 0, so a cargo lacking these
    // components is still tested rather than refused.
    request.hitPoints = hitPoints != nullptr ? static_cast<int32_t>(hitPoints->c) : 0;
    request.rangedWeapon = entities.getComponent<components::RangedWeaponComponent>(cargo);
    request.nation = allegiance->sideSpec;
    request.blueprint = entities.getBlueprint(cargo);
    request.direction = facing != nullptr ? vdl::utils::facingFromVector(facing->direction) : 0;
    request.disembarkHex = -1;
    gamerules::StepAction action = gamerules::StepAction::None;
    // checkStep also reports an action, which is not used here; the access alone decides. MustStop
    // is as good as Free, since the cargo goes no further than this hex.
    const gamerules::StepAccess access = mobility->ability->checkStep(request, action);
    return access == gamerules::StepAccess::Free || access == gamerules::StepAccess::MustStop;
}

} // namespace

// Both layers of the hex must fit: Open with Fields or Beach with None passes, while Open with any
// other secondary type fails. A null hex gives false, so callers may pass the result of getHex
// untested.
bool isLoadingGround(const staticmodel::Hex* hex)
{
    if (hex == nullptr)
        return false;
    const auto kind = hex->terrainType();
    const auto secondary = hex->secondaryType();
    return (kind == staticmodel::HexTerrainType::Open || kind == staticmodel::HexTerrainType::Beach) &&
        (secondary == staticmodel::SecondaryHexTerrainType::None || secondary == staticmodel::SecondaryHexTerrainType::Fields);
}

// Here unit is the passenger: the method looks for transporters that could take it, and each order
// it adds is addressed to the transporter, with unit as the cargo.
void addPossibleLoads(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    const state::EntityManager& entities = services.entities;
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(unit);
    const staticmodel::Hex* hex = services.positions.getHex(unit);
    if (allegiance == nullptr || hex == nullptr)
        return;
    // A transporter cannot be cargo itself, even when it is empty.
    if (const auto* own = entities.getComponent<components::ChildLinksComponent>(unit); own != nullptr && own->transport)
        return;
    if (!isLoadingGround(hex))
        return;
    if (const auto* parent = entities.getComponent<components::ParentLinkComponent>(unit); parent != nullptr && parent->parent != kNoEntity)
        return;

    // Gathered once, because every transporter is measured against the same hex. Asking for the
    // Obstruction bit is what lets the loop below dereference that component without a null test.
    std::vector<uint32_t> obstructions;
    services.positions.findEntitiesInHexOf(hex, bit(ComponentType::Obstruction), obstructions);
    const uint64_t carrierMask =
        bit(ComponentType::Position) | bit(ComponentType::Move) | bit(ComponentType::Allegiance) | bit(ComponentType::Mobility);
    for (const uint32_t transporter : entities.holdersInIdOrder(ComponentType::ChildLinks)) {
        // The mask test must come first: it guarantees the allegiance that the second test
        // dereferences.
        if (!entities.hasComponents(transporter, carrierMask) ||
            entities.getComponent<components::AllegianceComponent>(transporter)->side != allegiance->side)
            continue;
        const auto& links = *entities.getComponent<components::ChildLinksComponent>(transporter);
        if (!links.transport || !links.lmou || links.linked != unit)
            continue;
        const auto* obstruction = entities.getComponent<components::ObstructionComponent>(transporter);
        // A transporter with no interpenetration type skips this test and is not blocked by the
        // units in the hex.
        if (obstruction != nullptr && obstruction->interpenetration != nullptr) {
            const int32_t type = obstruction->interpenetration->index();
            bool blocked = false;
            for (const uint32_t other : obstructions) {
                if (other == unit || other == transporter)
                    continue;
                const auto* otherType = entities.getComponent<components::ObstructionComponent>(other)->interpenetration;
                if (otherType == nullptr)
                    continue;
                // The relation is read from the unit in the hex towards the transporter's type,
                // not the other way round; 0 and 3 each rule the loading out, and one such unit is
                // enough.
                const uint8_t relation = otherType->relationTo(type);
                if (relation == 0 || relation == 3)
                    blocked = true;
            }
            if (blocked)
                continue;
        }
        for (const auto& link : links.links) {
            // The break keeps it to one order per transporter: three free slots still give a
            // single LoadOrder, and no free slot gives none.
            if (!link.permanent && link.entity == kNoEntity) {
                out.push_back(std::make_shared<PossibleOrder>(std::make_shared<LoadOrder>(transporter, unit)));
                break;
            }
        }
    }
}

void addPossibleUnloads(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    // Unlike in addPossibleLoads, unit is the transporter here.
    if (unloadTest(unit, services))
        out.push_back(std::make_shared<PossibleOrder>(std::make_shared<UnloadOrder>(unit)));
}

// Adds to units without clearing it, and does nothing unless broad is set, so a narrow search
// never lists unloads.
void findTransportersAbleToUnload(std::set<uint32_t>& units, bool broad, const OrderServices& services)
{
    const state::EntityManager& entities = services.entities;
    const auto* counter = state::turnCounter(entities);
    if (!broad || counter == nullptr)
        return;
    for (const uint32_t transporter : entities.holdersInIdOrder(ComponentType::ChildLinks)) {
        const auto* allegiance = entities.getComponent<components::AllegianceComponent>(transporter);
        const auto& links = *entities.getComponent<components::ChildLinksComponent>(transporter);
        if (allegiance == nullptr || allegiance->side != counter->phasingSide || !links.transport || !links.lmou)
            continue;
        // These two exclusions hold under action-point rules and belong to this search alone;
        // addPossibleUnloads goes by unloadTest without them.
        if (services.mod.usesActionPoints()) {
            const auto* close = entities.getComponent<components::CloseWeaponComponent>(transporter);
            if ((close != nullptr && close->a) || services.entityInfo.hasMoraleRunFlag(transporter))
                continue;
        }
        if (unloadTest(transporter, services))
            units.insert(transporter);
    }
}

} // namespace orders
