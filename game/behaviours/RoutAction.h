// A unit that lost a melee badly, a leader that survived the unit it led, or a unit about to be run
// over by a charge flees: the rules' rout search finds where to, and the route goes to the
// path-move node after this one. A unit that must rout and finds nowhere to go is destroyed.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "components/NodeData.h"
#include "behaviours/NodeServices.h"

#include <set>

namespace behaviours {

struct RoutActionData final : NodeData {
    int32_t countdown = -1;
};

class RoutAction final : public BehaviourNode {
public:
    RoutAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::Rout; }
    void addEventTypes(EventTypeSet& types) const override;
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    bool restsIdle(const components::BehaviourTreeComponent& tree) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;

    // Flees from `threat`: never through `avoid`, not stopping in `keepAway` nor next to `hint`
    // (a hex, or -1). True when a route was handed to the path-move data.
    bool rout(BehaviourContext& context, components::BehaviourTreeComponent& tree, uint32_t router, uint32_t threat,
        std::set<int32_t> avoid, std::set<int32_t> keepAway, int32_t hint, bool compulsory) const;

private:
    void evadeCharge(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const;
    void afterCloseCombat(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const;

    NodeServices m_services;
};

} // namespace behaviours
