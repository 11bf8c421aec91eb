// Order filters that steer a unit towards a place: its destination area, a drop zone for the
// troops an air transport carries, a scoring control point underfoot, enemy-held control points
// once no enemy army is left, and a unit for a leader to join. The path-based ones score moves by
// the movement cost that would remain from the destination along a route to the goal.
#pragma once

#include "ai/OrderFilterNode.h"
#include "logic/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

namespace ai {

class ConnectivityRegions;
class EnemyDistanceCache;
class PathFinder;
class SharedAICache;

// Inside its destination area a unit stays inside; outside it moves along routes into it.
class MoveToArea final : public OrderFilterNode {
public:
    MoveToArea(state::EntityManager& entities, logic::PositionInfo& positions, SharedAICache& sharedCache,
               PathFinder& pathFinder, logic::EntityInfo& entityInfo, logic::MoveInfo& moves,
               const staticmodel::Mod& mod)
        : m_entities(entities)
        , m_positions(positions)
        , m_sharedCache(sharedCache)
        , m_pathFinder(pathFinder)
        , m_entityInfo(entityInfo)
        , m_moves(moves)
        , m_mod(mod)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "move to area"; }

private:
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    SharedAICache& m_sharedCache;
    PathFinder& m_pathFinder;
    logic::EntityInfo& m_entityInfo;
    logic::MoveInfo& m_moves;
    const staticmodel::Mod& m_mod;
};

// An air transport with a passenger flies towards the enemy and, within one move of it, keeps to
// hexes where the passenger could be set down.
class ApproachDropZone final : public OrderFilterNode {
public:
    ApproachDropZone(state::EntityManager& entities, logic::EntityInfo& entityInfo, EnemyDistanceCache& enemyDistances)
        : m_entities(entities), m_entityInfo(entityInfo), m_enemyDistances(enemyDistances)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "approach drop zone"; }

private:
    state::EntityManager& m_entities;
    logic::EntityInfo& m_entityInfo;
    EnemyDistanceCache& m_enemyDistances;
};

// A ground unit marks moves onto a hex holding a scoring control point.
class OccupyControlPoint final : public OrderFilterNode {
public:
    OccupyControlPoint(state::EntityManager& entities, logic::PositionInfo& positions)
        : m_entities(entities), m_positions(positions)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "occupy control point"; }

private:
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
};

// Moves along routes towards the reachable control points another side holds.
class ApproachControlPoint final : public OrderFilterNode {
public:
    ApproachControlPoint(state::EntityManager& entities, logic::PositionInfo& positions,
                         const ConnectivityRegions& regions, PathFinder& pathFinder)
        : m_entities(entities), m_positions(positions), m_regions(regions), m_pathFinder(pathFinder)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "approach control point"; }

private:
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    const ConnectivityRegions& m_regions;
    PathFinder& m_pathFinder;
};

// A leader joins the unit it stands by, or moves along routes towards the nearest friends.
class JoinFriendlyUnit final : public OrderFilterNode {
public:
    JoinFriendlyUnit(state::EntityManager& entities, logic::EntityInfo& entityInfo, PathFinder& pathFinder)
        : m_entities(entities), m_entityInfo(entityInfo), m_pathFinder(pathFinder)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "join friendly unit"; }

private:
    state::EntityManager& m_entities;
    logic::EntityInfo& m_entityInfo;
    PathFinder& m_pathFinder;
};

// Some entity in the unit's hex has both a ControlPoint and a VictoryPoints component.
bool isOnControlPoint(uint32_t unit, logic::PositionInfo& positions);

} // namespace ai
