// Each check walks the holders of one component type in ascending identifier order, so the
// reason given for a state with several faults is always the same one. The link checks colour
// the entities they walk (unvisited, on the current path, done), so each is walked once and a
// loop of any length is found where the walk meets an entity already on its path.
#include "state/PlayabilityCheck.h"

#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/ParentLinkComponent.h"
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
        {&childLinkFault, &parentLinkFault}) {
        std::string fault = check(entities);
        if (!fault.empty())
            return fault;
    }
    return {};
}

} // namespace state
