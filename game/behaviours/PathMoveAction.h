// Drives a land or sea unit along the route stored in its path-move data: works out each step
// where on the track it is, which way it must face and how fast it may go, posts those wishes to
// the request tables, and raises the events of moving.
#pragma once

#include "base/Vec2.h"
#include "behaviours/BehaviourNode.h"
#include "components/Forward.h"
#include "components/NodeData.h"
#include "behaviours/NodeServices.h"
#include "behaviours/PathTrack.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace components {
enum class MovedThisTurn : int32_t;
} // namespace components

namespace behaviours {

struct PathMoveActionData final : NodeData {
    float closestDistance = std::numeric_limits<float>::max();
    bool arrived = false;
    int32_t currentHex = -1;
    std::unique_ptr<std::vector<int32_t>> route; // start hex first
    bool overAllowance = false;
    std::unique_ptr<PathTrack> track;
    std::set<uint32_t> nearbyEnemies;
    // Enemies able to fire on the move, with their greatest range. Read in ascending id order.
    std::map<uint32_t, int32_t> watchers;
    int32_t nodeId = -1;
    int32_t blockingEnemy = -1;
    int32_t attackFromHex = -1;
    std::set<uint32_t> minesToClear;
    int32_t threatEntity = -1;
    ax::Vec2 trackEnd;

    bool hasRoute() const { return route && !route->empty(); }
};

class PathMoveAction final : public BehaviourNode {
public:
    PathMoveAction(uint32_t nodeId, const NodeServices& services, bool minesweeper)
        : BehaviourNode(nodeId)
        , m_services(services)
        , m_minesweeper(minesweeper)
    {
    }
    NodeType type() const override { return NodeType::PathMove; }
    void addEventTypes(EventTypeSet& types) const override;
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;

    // Whether the entity's path-move data holds a route with at least one hex.
    static bool hasPath(const components::BehaviourTreeComponent* tree);
    static const PathTrack* currentTrack(const components::BehaviourTreeComponent* tree);

private:
    // True when the entity was taken away: removed by a trigger on an event of the move, or out
    // of the game on entering an area. Its data is then gone too.
    bool changeHexes(BehaviourContext& context, uint32_t entity, PathMoveActionData& data, const staticmodel::Hex* from,
        const staticmodel::Hex* to, float dt) const;
    // Near the end of a charge whose target slipped away: the best enemy beside the last route hex
    // becomes the target.
    void retargetCharge(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        PathMoveActionData& data) const;
    NodeServices m_services;
    bool m_minesweeper;
};

// Terrain or an obstacle on the way in may force a unit out of its formation. Walls and palisades
// count on either side of the crossed edge for units on the ground (`wallsEitherSide`), only on the
// side of the hex left for a unit landing from the air.
void changeFormationOnEntry(const NodeServices& services, BehaviourContext& context, uint32_t entity,
    const staticmodel::Hex* from, const staticmodel::Hex* to, float dt, bool wallsEitherSide);

// Every minefield lying in `hex` attacks `entity`; a minesweeper notes them in `cleared`.
void triggerMinefields(BehaviourContext& context, const staticmodel::World& world, uint32_t entity,
    const staticmodel::Hex& hex, std::set<uint32_t>* cleared);

// A finished move counts for the unit and for every unit it carries (its non-permanent children).
void markMoved(state::EntityManager& entities, uint32_t entity, components::MobilityComponent& mobility,
    components::MovedThisTurn moved, bool carriedToo);

} // namespace behaviours
