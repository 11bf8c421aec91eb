// Each check walks the holders of one component type in ascending identifier order, so the
// reason given for a state with several faults is always the same one. The link checks colour
// the entities they walk (unvisited, on the current path, done), so each is walked once and a
// loop of any length is found where the walk meets an entity already on its path.
#include "state/PlayabilityCheck.h"

#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/TurnCounterComponent.h"
#include "state/EntityManager.h"

#include <fmt/format.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace state {

using components::ComponentType;

namespace {

// "entity 10 ('gb-line-infantry')", or without the blueprint when it has none.
std::string named(const EntityManager& entities, EntityID id)
{
    const components::Blueprint* blueprint = entities.getBlueprint(id);
    return blueprint != nullptr ? fmt::format("entity {} ('{}')", id, blueprint->name()) : fmt::format("entity {}", id);
}

// The turn counter runs the turns through its behaviour tree, in one of its three stages, and a
// battle over names a side as its winner or none (a draw).
std::string turnCounterFault(const EntityManager& entities)
{
    const EntityID holder = entities.firstHolder(ComponentType::TurnCounter);
    if (holder == kNoEntity)
        return {}; // the uniqueness check refuses a state without one
    const auto& counter = *entities.getComponent<components::TurnCounterComponent>(holder);
    const auto stage = static_cast<int32_t>(counter.stage);
    if (stage < static_cast<int32_t>(components::TurnCounterStage::Pregame) ||
        stage > static_cast<int32_t>(components::TurnCounterStage::Over))
        return fmt::format("the turn counter's stage 'st' is {}, not 0 (before the battle), 1 (playing) or 2 (over)",
            stage);
    // No winner is written as all ones (a draw), or left at 0, as a counter holds it until a battle
    // ends (a challenge resigned elsewhere is over without one).
    constexpr uint32_t kNoWinner = 0xFFFFFFFFu;
    if (counter.stage == components::TurnCounterStage::Over && counter.winner != kNoWinner && counter.winner != 0 &&
        entities.getComponent(counter.winner, ComponentType::Side) == nullptr)
        return fmt::format("the battle is over and its winner 'wi', {}, is not a side", counter.winner);
    return {};
}

// Components of a unit or a marker, which a side's own entity never carries: the rules would count
// the side among its own units and could crown a unit. (A side's points may share its entity.)
constexpr uint64_t kNotOnASide = components::componentBit(ComponentType::Position) |
    components::componentBit(ComponentType::Mobility) | components::componentBit(ComponentType::HitPoints) |
    components::componentBit(ComponentType::Allegiance) | components::componentBit(ComponentType::Move) |
    components::componentBit(ComponentType::ChildLinks);

std::string sideFault(const EntityManager& entities)
{
    for (const EntityID side : entities.holdersInIdOrder(ComponentType::Side)) {
        if (entities.hasAnyComponent(side, kNotOnASide))
            return fmt::format("side {} is also a unit or a marker (it has components a side's entity never has)",
                named(entities, side));
    }
    return {};
}

// A unit that moves but cannot gather speed would never finish a move.
std::string moveFault(const EntityManager& entities)
{
    for (const EntityID id : entities.holdersInIdOrder(ComponentType::Mobility)) {
        const auto* move = entities.getComponent<components::MoveComponent>(id);
        if (move != nullptr && !(move->maxSpeed > 0.0f && move->maxAcceleration > 0.0f))
            return fmt::format("{} moves at speed 'ms' {} with acceleration 'ma' {}, so none of its moves could end",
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

std::string PlayabilityCheck::turnsFault(const EntityManager& entities)
{
    const EntityID holder = entities.firstHolder(ComponentType::TurnCounter);
    if (holder == kNoEntity)
        return {};
    const auto& counter = *entities.getComponent<components::TurnCounterComponent>(holder);
    const auto* tree = entities.getComponent<components::BehaviourTreeComponent>(holder);
    if (counter.stage != components::TurnCounterStage::Over && (tree == nullptr || tree->tree == nullptr))
        return fmt::format("the turn counter ({}) has no behaviour tree to pass the turns", named(entities, holder));
    return {};
}

std::string PlayabilityCheck::firstFault(const EntityManager& entities)
{
    for (std::string (*check)(const EntityManager&) :
        {&turnCounterFault, &sideFault, &moveFault, &childLinkFault, &parentLinkFault}) {
        std::string fault = check(entities);
        if (!fault.empty())
            return fault;
    }
    return {};
}

} // namespace state
