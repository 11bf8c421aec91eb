// Flying an air unit along its route: take-off to its flight altitude, a cruise along a track that
// holds that altitude over the terrain, and a slow-down at the end where it lands or hovers. Like
// the ground move it only posts facing, steering and climb requests; the move system flies it.
#pragma once

#include "base/Vec2.h"
#include "behaviours/BehaviourNode.h"
#include "behaviours/NodeServices.h"
#include "behaviours/PathTrack.h"
#include "components/NodeData.h"

#include <limits>
#include <memory>
#include <vector>

namespace behaviours {

struct PathFlyActionData final : NodeData {
    // Phases of a flight.
    static constexpr int32_t kTakeOff = 0;
    static constexpr int32_t kCruise = 1;
    static constexpr int32_t kLanding = 2;
    static constexpr int32_t kHolding = 3;

    float closestDistance = std::numeric_limits<float>::max();
    bool arrived = false;
    int32_t currentHex = -1;
    std::unique_ptr<std::vector<int32_t>> route; // start hex first
    bool overAllowance = false;
    std::unique_ptr<PathTrack> track;
    int32_t nodeId = -1;
    int32_t phase = kTakeOff;
    bool landAtEnd = false;
    float progress = 0.0f; // distance along the track reached
    float speedFactor = 1.0f;

    bool hasRoute() const { return route && !route->empty(); }
};

// Starts a fresh flight in the entity's path-fly data: a straight track from `from` to `to`, flown
// four times faster than a cruise while far from its end, landing there when `landAtEnd`.
void startFlight(components::BehaviourTreeComponent& tree, ax::Vec2 from, ax::Vec2 to, bool landAtEnd);

class PathFlyAction final : public BehaviourNode {
public:
    PathFlyAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::PathFly; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

    // Whether the entity's path-fly data holds a route or a track still to fly.
    static bool isFlying(const components::BehaviourTreeComponent* tree);

private:
    NodeServices m_services;
};

} // namespace behaviours
