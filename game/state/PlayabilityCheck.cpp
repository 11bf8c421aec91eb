// Each check walks the holders of one component type in ascending identifier order, so the
// reason given for a state with several faults is always the same one. The link checks colour
// the entities they walk (unvisited, on the current path, done), so each is walked once and a
// loop of any length is found where the walk meets an entity already on its path.
#include "state/PlayabilityCheck.h"

#include "components/ActionPointsComponent.h"
#include "components/Blueprint.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/TurnCounterComponent.h"
#include "state/EntityManager.h"

#include <fmt/format.h>

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

namespace state {

using components::ComponentType;
using components::componentBit;

namespace {

constexpr uint64_t kPlacedComponents = PlayabilityCheck::kPlacedComponents;
// Components of a unit or a marker, which a side's own entity never carries.
constexpr uint64_t kNotOnASide = kPlacedComponents | componentBit(ComponentType::Position) |
    componentBit(ComponentType::Allegiance) | componentBit(ComponentType::BehaviourTree) |
    componentBit(ComponentType::Move) | componentBit(ComponentType::ActionPoints);

// "entity 10 ('gb-line-infantry')", or without the blueprint when it has none.
std::string named(const EntityManager& entities, EntityID id)
{
    const components::Blueprint* blueprint = entities.getBlueprint(id);
    return blueprint != nullptr ? fmt::format("entity {} ('{}')", id, blueprint->name()) : fmt::format("entity {}", id);
}

std::string turnCounterFault(const EntityManager& entities)
{
    const EntityID holder = entities.firstHolder(ComponentType::TurnCounter);
    if (holder == kNoEntity)
        return {}; // the uniqueness check refuses a state without one
    const auto& counter = *entities.getComponent<components::TurnCounterComponent>(holder);
    const auto* tree = entities.getComponent<components::BehaviourTreeComponent>(holder);
    if (tree == nullptr || tree->tree == nullptr)
        return fmt::format("the turn counter ({}) has no behaviour tree to pass the turns", named(entities, holder));
    constexpr uint32_t kNoWinner = 0xFFFFFFFFu;
    if (counter.stage == components::TurnCounterStage::Over && counter.winner != kNoWinner &&
        entities.getComponent(counter.winner, ComponentType::Side) == nullptr)
        return fmt::format("the battle is over and its winner, side {}, is not a side", counter.winner);
    return {};
}

std::string sideFault(const EntityManager& entities)
{
    std::set<uint32_t> sidesWithPoints;
    for (const EntityID id : entities.holdersInIdOrder(ComponentType::ActionPoints))
        sidesWithPoints.insert(entities.getComponent<components::ActionPointsComponent>(id)->side);
    for (const EntityID side : entities.holdersInIdOrder(ComponentType::Side)) {
        if (entities.hasAnyComponent(side, kNotOnASide))
            return fmt::format("side {} is also a unit or a marker (it has components a side's entity never has)",
                named(entities, side));
        if (sidesWithPoints.count(side) == 0)
            return fmt::format("side {} has no ActionPoints entity, so its turns could never pass", side);
    }
    return {};
}

std::string unitFault(const EntityManager& entities)
{
    for (const ComponentType type : {ComponentType::ChildLinks, ComponentType::Mobility, ComponentType::HitPoints}) {
        for (const EntityID id : entities.holdersInIdOrder(type)) {
            if (entities.getComponent(id, ComponentType::Position) == nullptr)
                return fmt::format("{} has {} but no Position", named(entities, id), components::componentTypeName(type));
        }
    }
    for (const EntityID id : entities.holdersInIdOrder(ComponentType::Mobility)) {
        const auto* move = entities.getComponent<components::MoveComponent>(id);
        if (move != nullptr && !(move->maxSpeed > 0.0f && move->maxAcceleration > 0.0f))
            return fmt::format("{} moves at speed {} with acceleration {}, so none of its moves could end",
                named(entities, id), move->maxSpeed, move->maxAcceleration);
    }
    return {};
}

enum class Mark : uint8_t { OnPath, Done };

// The children of `id` that are entities with ChildLinks of their own (empty slots and children
// that do not exist lead nowhere).
std::vector<EntityID> linkedChildren(const EntityManager& entities, EntityID id)
{
    std::vector<EntityID> children;
    for (const components::ChildLink& link : entities.getComponent<components::ChildLinksComponent>(id)->links) {
        if (link.entity == id || entities.getComponent(link.entity, ComponentType::ChildLinks) != nullptr)
            children.push_back(link.entity);
    }
    return children;
}

std::string childLinkFault(const EntityManager& entities)
{
    std::unordered_map<EntityID, Mark> marks;
    struct Frame {
        EntityID id;
        std::vector<EntityID> children;
        size_t next = 0;
    };
    for (const EntityID root : entities.holdersInIdOrder(ComponentType::ChildLinks)) {
        if (marks.count(root) != 0)
            continue;
        std::vector<Frame> path{{root, linkedChildren(entities, root)}};
        marks[root] = Mark::OnPath;
        while (!path.empty()) {
            Frame& frame = path.back();
            if (frame.next == frame.children.size()) {
                marks[frame.id] = Mark::Done;
                path.pop_back();
                continue;
            }
            const EntityID child = frame.children[frame.next++];
            const auto found = marks.find(child);
            if (found != marks.end() && found->second == Mark::OnPath) {
                return child == frame.id
                    ? fmt::format("the ChildLinks of {} name the entity itself", named(entities, child))
                    : fmt::format("the ChildLinks of {} lead round a loop back to {}", named(entities, frame.id),
                          named(entities, child));
            }
            if (found == marks.end()) {
                marks[child] = Mark::OnPath;
                path.push_back({child, linkedChildren(entities, child)});
            }
        }
    }
    return {};
}

std::string parentLinkFault(const EntityManager& entities)
{
    std::unordered_map<EntityID, Mark> marks;
    for (const EntityID start : entities.holdersInIdOrder(ComponentType::ParentLink)) {
        std::vector<EntityID> path;
        EntityID id = start;
        while (id != kNoEntity && marks.count(id) == 0) {
            const auto* link = entities.getComponent<components::ParentLinkComponent>(id);
            if (link == nullptr)
                break;
            marks[id] = Mark::OnPath;
            path.push_back(id);
            id = link->parent;
        }
        const auto found = marks.find(id);
        if (found != marks.end() && found->second == Mark::OnPath)
            return id == path.back() ? fmt::format("the ParentLink of {} names the entity itself", named(entities, id))
                                     : fmt::format("the ParentLinks from {} lead round a loop back to {}",
                                           named(entities, start), named(entities, id));
        for (const EntityID walked : path)
            marks[walked] = Mark::Done;
    }
    return {};
}

} // namespace

std::string PlayabilityCheck::firstFault(const EntityManager& entities)
{
    for (std::string (*check)(const EntityManager&) :
        {&turnCounterFault, &sideFault, &unitFault, &childLinkFault, &parentLinkFault}) {
        std::string fault = check(entities);
        if (!fault.empty())
            return fault;
    }
    return {};
}

} // namespace state
