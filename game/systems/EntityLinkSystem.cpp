// A parent without a formation (or with a single slot) puts its members on its model's attachment
// points at once. A formation parent computes slot targets turned by its facing (or by the
// direction it is wheeling to, or laid along the track it follows), seats passengers along its
// transporter's loading line, lets members of one blueprint swap places when a wheel starts, and
// then walks every member one step towards its target (1.5 x the parent's top speed, 20 when
// accelerated). A rider (a figure without attachment points of its own) sits on the attachment
// point of the member it shares a slot with. Nested parents put their members in place at once
// and are laid out after their parent, through the queue.
#include "state/TurnCounter.h"
#include "systems/EntityLinkSystem.h"

#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/PathTrack.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "art/ModelResources.h"
#include "core/AccelerationControl.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/FormationLayout.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/World.h"
#include "systems/MoveSystem.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace systems {

using components::ComponentType;

namespace {

// Angle of the layout's forward direction (+y), subtracted whenever a layout angle is turned to a
// facing.
constexpr float kHalfPi = 1.57079633f;
// Turning rate for slots with their own facing: 60 degrees per unit of dt.
constexpr float kThirdPi = 1.04719755f;
constexpr float kEpsilon = 1.1920929e-7f;
// Speed used for the members of a parent without a MoveComponent; with the factor 1.5 it gives a
// step of about 0.25 x dt.
constexpr float kStillSpeed = 0.16663334f;

float angleOf(ax::Vec2 v) { return std::atan2(v.y, v.x); }
ax::Vec2 fromAngle(float angle) { return ax::Vec2{std::cos(angle), std::sin(angle)}; }

// `offset` turned from the layout's forward (+y) to `facing`, keeping its length.
ax::Vec2 turnedBy(ax::Vec2 offset, ax::Vec2 facing)
{
    // Only the angle of the facing matters, not its length. The offset (1, 0), one to the right,
    // with facing (1, 0) has the angle 0 - 90 + 0 = -90 degrees and becomes (0, -1), which is
    // again to the right. A zero offset has no angle and is returned as it is.
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (length <= 0.0f)
        return offset;
    return fromAngle(angleOf(offset) - kHalfPi + angleOf(facing)) * length;
}

const staticmodel::ModelSpec* modelOf(const state::EntityManager& entities, uint32_t entity)
{
    // Null both for an entity without a ModelDraw component and for one whose model is not set, so
    // callers need one check.
    const auto* draw = entities.getComponent<components::ModelDrawComponent>(entity);
    return draw != nullptr && draw->model != nullptr ? &draw->model->spec() : nullptr;
}

bool isAirUnit(const state::EntityManager& entities, uint32_t entity)
{
    // Air units take their height from the parent's z and the slot; others are put on the ground.
    const auto* mobility = entities.getComponent<components::MobilityComponent>(entity);
    return mobility != nullptr && mobility->abilityKind() == gamerules::MovementAbilityType::Air;
}

} // namespace

EntityLinkSystem::EntityLinkSystem(state::EntityManager& entities, const staticmodel::Mod& mod, MoveSystem& moves,
    const core::AccelerationControl& speed, scripting::EventManager& events)
    : m_entities(entities)
    , m_mod(mod)
    , m_moves(moves)
    , m_speed(speed)
    , m_events(events)
{
    // These entities are collected until the end of the next full update. moveMembers puts them
    // straight on their targets instead of letting them walk there.
    m_events.subscribe(scripting::EventTypeId::SpawnedOnMorph, this, [this](uint32_t entity) { m_spawnedOnMorph.insert(entity); });
    m_events.subscribe(scripting::EventTypeId::Morph, this, [this](uint32_t entity) { entityMoved(entity); });
    // The unloaded unit is reported here, not the transporter it left.
    m_events.subscribe(scripting::EventTypeId::UnloadUnit, this, [this](uint32_t unloaded, uint32_t) { entityMoved(unloaded); });
}

EntityLinkSystem::~EntityLinkSystem()
{
    // The handlers capture this, so they have to go before the members they use.
    for (auto event : {scripting::EventTypeId::SpawnedOnMorph, scripting::EventTypeId::Morph, scripting::EventTypeId::UnloadUnit})
        m_events.unsubscribe(event, this);
}

bool EntityLinkSystem::hasOwnParent(uint32_t entity) const
{
    // A ParentLink that names no entity counts as having no parent.
    const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(entity);
    return parent != nullptr && parent->parent != state::kNoEntity;
}

float EntityLinkSystem::groundAt(float x, float y) const
{
    // Without a world the ground is taken to lie at height 0.
    return m_world != nullptr ? m_world->groundHeightAt(ax::Vec2{x, y}, staticmodel::HeightScale::MapUnits) : 0.0f;
}

void EntityLinkSystem::scenarioLoaded(const staticmodel::World& world)
{
    m_world = &world;
    // Parents that have a parent themselves are left out: they are laid out through the queue once
    // their own parent has placed them.
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::ChildLinks)) {
        if (!hasOwnParent(id))
            entityMoved(id);
    }
}

void EntityLinkSystem::scenarioClosed()
{
    m_world = nullptr;
    // Both maps are keyed by entity id, and an id may belong to something else in the next
    // scenario.
    m_recentlyMoved.clear();
    m_wheelDirection.clear();
}

void EntityLinkSystem::update(bool, float dt)
{
    if (m_entities.firstHolder(ComponentType::TurnCounter) == state::kNoEntity)
        return;
    // The count is lowered before it is used. An entry that stands at 3 is laid out in this update
    // and the next, and is erased in the third, unless it is renewed in between.
    for (auto it = m_recentlyMoved.begin(); it != m_recentlyMoved.end();)
        it = --it->second <= 0 ? m_recentlyMoved.erase(it) : std::next(it);
    m_queue.clear();
    for (const auto& [id, steps] : m_recentlyMoved) {
        // Nested parents are not starting points, since their place depends on a parent that must
        // be laid out first.
        if (m_entities.getComponent<components::ChildLinksComponent>(id) != nullptr && !hasOwnParent(id))
            m_queue.push_back(id);
    }
    m_laidOut.clear();
    while (!m_queue.empty()) {
        const uint32_t parent = m_queue.front();
        m_queue.pop_front();
        // The insert lets a parent through once per update, even if it was queued twice or the
        // links form a ring.
        if (m_laidOut.insert(parent).second)
            layOutMembers(parent, dt);
    }
    // Wheel turns and morph spawns count for one update. They are cleared after the queue is empty
    // because any parent in it may need them.
    m_moves.wheelTurns().clear();
    m_spawnedOnMorph.clear();
}

void EntityLinkSystem::layOutMembers(uint32_t parent, float dt)
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent);
    if (links == nullptr)
        return;
    // These parents need no facing and no targets, so they leave before the checks that a
    // formation has to pass.
    if (links->formation == nullptr || links->formation->figures.size() == 1) {
        placeOnAttachmentPoints(parent);
        return;
    }
    const auto* facing = m_entities.getComponent<components::FacingComponent>(parent);
    if (facing == nullptr) {
        logger_log(LOGGER_WARNING, "Entity %u lacks facing com", parent);
        return;
    }
    // A formation is laid out around its parent's place; without one there is nothing to follow.
    if (m_entities.getComponent<components::PositionComponent>(parent) == nullptr)
        return;
    bool wheelStarted = false;
    for (const MoveSystem::WheelTurn& turn : m_moves.wheelTurns()) {
        if (turn.entity == parent) {
            // Remembered across updates, because the wheel goes on after the update that reports
            // its start.
            m_wheelDirection[parent] = turn.direction;
            wheelStarted = true;
        }
    }
    // Looked up after the loop above, so a wheel that starts now already counts in this update.
    const auto wheel = m_wheelDirection.find(parent);
    // During a wheel the slots are laid out for the final direction at once, while the members'
    // own facings follow the parent's current one.
    const ax::Vec2 layoutDirection = wheel != m_wheelDirection.end() ? wheel->second : facing->direction;

    const std::vector<size_t> carriers = findRiders(*links);
    // Targets and carriers run parallel to the links: the same index means the same member in all
    // three.
    std::vector<Target> targets(links->links.size());
    if (const behaviours::PathTrack* track = runningTrack(parent))
        placeAlongPath(parent, *track, targets);
    else
        placeInFormation(parent, layoutDirection, dt, targets);
    for (size_t i = 0; i < carriers.size(); ++i) {
        // An invalid target keeps a rider out of the swapping and walking; moveMembers seats it
        // once its carrier has moved.
        if (carriers[i] != kNoCarrier)
            targets[i].valid = false;
    }
    // Seat offsets are added to the slot targets, so the targets have to be filled before this.
    if (links->transporter != nullptr)
        placeOnSeats(parent, targets);
    // Swapping belongs to the first update of a wheel and compares distances to the final targets,
    // so it comes after all placing.
    if (wheelStarted)
        swapForWheel(parent, targets);

    // The wheel ends when the parent faces within 0.01 radians (about 0.6 degrees) of its
    // direction or starts to move.
    if (wheel != m_wheelDirection.end()) {
        const auto* move = m_entities.getComponent<components::MoveComponent>(parent);
        const float speed = move != nullptr ? move->velocity.length() : 0.0f;
        // Rounding can push the dot product of two unit vectors slightly beyond 1, where acos
        // gives no number; the clamp prevents that.
        const float a = std::acos(std::clamp(wheel->second.getNormalized().dot(facing->direction.getNormalized()), -1.0f, 1.0f));
        // Erased only after the targets were computed, so this update still uses the wheel
        // direction.
        if (a < 0.01f || speed > 0.001f)
            m_wheelDirection.erase(parent);
    }
    moveMembers(parent, dt, targets, carriers);
}

void EntityLinkSystem::placeOnAttachmentPoints(uint32_t parent)
{
    // Not checked for null, as layOutMembers has already found this component.
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent);
    const auto* position = m_entities.getComponent<components::PositionComponent>(parent);
    if (position == nullptr)
        return;
    const auto* parentFacing = m_entities.getComponent<components::FacingComponent>(parent);
    const staticmodel::ModelSpec* model = modelOf(m_entities, parent);
    const components::TurnCounterComponent* counter =
        state::turnCounter(m_entities);
    for (const components::ChildLink& link : links->links) {
        auto* memberPosition = m_entities.getComponent<components::PositionComponent>(link.entity);
        if (memberPosition == nullptr)
            continue;
        // A member whose index fits no attachment point, or whose parent has no model, stays at
        // the parent's own place.
        ax::Vec3 offset{0.0f, 0.0f, 0.0f};
        if (model != nullptr && link.a >= 0 && static_cast<size_t>(link.a) < model->attachmentPoints.size()) {
            const ax::Vec3& point = model->attachmentPoints[static_cast<size_t>(link.a)];
            ax::Vec2 flat{point.x, point.y};
            // Only the ground plane is turned; the point's height is added unchanged.
            if (parentFacing != nullptr)
                flat = turnedBy(flat, parentFacing->direction);
            offset = ax::Vec3{flat.x, flat.y, point.z};
        }
        memberPosition->position = ax::Vec3{position->position.x + offset.x, position->position.y + offset.y,
            position->position.z + offset.z};
        auto* memberFacing = m_entities.getComponent<components::FacingComponent>(link.entity);
        // Entities listed as pending in the turn counter keep the facing they have, though they
        // still move with the parent.
        if (memberFacing != nullptr && parentFacing != nullptr
            && (counter == nullptr || counter->pendingEntities.count(link.entity) == 0))
            memberFacing->direction = turnedBy(ax::Vec2{link.f[0], link.f[1]}, parentFacing->direction);
        if (auto* draw = m_entities.getComponent<components::ModelDrawComponent>(link.entity))
            draw->changed = true;
        if (links->transport) {
            // The transported unit's own members ride at its place.
            if (const auto* nested = m_entities.getComponent<components::ChildLinksComponent>(link.entity)) {
                // Goes one level down: the inner members all share the transported unit's position
                // and are not queued here.
                for (const components::ChildLink& inner : nested->links) {
                    if (auto* innerPosition = m_entities.getComponent<components::PositionComponent>(inner.entity))
                        innerPosition->position = memberPosition->position;
                }
            }
        }
    }
}

std::vector<size_t> EntityLinkSystem::findRiders(const components::ChildLinksComponent& links) const
{
    // A member without a model counts as having no attachment points and can therefore be a rider.
    const auto hasPoints = [](const staticmodel::ModelSpec* model) { return model != nullptr && !model->attachmentPoints.empty(); };
    std::vector<size_t> carriers(links.links.size(), kNoCarrier);
    for (size_t i = 0; i < links.links.size(); ++i) {
        const components::ChildLink& link = links.links[i];
        const staticmodel::ModelSpec* model = modelOf(m_entities, link.entity);
        // Members that are not permanent, have points of their own or are locked to the parent are
        // never riders. As a carrier must have points, it cannot be a rider itself and no chains
        // arise.
        if (!link.permanent || hasPoints(model) || (model != nullptr && model->lockedToParent))
            continue;
        for (size_t j = 0; j < links.links.size(); ++j) {
            // The first match in link order wins. If link 0 has points and link 1 has none and
            // both share slot 2, the result is no carrier for link 0 and carrier 0 for link 1.
            if (j != i && links.links[j].a == link.a && hasPoints(modelOf(m_entities, links.links[j].entity))) {
                carriers[i] = j;
                break;
            }
        }
    }
    return carriers;
}

const behaviours::PathTrack* EntityLinkSystem::runningTrack(uint32_t parent) const
{
    const auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(parent);
    if (tree == nullptr)
        return nullptr;
    const auto* data = behaviours::findDataByType<behaviours::PathMoveActionData>(*tree, behaviours::NodeType::PathMove);
    // The track stays owned by the node's data and is borrowed for the current layout. An empty
    // track or an arrived move gives null, and the members return to the plain formation.
    return data != nullptr && data->track != nullptr && !data->track->empty() && !data->arrived ? data->track.get() : nullptr;
}

void EntityLinkSystem::placeAlongPath(uint32_t parent, const behaviours::PathTrack& track, std::vector<Target>& targets)
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent);
    const staticmodel::FormationLayout& layout = *links->formation;
    const ax::Vec3& origin = m_entities.getComponent<components::PositionComponent>(parent)->position;
    const ax::Vec2 parentFacing = m_entities.getComponent<components::FacingComponent>(parent)->direction;
    const bool air = isAirUnit(m_entities, parent);
    // The parent's place on the track is the zero point from which slot distances are measured.
    const behaviours::PathTrack::Place here = track.closestPoint(ax::Vec2{origin.x, origin.y});
    for (size_t i = 0; i < links->links.size(); ++i) {
        const components::ChildLink& link = links->links[i];
        // A member without a slot keeps to the parent's place, as in formation.
        ax::Vec2 point{origin.x, origin.y};
        float slotZ = 0.0f;
        // If the track has no closest place, a member with a slot also stays at the parent's
        // point.
        if (link.a >= 0 && static_cast<size_t>(link.a) < layout.figures.size() && here.item >= 0) {
            const staticmodel::FormationSlot& figure = layout.figures[static_cast<size_t>(link.a)];
            ax::Vec2 direction{0.0f, 1.0f};
            // The slot's y is a distance along the track: 3 means 3 ahead of the parent, -2 means
            // 2 behind, passed as a positive number. The call also gives the direction of travel
            // at that place.
            point = figure.position.y >= 0.0f ? track.pointAhead(here.item, here.point, figure.position.y, direction)
                                              : track.pointBehind(here.item, here.point, -figure.position.y, direction);
            // Brought to unit length so that the sideways shift is exactly the slot's x.
            direction = direction.getNormalized();
            // Sideways: the direction of travel turned by -90 degrees.
            point.x += direction.y * figure.position.x;
            // With travel (1, 0) and x = 2 the point moves by (0, -2), to the right of the track;
            // a negative x moves it to the left.
            point.y += -direction.x * figure.position.x;
            slotZ = figure.position.z;
        }
        Target& target = targets[i];
        // Height is taken at the member's own point, so a column follows the slope. Air units keep
        // the parent's height plus the slot's.
        target.position = ax::Vec3{point.x, point.y, air ? slotZ + origin.z : groundAt(point.x, point.y)};
        // Members turn with the parent's facing, not with the bend of the track where they stand.
        target.facing = fromAngle(angleOf(ax::Vec2{link.f[0], link.f[1]}) - kHalfPi + angleOf(parentFacing));
        target.valid = true;
    }
}

void EntityLinkSystem::placeInFormation(uint32_t parent, ax::Vec2 layoutDirection, float dt, std::vector<Target>& targets)
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent);
    const staticmodel::FormationLayout& layout = *links->formation;
    const ax::Vec3& origin = m_entities.getComponent<components::PositionComponent>(parent)->position;
    const ax::Vec2 parentFacing = m_entities.getComponent<components::FacingComponent>(parent)->direction;
    const bool air = isAirUnit(m_entities, parent);
    for (size_t i = 0; i < links->links.size(); ++i) {
        const components::ChildLink& link = links->links[i];
        // A member without a slot gets a zero offset and so stands on the parent.
        const bool hasSlot = link.a >= 0 && static_cast<size_t>(link.a) < layout.figures.size();
        ax::Vec2 offset{0.0f, 0.0f};
        float slotZ = 0.0f;
        if (hasSlot) {
            const staticmodel::FormationSlot& figure = layout.figures[static_cast<size_t>(link.a)];
            offset = turnedBy(ax::Vec2{figure.position.x, figure.position.y}, layoutDirection);
            slotZ = figure.position.z;
        }
        Target& target = targets[i];
        target.position.x = origin.x + offset.x;
        target.position.y = origin.y + offset.y;
        target.position.z = air ? slotZ + origin.z : groundAt(target.position.x, target.position.y);
        const bool slotFacing = layout.customFacings && hasSlot;
        // The facing comes from the slot when the layout has its own facings, and from the link
        // otherwise. Both are angles in the layout, where 90 degrees means straight ahead.
        const float own = slotFacing ? layout.figures[static_cast<size_t>(link.a)].facing : angleOf(ax::Vec2{link.f[0], link.f[1]});
        // A layout angle of 90 degrees under a parent facing (1, 0) gives 90 - 90 + 0 = 0, which
        // is the parent's own direction.
        target.facing = fromAngle(own - kHalfPi + angleOf(parentFacing));
        if (slotFacing) {
            if (const auto* current = m_entities.getComponent<components::FacingComponent>(link.entity)) {
                // A slot facing is approached gradually: with dt 0.05 a member turns at most 3
                // degrees in this update. Facings from the link are taken at once.
                const float step = dt * kThirdPi;
                const float now = angleOf(current->direction);
                float difference = angleOf(target.facing) - now;
                // Brings the difference into the range of half a turn either way: from 170 to -170
                // degrees it is -340 at first and becomes 20.
                while (difference > 3.14159265f)
                    difference -= 6.28318531f;
                while (difference < -3.14159265f)
                    difference += 6.28318531f;
                // Within one step the exact target is kept, so the turning ends on it without
                // overshooting.
                if (std::fabs(difference) > step) {
                    // The sign comes from the cross product of the parent's facing and the target:
                    // counter-clockwise when the target lies to the parent's left or along its
                    // facing, clockwise when to the right. The difference above only tells whether
                    // a limited step is needed.
                    const float sign = parentFacing.x * target.facing.y - parentFacing.y * target.facing.x >= 0.0f ? 1.0f : -1.0f;
                    target.facing = fromAngle(now + sign * step);
                }
            }
        }
        target.valid = true;
    }
}

void EntityLinkSystem::placeOnSeats(uint32_t parent, std::vector<Target>& targets)
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent);
    const staticmodel::TransporterSpec& seats = *links->transporter;
    std::vector<size_t> passengers;
    for (size_t i = 0; i < links->links.size(); ++i) {
        // Permanent members are part of the transporter and keep their slots; the others are
        // seated in link order.
        if (!links->links[i].permanent && links->links[i].entity != state::kNoEntity)
            passengers.push_back(i);
    }
    // A negative capacity is raised to 0 before the cast, which would otherwise turn it into a
    // huge number. Passengers beyond the capacity keep their slot targets.
    const size_t n = std::min(passengers.size(), static_cast<size_t>(std::max(seats.capacity, 0)));
    const ax::Vec3 from = seats.aftLoadingPoint;
    const ax::Vec3 to = seats.forwardLoadingPoint;
    const ax::Vec3 line{to.x - from.x, to.y - from.y, to.z - from.z};
    // Without passengers, or with both loading points in one place, there is no line to spread
    // along and the targets stay as they are.
    if (n == 0 || line.length() <= kEpsilon)
        return;
    const auto* facing = m_entities.getComponent<components::FacingComponent>(parent);
    const ax::Vec2 direction = facing != nullptr ? facing->direction : ax::Vec2{0.0f, 1.0f};
    for (size_t k = 0; k < n; ++k) {
        // Seats lie in the middle of equal parts of the line: one passenger sits at 0.5, four sit
        // at 0.125, 0.375, 0.625 and 0.875. The spacing depends on the number seated, so it shifts
        // when someone boards or leaves.
        const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
        const ax::Vec2 point = turnedBy(ax::Vec2{from.x + line.x * t, from.y + line.y * t}, direction);
        Target& target = targets[passengers[k]];
        // Added to the target set before, which already contains the transporter's position.
        target.position.x += point.x;
        target.position.y += point.y;
        target.position.z += from.z + line.z * t;
    }
}

void EntityLinkSystem::swapForWheel(uint32_t parent, std::vector<Target>& targets)
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent);
    // Members already chosen as a partner. They cannot be chosen again but still get their own
    // turn as the searching member.
    std::set<size_t> partners;
    for (size_t i = 0; i < links->links.size(); ++i) {
        auto* own = m_entities.getComponent<components::PositionComponent>(links->links[i].entity);
        if (own == nullptr || !targets[i].valid)
            continue;
        const components::Blueprint* blueprint = m_entities.getBlueprint(links->links[i].entity);
        const ax::Vec3& goal = targets[i].position;
        // The search starts from the member's own distance, so a swap needs someone strictly
        // nearer. At 5 from its goal, with two of its blueprint at 3 and 2, it swaps with the one
        // at 2.
        float best = own->position.distance(goal);
        size_t chosen = links->links.size();
        for (size_t j = 0; j < links->links.size(); ++j) {
            // Comparing blueprints keeps a swap among members of the same kind, and invalid
            // targets keep riders out.
            if (j == i || partners.count(j) != 0 || !targets[j].valid
                || m_entities.getBlueprint(links->links[j].entity) != blueprint)
                continue;
            const auto* other = m_entities.getComponent<components::PositionComponent>(links->links[j].entity);
            if (other != nullptr && other->position.distance(goal) < best) {
                best = other->position.distance(goal);
                chosen = j;
            }
        }
        if (chosen == links->links.size())
            continue;
        partners.insert(chosen);
        auto* other = m_entities.getComponent<components::PositionComponent>(links->links[chosen].entity);
        // Places are exchanged, not links, so each entity keeps its slot and its target. Later
        // turns of the loop already see the new positions.
        std::swap(own->position, other->position);
        auto* ownFacing = m_entities.getComponent<components::FacingComponent>(links->links[i].entity);
        auto* otherFacing = m_entities.getComponent<components::FacingComponent>(links->links[chosen].entity);
        // Facings go along with the places when both members have one, so the figures seen at each
        // spot do not jump round.
        if (ownFacing != nullptr && otherFacing != nullptr)
            std::swap(ownFacing->direction, otherFacing->direction);
    }
}

bool EntityLinkSystem::showOnlyFiringFigure(uint32_t parent)
{
    const auto* own = m_entities.getComponent<components::ParentLinkComponent>(parent);
    const auto* grand = own != nullptr ? m_entities.getComponent<components::ChildLinksComponent>(own->parent) : nullptr;
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent);
    // Applies to a parent that is itself linked to a parent which is not a transport, and that has
    // a formation.
    if (grand == nullptr || grand->transport || links == nullptr || links->formation == nullptr)
        return false;
    const auto toParent = std::find_if(grand->links.begin(), grand->links.end(),
        [parent](const components::ChildLink& link) { return link.entity == parent; });
    // A permanent member of the outer parent shows all its figures; only a loosely linked one is
    // reduced to a single figure.
    if (toParent == grand->links.end() || toParent->permanent)
        return false;
    // At least one slot is examined even when there are no members, but not more than the layout
    // has.
    const size_t slots = std::min(std::max<size_t>(links->links.size(), 1), links->formation->figures.size());
    // Starting at the slot count means "none found"; the loop stops at the first slot marked for
    // ranged combat.
    size_t firing = slots;
    for (size_t k = 0; k < slots && firing == slots; ++k) {
        if (links->formation->figures[k].rangedCombat)
            firing = k;
    }
    if (firing == slots)
        return false;
    const uint32_t shown = [&] {
        for (const components::ChildLink& link : links->links) {
            if (link.a == static_cast<int32_t>(firing))
                return link.entity;
        }
        // When no member is linked to the firing slot, the member at that position in link order
        // stands in; if there is none either, no entity is chosen.
        return firing < links->links.size() ? links->links[firing].entity : state::kNoEntity;
    }();
    const ax::Vec3 origin = m_entities.getComponent<components::PositionComponent>(parent)->position;
    for (const components::ChildLink& link : links->links) {
        auto* draw = m_entities.getComponent<components::ModelDrawComponent>(link.entity);
        if (link.entity == shown) {
            if (draw != nullptr)
                draw->hidden = false;
            // The chosen figure stands on the parent's place instead of its slot, as it represents
            // the whole unit.
            if (auto* position = m_entities.getComponent<components::PositionComponent>(link.entity))
                position->position = origin;
        } else if (draw != nullptr) {
            draw->hidden = true;
            draw->changed = true;
        }
    }
    return true;
}

void EntityLinkSystem::moveMembers(uint32_t parent, float dt, const std::vector<Target>& targets, const std::vector<size_t>& carriers)
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent);
    const ax::Vec3 origin = m_entities.getComponent<components::PositionComponent>(parent)->position;
    const bool nested = hasOwnParent(parent);
    const bool air = isAirUnit(m_entities, parent);
    const auto* move = m_entities.getComponent<components::MoveComponent>(parent);
    // Acceleration overrides the parent's own top speed, so members keep up when the game is sped
    // up.
    const float speed = m_speed.isAccelerated() ? 20.0f : move != nullptr ? move->maxSpeed : kStillSpeed;
    // The factor 1.5 lets members catch up with a parent at full speed. With top speed 2 and dt
    // 0.1 a member walks at most 0.3.
    const float stepLength = dt * 1.5f * speed;
    const components::TurnCounterComponent* counter =
        state::turnCounter(m_entities);

    // When the firing figure is shown, placing is finished and the targets are not used.
    if (nested && showOnlyFiringFigure(parent))
        return;
    for (const components::ChildLink& link : links->links) {
        // Brings back figures that showOnlyFiringFigure hid in an earlier update, once the parent
        // no longer meets its conditions.
        if (auto* draw = m_entities.getComponent<components::ModelDrawComponent>(link.entity); draw != nullptr && draw->hidden) {
            draw->hidden = false;
            draw->changed = true;
        }
    }
    for (size_t i = 0; i < links->links.size(); ++i) {
        const components::ChildLink& link = links->links[i];
        auto* position = m_entities.getComponent<components::PositionComponent>(link.entity);
        // Riders stop here because of their invalid targets and are placed in the second loop.
        if (position == nullptr || !targets[i].valid)
            continue;
        const staticmodel::ModelSpec* model = modelOf(m_entities, link.entity);
        auto* draw = m_entities.getComponent<components::ModelDrawComponent>(link.entity);
        ax::Vec3 goal = targets[i].position;
        if (model != nullptr && model->offsetOnlyAffectsZOrder) {
            // The slot only orders the drawing: the member stands on the parent.
            if (draw != nullptr)
                draw->drawnPosition = goal;
            goal = origin;
        }
        ax::Vec3& p = position->position;
        const ax::Vec3 before = p;
        const float distance = p.distance(goal);
        const bool lockedToParent = model != nullptr && model->lockedToParent;
        // Walking is for members more than a step away. Those spawned on a morph, locked to the
        // parent or under a nested parent jump to the goal, as does anyone within one step.
        if (distance > stepLength && m_spawnedOnMorph.count(link.entity) == 0 && !nested && !lockedToParent) {
            // The fraction of the way covered in this update: a step of 0.3 at a distance of 1.2
            // gives 0.25.
            const float t = stepLength / distance;
            p.x += (goal.x - p.x) * t;
            p.y += (goal.y - p.y) * t;
            // Height is read from the ground at the new point, not blended between start and goal,
            // so walkers follow the terrain.
            p.z = groundAt(p.x, p.y);
        } else {
            p = goal;
            if (!air)
                p.z = groundAt(p.x, p.y);
        }
        if (auto* facing = m_entities.getComponent<components::FacingComponent>(link.entity)) {
            // Permanent members always take the target facing; others keep their own while the
            // turn counter lists them as pending.
            if (link.permanent || counter == nullptr || counter->pendingEntities.count(link.entity) == 0)
                facing->direction = targets[i].facing;
        }
        if (draw != nullptr) {
            draw->changed = true;
            // Adds the distance really covered in this update, jumps included.
            draw->walked += before.distance(p);
        }
        if (m_entities.getComponent<components::ChildLinksComponent>(link.entity) != nullptr && (links->cv || !links->transport))
            m_queue.push_back(link.entity);
    }
    // Riders come last because the carriers' positions and facings are final only after the loop
    // above.
    for (size_t i = 0; i < carriers.size(); ++i) {
        if (carriers[i] == kNoCarrier)
            continue;
        const uint32_t rider = links->links[i].entity;
        const uint32_t carrier = links->links[carriers[i]].entity;
        auto* position = m_entities.getComponent<components::PositionComponent>(rider);
        const auto* carrierPosition = m_entities.getComponent<components::PositionComponent>(carrier);
        if (position == nullptr || carrierPosition == nullptr)
            continue;
        const auto* carrierFacing = m_entities.getComponent<components::FacingComponent>(carrier);
        const ax::Vec2 heading = carrierFacing != nullptr ? carrierFacing->direction : ax::Vec2{0.0f, 1.0f};
        // No null check is needed: findRiders accepts a carrier only if its model has attachment
        // points. The first one is the seat.
        const ax::Vec3& seat = modelOf(m_entities, carrier)->attachmentPoints.front();
        // The seat turns with the carrier, not with the parent, so the rider stays on it while the
        // carrier faces elsewhere.
        const ax::Vec2 flat = turnedBy(ax::Vec2{seat.x, seat.y}, heading);
        position->position = ax::Vec3{carrierPosition->position.x + flat.x, carrierPosition->position.y + flat.y,
            carrierPosition->position.z + seat.z};
        // The rider's own link direction is likewise turned by the carrier's heading.
        if (auto* facing = m_entities.getComponent<components::FacingComponent>(rider))
            facing->direction = turnedBy(ax::Vec2{links->links[i].f[0], links->links[i].f[1]}, heading);
        if (auto* draw = m_entities.getComponent<components::ModelDrawComponent>(rider))
            draw->changed = true;
    }
}

} // namespace systems
