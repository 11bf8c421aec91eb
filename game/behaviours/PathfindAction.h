// Turns a unit's Move or Charge order into a hex route: searches what the side sees, then the true
// situation, decides where the unit really stops, and hands the route to the path-move or
// path-fly node that follows it in the tree.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "behaviours/NodeServices.h"
#include "behaviours/RouteSearch.h"

namespace behaviours {

struct PathMoveActionData;

class PathfindAction final : public BehaviourNode {
public:
    PathfindAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::Pathfind; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    // The stopping node when the displayed route's end cannot be reached in truth.
    const RouteNode* checkRoute(BehaviourContext& context, uint32_t entity, const std::vector<int32_t>& displayed,
        const std::map<int32_t, RouteNode>& actual, bool charging, PathMoveActionData& data) const;
    // The unit leaves whatever carried or held it (a carrier that loses its leader or artillery
    // morphs), or drops links to it that its parent link does not answer.
    void leaveCarrier(BehaviourContext& context, uint32_t entity, float dt) const;

    NodeServices m_services;
};

} // namespace behaviours
