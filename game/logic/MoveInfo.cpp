/*
 * Answers movement questions partly from per-hex tables that a single rebuild fills, so zone,
 * minefield and interpenetration look-ups need no walk over the entities. attachWorld creates the
 * zones and runs the first rebuild, completed actions repeat it, and closeScenario empties the
 * tables again. Between two rebuilds the tables keep the earlier state, while move class,
 * allowance and the formation rules read the components at the moment of the call. The formation
 * rules also ask PositionInfo which obstructions stand in the target hex. Where the world,
 * positions, mod or behaviour queries are not set, the questions fall back to fixed answers.
 */
#include "logic/MoveInfo.h"

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphTypes.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/MovementAbility.h"
#include "logic/BehaviourQueries.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <limits>

namespace logic {

using components::ComponentType;
using components::componentBit;
using components::MorphTo;
using components::NapoleonicFormation;

namespace {

// Value of a ParentLink that points to nobody. Having the component therefore does not prove that
// an entity is attached to another, and both must be checked.
constexpr uint32_t kNoParent = 0xFFFFFFFFu;

// Whether formation `f` may not enter where an obstruction forces `forced` on entry.
bool forbiddenByEntryFormation(MorphTo forced, NapoleonicFormation f)
{
    // The Unformed case compares by enum order, so the numbering of NapoleonicFormation is part of
    // the rule. The Line and Column cases name the refused formations, and OpenOrder passes both.
    // Any other forced value, such as Standard, forbids nothing.
    switch (forced) {
    case MorphTo::Unformed:
        return f < NapoleonicFormation::OpenOrder;
    case MorphTo::Line:
        return f == NapoleonicFormation::Column || f == NapoleonicFormation::Square || f == NapoleonicFormation::Unformed;
    case MorphTo::Column:
        return f == NapoleonicFormation::Line || f == NapoleonicFormation::Square || f == NapoleonicFormation::Unformed;
    default:
        return false;
    }
}

} // namespace

MoveInfo::MoveInfo(const state::EntityManager& entities, PositionInfo& positions, scripting::EventManager& events,
    const staticmodel::Mod& mod)
    : m_entities(entities)
    , m_positions(&positions)
    , m_mod(&mod)
{
    // Subscribing before a world is attached is harmless: an early ActionCompleted reaches
    // rebuild, which returns at once.
    listenForActions(events);
}

MoveInfo::MoveInfo(const state::EntityManager& entities)
    : m_entities(entities)
{
}

MoveInfo::~MoveInfo()
{
    // The subscribed callback captures this, so it must be gone before the object is. The event
    // manager has to be alive at this point.
    if (m_events != nullptr)
        m_events->unsubscribe(scripting::EventTypeId::ActionCompleted, this);
}

void MoveInfo::listenForActions(scripting::EventManager& events)
{
    // The old subscription goes first because only the latest manager is remembered. Otherwise the
    // destructor could not unsubscribe from the earlier one, whose callback would then reach a
    // dead object.
    if (m_events != nullptr)
        m_events->unsubscribe(scripting::EventTypeId::ActionCompleted, this);
    m_events = &events;
    events.subscribe(scripting::EventTypeId::ActionCompleted, this, [this] { rebuild(); });
}

void MoveInfo::attachWorld(const staticmodel::World& world)
{
    m_world = &world;
    // Zones are built on a particular world, so those of an earlier one must go before rebuild
    // walks them. One zone is made per entity that has a Side now; a Side added later gets its
    // zone at the next attachWorld.
    m_zones.clear();
    for (uint32_t side : m_entities.holdersInIdOrder(ComponentType::Side))
        m_zones[side] = std::make_unique<ZoneOfControl>(world, side, m_entities);
    rebuild();
}

void MoveInfo::closeScenario()
{
    // The subscription stays, but the null world makes rebuild do nothing. With the vectors empty,
    // the range checks in interpenetrationAt and otherEntityInZone answer null and false.
    m_world = nullptr;
    m_zones.clear();
    m_zoneCover.clear();
    m_interpenetration.clear();
    m_minefields.clear();
}

void MoveInfo::rebuild()
{
    if (m_world == nullptr)
        return;
    // Gives -1 without a position index, so the zones-only form records no obstruction or
    // minefield and fills just the zone cover.
    auto hexOf = [&](uint32_t id) -> int32_t {
        if (m_positions != nullptr)
            return m_positions->getHexIndex(id);
        return -1;
    };
    m_interpenetration.assign(static_cast<size_t>(m_world->hexCount()), nullptr);
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::Obstruction)) {
        // Whatever can move or has hit points is left out, because the table holds static
        // obstructions only. If two of them share a hex, the later one in id order overwrites the
        // earlier.
        if (m_entities.hasAnyComponent(id, componentBit(ComponentType::Move) | componentBit(ComponentType::HitPoints)))
            continue;
        const int32_t hex = hexOf(id);
        if (hex >= 0)
            m_interpenetration[static_cast<size_t>(hex)] =
                m_entities.getComponent<components::ObstructionComponent>(id)->interpenetration;
    }
    m_minefields.clear();
    for (const auto& entry : m_entities.componentsOfType(ComponentType::CloseWeapon)) {
        const auto& close = static_cast<const components::CloseWeaponComponent&>(*entry.second);
        if (close.weapon == nullptr || !close.weapon->minefield)
            continue;
        const int32_t hex = hexOf(entry.first);
        if (hex >= 0)
            m_minefields.insert(hex);
    }
    m_zoneCover.assign(static_cast<size_t>(m_world->hexCount()), ZoneCover{});
    for (auto& [side, zone] : m_zones) {
        // Each zone has to be recomputed before its hexes are read, or the cover would describe
        // the positions before the action.
        zone->rebuild();
        for (int32_t hex : zone->zone()) {
            if (hex < 0 || static_cast<size_t>(hex) >= m_zoneCover.size())
                continue;
            ZoneCover& cover = m_zoneCover[static_cast<size_t>(hex)];
            cover.side = side;
            // The count stops at 2: three zones over one hex give 1, 2, 2. The side then belongs
            // to whichever zone came last, so it means something only while the count is 1.
            cover.count = static_cast<uint8_t>(std::min(cover.count + 1, 2));
        }
    }
}

const staticmodel::InterpenetrationType* MoveInfo::interpenetrationAt(int32_t hexIndex) const
{
    if (hexIndex < 0 || static_cast<size_t>(hexIndex) >= m_interpenetration.size())
        return nullptr;
    return m_interpenetration[static_cast<size_t>(hexIndex)];
}

bool MoveInfo::otherEntityInZone(uint32_t side, int32_t hexIndex) const
{
    if (hexIndex < 0 || static_cast<size_t>(hexIndex) >= m_zoneCover.size())
        return false;
    // Each side has one zone, so of two zones at least one is another side's.
    const ZoneCover& cover = m_zoneCover[static_cast<size_t>(hexIndex)];
    // For side 7, a hex covered once by side 7 gives false, one covered once by side 9 gives true,
    // and one with count 2 gives true whatever side is stored.
    return cover.count > 1 || (cover.count == 1 && cover.side != side);
}

bool MoveInfo::isInVisibleEnemyZone(uint32_t side, int32_t hexIndex) const
{
    // The cover table knows nothing of visibility, so the zones of the other sides are asked one
    // by one until one matches. This costs more than otherEntityInZone.
    return std::any_of(m_zones.begin(), m_zones.end(),
        [&](const auto& zone) { return zone.first != side && zone.second->containsVisibleTo(hexIndex, side); });
}

bool MoveInfo::isNextToEnemyZone(uint32_t side, int32_t hexIndex) const
{
    const staticmodel::Hex* hex = m_world != nullptr ? m_world->hexAt(hexIndex) : nullptr;
    if (hex == nullptr)
        return false;
    // Only the six neighbours are tested, not the hex itself; a caller who cares about both must
    // also ask otherEntityInZone. A neighbour can be null and is passed over.
    for (int s = 0; s < 6; ++s) {
        const staticmodel::Hex* neighbour = hex->neighbour(s);
        if (neighbour != nullptr && otherEntityInZone(side, neighbour->index()))
            return true;
    }
    return false;
}

bool MoveInfo::isNextToVisibleEnemyZone(uint32_t side, int32_t hexIndex) const
{
    const staticmodel::Hex* hex = m_world != nullptr ? m_world->hexAt(hexIndex) : nullptr;
    if (hex == nullptr)
        return false;
    // Same walk as isNextToEnemyZone, but each neighbour may ask several zones, so this is the
    // dearest of the zone questions by hex.
    for (int s = 0; s < 6; ++s) {
        const staticmodel::Hex* neighbour = hex->neighbour(s);
        if (neighbour != nullptr && isInVisibleEnemyZone(side, neighbour->index()))
            return true;
    }
    return false;
}

bool MoveInfo::isInEnemyZone(uint32_t id) const
{
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
    if (allegiance == nullptr || m_positions == nullptr || m_world == nullptr)
        return false;
    const staticmodel::Hex* hex = m_positions->getHex(id);
    if (hex == nullptr)
        return false;
    if (otherEntityInZone(allegiance->side, hex->index()))
        return true;
    // An obstruction that occupies sides reaches beyond its own hex, so for such an entity a zone
    // touching a neighbouring hex counts as well.
    const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(id);
    if (obstruction == nullptr || obstruction->occupiedSides == 0)
        return false;
    for (int s = 0; s < 6; ++s) {
        const staticmodel::Hex* neighbour = hex->neighbour(s);
        if (neighbour != nullptr && otherEntityInZone(allegiance->side, neighbour->index()))
            return true;
    }
    return false;
}

const ZoneOfControl* MoveInfo::findZone(uint32_t side) const
{
    // The pointer stays owned by m_zones and dangles after the next attachWorld or closeScenario.
    // A rebuild keeps the zone object and only renews its contents.
    const auto it = m_zones.find(side);
    return it != m_zones.end() ? it->second.get() : nullptr;
}

int32_t MoveInfo::getMoveClass(uint32_t id) const
{
    // The era decides before any component is read: in a Modern mod every unit gets class 1.
    if (m_mod != nullptr && m_mod->getEra() == staticmodel::Era::Modern)
        return 1;
    const auto* space = m_entities.getComponent<components::SpaceDefenceComponent>(id);
    if (space == nullptr || !space->a) {
        // Where a unit must stand beside its enemy to fight it and cannot charge there (action
        // points), a mod lets it walk into the enemy's zone and halt, so that close combat can
        // happen at all.
        return m_mod != nullptr && m_mod->enemyZonesStopMoves() ? 1 : 2;
    }
    const auto* close = m_entities.getComponent<components::CloseWeaponComponent>(id);
    // From here on the class is 2 only if the unit has a close weapon and its behaviour tree
    // handles Charge orders. If either is lacking, or no behaviour queries are set, the zones are
    // ignored.
    if (close == nullptr || close->weapon == nullptr)
        return 0;
    const auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(id);
    if (tree == nullptr || m_behaviours == nullptr)
        return 0;
    return m_behaviours->treeHandlesOrder(tree->tree, logic::OrderType::Charge) ? 2 : 0;
}

float MoveInfo::getMovementAllowance(uint32_t id) const
{
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(id);
    if (mobility == nullptr)
        return 0.0f;
    // Works on a copy, so the bonuses below never add up from one call to the next.
    float allowance = mobility->movement;
    const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(id);
    if (parent != nullptr && parent->parent != kNoParent) {
        const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent->parent);
        const auto* carrier = m_entities.getComponent<components::MobilityComponent>(parent->parent);
        // A unit linked to a sea transport gets at least 2 if it can move at all: 1 becomes 2, 3
        // stays 3, and 0 stays 0 because the lower bound excludes it.
        if (links != nullptr && links->transport && carrier != nullptr && carrier->ability != nullptr &&
            carrier->ability->getType() == gamerules::MovementAbilityType::Sea &&
            allowance > std::numeric_limits<float>::min() && allowance < 1.9999999f)
            allowance = 2.0f;
    }
    const bool actionPoints = m_mod != nullptr && m_mod->usesActionPoints();
    // Comparing with the unchanged movement lets at most one adjustment apply. With movement 4, a
    // forced march gives 5, and the next test fails because 5 is not 4, so a flagged order cannot
    // make it 6. A unit raised to 2 at sea gets no bonus either.
    if (actionPoints && allowance == mobility->movement && mobility->forceMarched)
        allowance = mobility->movement + 1.0f;
    if (actionPoints && allowance == mobility->movement && m_behaviours != nullptr && m_behaviours->hasFlaggedMoveOrder(id))
        allowance = mobility->movement + 1.0f;
    return allowance;
}

bool MoveInfo::isDisordering(int32_t hexIndex) const
{
    // A hex outside the map, or no world, counts as not disordering. A stream or ditch on any one
    // of the hex's sides is enough.
    const staticmodel::Hex* hex = m_world != nullptr ? m_world->hexAt(hexIndex) : nullptr;
    if (hex == nullptr)
        return false;
    return hex->secondaryTerrain().isDisordering() ||
        hex->hasHexSideTerrainAnySide(staticmodel::HexSideTerrainType::Stream) ||
        hex->hasHexSideTerrainAnySide(staticmodel::HexSideTerrainType::Ditch);
}

bool MoveInfo::canEnterHex(const components::Blueprint* blueprint, int32_t hexIndex)
{
    // With nothing to judge by, entry is allowed, so true does not prove that the hex exists.
    if (m_world == nullptr || m_world->hexAt(hexIndex) == nullptr || blueprint == nullptr || m_positions == nullptr)
        return true;
    const auto* defence = blueprint->component<components::NapoleonicDefenceComponent>();
    if (defence == nullptr)
        return true;
    const NapoleonicFormation f = defence->f;
    // Disordering ground admits only formations numbered above Square, which again leans on the
    // enum order. The obstructions below can only take permission away, never restore it.
    bool allowed = !isDisordering(hexIndex) || f > NapoleonicFormation::Square;
    std::vector<uint32_t> obstructions;
    m_positions->findEntitiesInHex(hexIndex, componentBit(ComponentType::Obstruction), obstructions);
    for (uint32_t id : obstructions) {
        // The component can be used without a null check because the list was filtered by the
        // Obstruction bit.
        if (forbiddenByEntryFormation(m_entities.getComponent<components::ObstructionComponent>(id)->formationOnEntry, f))
            allowed = false;
    }
    return allowed;
}

void MoveInfo::removeFormsBlockedInHex(std::vector<const components::Blueprint*>& forms, int32_t hexIndex, uint32_t mover)
{
    if (m_positions == nullptr)
        return;
    std::vector<uint32_t> obstructions;
    m_positions->findEntitiesInHex(hexIndex, componentBit(ComponentType::Obstruction), obstructions);
    const bool disordering = isDisordering(hexIndex);
    // Runs from the back so that erasing an entry moves only forms already judged. The remaining
    // forms keep their order, and null entries or forms without a NapoleonicDefence stay in the
    // list.
    for (size_t i = forms.size(); i-- > 0;) {
        const components::Blueprint* form = forms[i];
        const auto* defence = form != nullptr ? form->component<components::NapoleonicDefenceComponent>() : nullptr;
        if (defence == nullptr)
            continue;
        const NapoleonicFormation f = defence->f;
        bool allowed = !disordering || f > NapoleonicFormation::Square;
        const auto* formObstruction = form->component<components::ObstructionComponent>();
        for (uint32_t id : obstructions) {
            if (!allowed)
                break;
            // The mover may already stand in the hex, and its own obstruction must not block its
            // new form. Entities attached to a parent are passed over too.
            if (id == mover)
                continue;
            const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(id);
            if (parent != nullptr && parent->parent != kNoParent)
                continue;
            const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(id);
            const MorphTo forced = obstruction->formationOnEntry;
            const bool forbidden = forced == MorphTo::Unformed ? f <= NapoleonicFormation::Square
                                                               : forbiddenByEntryFormation(forced, f);
            if (forbidden) {
                allowed = false;
            } else if (formObstruction != nullptr && formObstruction->interpenetration != nullptr &&
                obstruction->interpenetration != nullptr) {
                // Asked only when both the form and the obstruction have an interpenetration type.
                // The relation is read from the form's side, and the values 0 and 3 rule the form
                // out.
                const uint8_t value = formObstruction->interpenetration->relationTo(obstruction->interpenetration->index());
                if (value == 0 || value == 3)
                    allowed = false;
            }
        }
        if (!allowed)
            forms.erase(forms.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool MoveInfo::getForcedMorphOnEntry(uint32_t id, int32_t fromHex, int32_t toHex, MorphTo& morphTo,
    const EntityInfo& entityInfo)
{
    if (m_world == nullptr || m_positions == nullptr)
        return false;
    const staticmodel::Hex* to = m_world->hexAt(toHex);
    const auto* morphable = m_entities.getComponent<components::MorphableComponent>(id);
    if (to == nullptr || morphable == nullptr || morphable->morphType == components::MorphType::Dismount)
        return false;
    const auto* defence = m_entities.getComponent<components::NapoleonicDefenceComponent>(id);
    // Ground is judged before obstructions and ends the question. A unit in Line entering a
    // disordering hex must become OpenOrder if it has such a form, otherwise Unformed; one already
    // in either formation goes on to the obstruction checks.
    if (isDisordering(toHex) &&
        (defence == nullptr || (defence->f != NapoleonicFormation::OpenOrder && defence->f != NapoleonicFormation::Unformed))) {
        morphTo = entityInfo.hasMorphFormWithFormation(id, static_cast<int32_t>(NapoleonicFormation::OpenOrder))
            ? MorphTo::OpenOrder
            : MorphTo::Unformed;
        return true;
    }
    // The exemption needs a valid starting hex, a side leading to the target, rpu set on the unit
    // and one of the four road types on that very side. It lifts only a forced Unformed; a forced
    // Column or Line still applies.
    bool roadExempt = false;
    if (const staticmodel::Hex* from = m_world->hexAt(fromHex)) {
        const int side = from->sideTowards(*to);
        const auto* mobility = m_entities.getComponent<components::MobilityComponent>(id);
        if (side >= 0 && mobility != nullptr && mobility->rpu) {
            for (auto type : {staticmodel::HexSideTerrainType::Road, staticmodel::HexSideTerrainType::PavedRoad,
                     staticmodel::HexSideTerrainType::Trail, staticmodel::HexSideTerrainType::Motorway})
                roadExempt = roadExempt || from->hasHexSideTerrain(side, type);
        }
    }
    bool answer = false;
    std::vector<uint32_t> obstructions;
    m_positions->findEntitiesInHex(toHex, componentBit(ComponentType::Obstruction), obstructions);
    for (uint32_t other : obstructions) {
        const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(other);
        const MorphTo forced = obstruction->formationOnEntry;
        if (forced == MorphTo::Standard)
            continue;
        // Written before it is known whether this obstruction applies to the unit, so morphTo may
        // change even when the answer is false. Callers must read it only after true.
        morphTo = forced;
        if (defence == nullptr) {
            answer = true;
            continue;
        }
        const NapoleonicFormation f = defence->f;
        const MorphTo exempt = obstruction->formationOnEntryAlternative;
        // An obstruction can name Column or Unformed as an accepted alternative. If it forces Line
        // with the alternative Column, a unit in Column enters unchanged.
        if ((f == NapoleonicFormation::Column && exempt == MorphTo::Column) ||
            (f == NapoleonicFormation::Unformed && exempt == MorphTo::Unformed))
            continue;
        if (forced == MorphTo::Unformed && f != NapoleonicFormation::OpenOrder && f != NapoleonicFormation::Unformed &&
            !roadExempt)
            answer = true;
        else if (forced == MorphTo::Column && f != NapoleonicFormation::Column)
            answer = true;
        else if (forced == MorphTo::Line && f != NapoleonicFormation::Line)
            answer = true;
    }
    return answer;
}

} // namespace logic
