/*
 * Turns the selection's order maps, hex sets and unit ids into calls on the overlays that draw
 * them. Loading a battle builds the overlays still missing and lends the world to those that take
 * one; closing it takes the world back but keeps the objects for the next battle. Each drawing
 * method therefore tests its overlay first and does nothing while the pointer is null. The two
 * rings are built one after the other, and the code tests only the first for both. Several methods
 * share an overlay, so the hex highlight serves orders, ready units and facing sectors alike.
 */
#include "gameui/selection/SelectionDisplay.h"

#include "art/HexOutlineOverlay.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "gameui/combat/AttackOutcomeMarkers.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/overlays/FogOverlay.h"
#include "gameui/overlays/HexHighlight.h"
#include "gameui/common/HudSupport.h"
#include "gameui/hud/JoinButtons.h"
#include "gameui/overlays/MoveArrows.h"
#include "gameui/overlays/OffScreenArrows.h"
#include "gameui/overlays/SelectionRing.h"
#include "logic/PositionInfo.h"
#include "core/session/PlayerManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "systems/OffMapEntitySystem.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gameui {

namespace {

// Facing sectors reach this many hexes.
constexpr int kFacingReach = 12;

} // namespace

// The services are copied, but they hold references and layer pointers, so what these point to,
// the overlay node and the pulse must all outlive this object.
SelectionDisplay::SelectionDisplay(const SelectionDisplayServices& services, ax::Node& overlayNode,
    const PulseValue& pulse)
    : m_services(services), m_overlayNode(overlayNode), m_pulse(pulse)
{
}

// Defined here because the header only forward-declares the overlays, and destroying a unique_ptr
// needs the complete type. Members go in reverse order of declaration, so the join highlight is
// destroyed before the hex highlight whose flat state it was built with.
SelectionDisplay::~SelectionDisplay() = default;

void SelectionDisplay::addRequiredResources(std::set<std::string>& names)
{
    names.insert("core-ingame-la8.plist"); // the selection rings
    AttackOutcomeMarkers::addRequiredResources(names);
    // The fog names its sheets through an instance, so it must exist before any world does.
    // Whichever of this method and scenarioLoaded runs first builds it, and the other finds it
    // built.
    if (!m_fog)
        m_fog = std::make_unique<FogOverlay>(*m_services.layers[4], m_services.combat.mod, m_services.shaders, m_services.mapFrames, m_services.animations);
    m_fog->addRequiredResources(names);
    names.insert("core-ingame-alpha.plist"); // the hex highlight, outline and arrows
}

void SelectionDisplay::setPossibleOrders(const orders::PossibleOrders* orders)
{
    // A call before the first battle has loaded is dropped, not kept for later, so the orders have
    // to be set after scenarioLoaded, which also sets the world handed on here.
    if (!m_ringA)
        return;
    m_ringA->setPossibleOrders(orders, m_world);
    m_ringB->setPossibleOrders(orders, m_world);
}

void SelectionDisplay::scenarioLoaded(const staticmodel::World& world)
{
    // Only the address is kept, so the world must stay alive until scenarioClosed.
    m_world = &world;
    // The names count layers from 1 and the array from 0: layer1 is entry 0 and layer6 is entry 5.
    ax::Node& layer1 = *m_services.layers[0];
    ax::Node& layer6 = *m_services.layers[5];
    if (!m_ringA) {
        m_ringA = std::make_unique<SelectionRing>(m_services.combat.mod, m_services.combat.entities, layer1, layer6, m_pulse, m_services.mapFrames, m_services.offMap);
        m_ringB = std::make_unique<SelectionRing>(m_services.combat.mod, m_services.combat.entities, layer1, layer6, m_pulse, m_services.mapFrames, m_services.offMap);
    }
    // When the constructor throws, the pointer stays null: the methods that need the highlight
    // return early, and the next battle to load tries again.
    if (!m_hexHighlight) {
        try {
            m_hexHighlight = std::make_unique<HexHighlight>(m_overlayNode, m_services.combat.mod, m_services.shaders, m_pulse, m_services.mapFrames,
                m_services.combat.positions);
        } catch (const std::exception& error) {
            logger_log(LOGGER_ERROR, "InGameUI: no hex highlight: %s", error.what());
        }
    }
    if (!m_outline)
        m_outline = std::make_unique<art::HexOutlineOverlay>(m_overlayNode, m_services.combat.mod, m_services.mapFrames);
    // Outside the test above on purpose: an overlay kept from an earlier battle has to be given
    // the new world too. The same holds for the other setWorld calls here.
    m_outline->setWorld(m_world);
    // The join highlight is built with the hex highlight's flat state, so it can only follow it,
    // and without the hex highlight there is no join highlight either.
    if (m_hexHighlight) {
        m_hexHighlight->setWorld(m_world);
        if (!m_joinHighlight)
            m_joinHighlight = std::make_unique<JoinHighlight>(layer6, m_services.combat.mod, m_pulse, m_services.mapFrames, m_services.combat.entities,
                m_hexHighlight->getFlatState());
    }
    if (!m_fog)
        m_fog = std::make_unique<FogOverlay>(*m_services.layers[4], m_services.combat.mod, m_services.shaders, m_services.mapFrames, m_services.animations);
    m_fog->setWorld(m_world);
    if (!m_outcomeMarkers)
        m_outcomeMarkers = std::make_unique<AttackOutcomeMarkers>(m_services.combat, *m_services.layers[3], m_services.mapFrames);
    m_outcomeMarkers->setWorld(m_world);
    if (!m_moveArrows)
        m_moveArrows = std::make_unique<MoveArrows>(m_services.combat.mod, *m_services.layers[1], *m_services.layers[2], m_services.mapFrames, m_services.shaders);
    if (!m_offScreenArrows)
        m_offScreenArrows = std::make_unique<OffScreenArrows>(m_services.combat.mod, m_services.combat.entities, m_services.camera, m_pulse,
            m_services.mapFrames, *m_services.layers[4], m_services.shaders, m_services.players, m_services.combat.combat,
            m_services.combat.entityInfo);
    m_offScreenArrows->setWorld(m_world);
}

void SelectionDisplay::scenarioClosed()
{
    // From here until the next load showFacingSectors returns at once and showPath hands on null
    // for each marked hex.
    m_world = nullptr;
    if (m_fog)
        m_fog->clear();
    if (m_ringA) {
        m_ringA->clear();
        m_ringB->clear();
    }
    if (m_hexHighlight)
        m_hexHighlight->clear();
    if (m_outline)
        m_outline->setWorld(nullptr);
    hideOutcomeMarkers();
    if (m_outcomeMarkers)
        m_outcomeMarkers->setWorld(nullptr);
    if (m_offScreenArrows)
        m_offScreenArrows->clearWorld();
}

void SelectionDisplay::update(float dt)
{
    if (m_ringA) {
        m_ringA->update(dt);
        m_ringB->update(dt);
    }
    // The highlight and the off-screen arrows take no time step here; both were given the shared
    // pulse when they were built.
    if (m_hexHighlight)
        m_hexHighlight->applyPulse();
    if (m_fog)
        m_fog->update(dt);
    if (m_offScreenArrows)
        m_offScreenArrows->update();
}

// ================================================================================================
// Orders and ranges
// ================================================================================================

void SelectionDisplay::showHexOrders(const HexOrderMap& map, const std::set<int32_t>& extra)
{
    if (!m_hexHighlight)
        return;
    // One entry is made for each order in the map, so a hex with three orders gives three entries.
    std::vector<HexOrderEntry> entries;
    entries.reserve(map.size());
    for (const auto& [hex, entry] : map) {
        HexOrderEntry shown;
        shown.hex = hex;
        shown.order = entry;
        // The cast is valid only because the type has just been checked. Other orders leave both
        // flags at their defaults. The second flag is the move's weapon flag inverted: a move with
        // it set shows false.
        if (typeOf(entry) == orders::OrderType::Move) {
            const auto* move = static_cast<const orders::PossibleMove*>(entry.get());
            shown.firstFlag = move->exceedsAllowance;
            shown.secondFlag = !move->weaponFlag;
        }
        shown.value = expectedResultOf(*entry);
        shown.outOfArc = isOutOfArc(*entry);
        entries.push_back(std::move(shown));
    }
    m_hexHighlight->showPossibleOrders(entries, extra);
}

void SelectionDisplay::showOutlines(const std::set<int32_t>& hexes)
{
    if (m_outline)
        m_outline->show(hexes);
}

void SelectionDisplay::showOutcomes(const HexOrderMap& hexOrders,
    const std::map<uint32_t, std::shared_ptr<orders::PossibleOrder>>& offMapTargets)
{
    if (!m_outcomeMarkers)
        return;
    using orders::OrderType;
    std::vector<AttackOption> ranged;
    std::vector<AttackOption> close;
    // One order can be entered at several hexes. Entered at hexes 14 and 15, it passes at the
    // first and is skipped at the second, so its target gets one outcome. The comparison is by
    // pointer: two equal orders held in separate objects both stay.
    std::set<const orders::Order*> seen;
    for (const auto& [hex, entry] : hexOrders) {
        if (!seen.insert(entry->order.get()).second)
            continue;
        const OrderType type = typeOf(entry);
        if (const orders::PossibleRangedAttack* attack = asRangedAttack(*entry)) {
            // The third value is the complement of the chance: a chance of 0.7 is passed on as
            // 0.3. Melees and charges put the defender's hits in that place.
            ranged.push_back(AttackOption{entry->order, attack->expectedResult, 1.0f - attack->chance, false});
        } else if (type == OrderType::Melee) {
            const auto* melee = static_cast<const orders::PossibleMelee*>(entry.get());
            close.push_back(AttackOption{entry->order, melee->attackerHits, melee->defenderHits, false});
        } else if (type == OrderType::Charge) {
            const auto* charge = static_cast<const orders::PossibleCharge*>(entry.get());
            close.push_back(AttackOption{entry->order, charge->attackerHits, charge->defenderHits, charge->evades});
        }
    }
    // No check for repeats is needed here, as the map is keyed by target. Entries that are no
    // ranged attack are passed over.
    for (const auto& [target, entry] : offMapTargets) {
        if (const orders::PossibleRangedAttack* attack = asRangedAttack(*entry))
            ranged.push_back(AttackOption{entry->order, attack->expectedResult, 1.0f - attack->chance, false});
    }
    m_outcomeMarkers->update(ranged, close);
}

void SelectionDisplay::hideOutcomeMarkers()
{
    if (m_outcomeMarkers)
        m_outcomeMarkers->hideAll();
}

void SelectionDisplay::showPath(const std::vector<const staticmodel::Hex*>& path, const std::set<int32_t>& markedHexes)
{
    if (!m_moveArrows)
        return;
    // Each marked hex keeps its key even when there is no world to look it up in; its value is
    // then null.
    std::map<int32_t, const staticmodel::Hex*> targets;
    for (int32_t marked : markedHexes)
        targets[marked] = m_world != nullptr ? m_world->hexAt(marked) : nullptr;
    try {
        m_moveArrows->showPath(path, targets);
    } catch (const std::exception& error) {
        logger_log(LOGGER_ERROR, "InGameUI: %s", error.what());
    }
}

void SelectionDisplay::hideArrows()
{
    if (m_moveArrows)
        m_moveArrows->hide();
}

void SelectionDisplay::showOffMapTargets(const std::set<uint32_t>& targets)
{
    if (!m_joinHighlight)
        return;
    // The same marks serve highlightUnits, which passes false as the second argument where
    // attackable targets pass true.
    if (targets.empty())
        m_joinHighlight->hide();
    else
        m_joinHighlight->show(targets, true);
}

// ================================================================================================
// Units
// ================================================================================================

void SelectionDisplay::showRing(int32_t entity)
{
    if (!m_ringA)
        return;
    // The plan view's ring marks a hex of the unit selected before.
    m_ringB->hide();
    if (entity == kNoSelection) {
        m_ringA->hide();
        return;
    }
    try {
        m_ringA->showEntity(entity);
    } catch (const std::exception& error) {
        // Without the ring's art the selection shows without it.
        logger_log(LOGGER_ERROR, "InGameUI: %s", error.what());
    }
}

void SelectionDisplay::showSightRing(int32_t hex)
{
    // Drawn with the ring that showRing uses for the selected unit; the second ring is left as it
    // is.
    if (!m_ringA)
        return;
    try {
        m_ringA->showHex(hex);
    } catch (const std::exception& error) {
        logger_log(LOGGER_ERROR, "InGameUI: %s", error.what());
    }
}

void SelectionDisplay::hideRings()
{
    if (m_ringA) {
        m_ringA->hide();
        m_ringB->hide();
    }
}

void SelectionDisplay::highlightUnits(const std::set<uint32_t>& ready)
{
    if (!m_hexHighlight || !m_joinHighlight)
        return;
    std::set<int32_t> hexes;
    std::set<uint32_t> marked;
    for (uint32_t id : ready) {
        const auto* link = m_services.combat.entities.getComponent<components::ParentLinkComponent>(id);
        // A unit with a parent is left out altogether and gets neither a hex nor a mark. A link
        // whose parent is kNoEntity counts as none.
        if (link != nullptr && link->parent != state::kNoEntity)
            continue;
        std::set<int32_t> occupied;
        // A unit over hexes 20 and 21 adds both. One whose hexes can't be found, or that has none,
        // gets a mark instead.
        if (m_services.combat.positions.getOccupiedHexes(id, occupied) && !occupied.empty())
            hexes.insert(occupied.begin(), occupied.end());
        else
            marked.insert(id);
    }
    // Both calls are made even with empty sets, so an empty `ready` is passed on to the two
    // overlays as well.
    m_hexHighlight->showHexes(hexes);
    m_joinHighlight->show(marked, false);
}

void SelectionDisplay::showFacingSectors(int32_t unit, ax::Vec2 direction)
{
    if (m_world == nullptr || !m_hexHighlight)
        return;
    // The sets stay empty when there is no unit, no position or a zero direction, and empty sets
    // are what clearFacingSectors passes too. The outline and the rings are still taken away
    // below.
    std::set<int32_t> front;
    std::set<int32_t> flank;
    std::set<int32_t> rear;
    const auto* position =
        unit != kNoSelection ? m_services.combat.entities.getComponent<components::PositionComponent>(static_cast<uint32_t>(unit)) : nullptr;
    const float length = direction.length();
    if (position != nullptr && length > 0.0f) {
        const bool wide = spansNeighbours(m_services.combat.entities, static_cast<uint32_t>(unit));
        const ax::Vec2 facing = direction / length;
        const ax::Vec2 centre(position->position.x, position->position.y);
        const staticmodel::Hex* origin = m_world->hexAtPoint(centre);
        // The sectors are measured from two points just ahead of and behind the unit, which tips
        // hexes on a border into the flank. Facing (1, 0) from (0, 0), a hex centre at 60 degrees,
        // (0.5, 0.87), lies at about 62 degrees from the point ahead, so it is no front hex; one
        // at 120 degrees lies at about 117 from the point behind, so it is still flank.
        const ax::Vec2 ahead = centre + facing * 0.05f;
        const ax::Vec2 behind = centre - facing * 0.05f;
        const auto angleTo = [&facing](ax::Vec2 from, ax::Vec2 to) {
            const ax::Vec2 d = to - from;
            const float len = d.length();
            if (len <= 0.0f)
                return 0.0f;
            // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN; a NaN
            // fails both comparisons below and would put a hex straight ahead in the rear.
            return std::acos(std::clamp((d.x * facing.x + d.y * facing.y) / len, -1.0f, 1.0f));
        };
        // A unit whose position lies on no hex has no origin, and the loop ends before its first
        // step.
        for (int32_t i = 0; origin != nullptr && i < m_world->hexCount(); ++i) {
            const staticmodel::Hex* hex = m_world->hexAt(i);
            const int distance = origin->distanceTo(*hex);
            // Distance 12 still counts. For a unit that spans neighbouring hexes, its origin hex
            // and the ones next to it belong to no sector.
            if (distance > kFacingReach || (wide && distance < 2))
                continue;
            // The order of the tests matters: the flank test also holds for hexes straight ahead,
            // so it may only see what the front test has refused. The limits are 60 and 120
            // degrees to either side of the facing.
            if (angleTo(ahead, hex->centre()) <= static_cast<float>(M_PI) / 3.0f)
                front.insert(i);
            else if (angleTo(behind, hex->centre()) <= 2.0f * static_cast<float>(M_PI) / 3.0f)
                flank.insert(i);
            else
                rear.insert(i);
        }
    }
    m_hexHighlight->showFacingSectors(front, flank, rear);
    showOutlines({});
    hideRings();
}

void SelectionDisplay::clearFacingSectors()
{
    if (m_hexHighlight)
        m_hexHighlight->showFacingSectors({}, {}, {});
}

void SelectionDisplay::showVisibility(const std::vector<bool>& visible)
{
    if (m_fog)
        m_fog->showVisibility(visible);
}

} // namespace gameui
