// Order filters that keep a unit out of harm or in place: minefields, avoided areas, staying in a
// transport or unloading from it, holding or entering cover, observing from the air, staying put.
// All of them only mark candidates (score -1) or leave them at 0, except StayInSamePlace, which
// also prefers the shorter moves.
#pragma once

#include "ai/OrderFilterNode.h"
#include "logic/Forward.h"
#include "state/Forward.h"

namespace ai {

class EnemyDistanceCache;
class PathFinder;
class SharedAICache;

// Marks everything except moves into another hex that holds a minefield.
class AvoidEnteringMinefields final : public OrderFilterNode {
public:
    AvoidEnteringMinefields(state::EntityManager& entities, logic::PositionInfo& positions)
        : m_entities(entities), m_positions(positions)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "avoid entering minefields"; }

private:
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
};

// Outside the unit's avoid area, marks everything except moves into it.
class AvoidArea final : public OrderFilterNode {
public:
    AvoidArea(state::EntityManager& entities, logic::PositionInfo& positions, SharedAICache& sharedCache,
              PathFinder& pathFinder)
        : m_entities(entities), m_positions(positions)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "avoid area"; }

private:
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
};

// A carried unit stays aboard, or gets out (but not into another transporter) when enemies come
// within its and its carrier's reach.
class StayInTransport final : public OrderFilterNode {
public:
    StayInTransport(state::EntityManager& entities, logic::PositionInfo& positions, logic::CombatInfo& combat,
                    EnemyDistanceCache& enemyDistances)
        : m_entities(entities), m_positions(positions), m_combat(combat), m_enemyDistances(enemyDistances)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "stay in transport"; }

private:
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    logic::CombatInfo& m_combat;
    EnemyDistanceCache& m_enemyDistances;
};

// Marks unload orders; an air transport unloads only within one move of an enemy.
class Unload final : public OrderFilterNode {
public:
    Unload(state::EntityManager& entities, EnemyDistanceCache& enemyDistances, logic::PositionInfo& positions)
        : m_entities(entities), m_enemyDistances(enemyDistances), m_positions(positions)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "unload"; }

private:
    state::EntityManager& m_entities;
    EnemyDistanceCache& m_enemyDistances;
    logic::PositionInfo& m_positions;
};

// A unit in cover (or behind a wall) keeps to moves giving at least as much cover.
class HoldDefensivePosition final : public OrderFilterNode {
public:
    HoldDefensivePosition(logic::PositionInfo& positions, state::EntityManager& entities)
        : m_positions(positions), m_entities(entities)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "hold defensive position"; }

private:
    logic::PositionInfo& m_positions;
    state::EntityManager& m_entities;
};

// A tank marks moves into hexes that give it cover.
class EnterDefensivePosition final : public OrderFilterNode {
public:
    EnterDefensivePosition(state::EntityManager& entities, logic::PositionInfo& positions)
        : m_entities(entities), m_positions(positions)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "enter defensive position"; }

private:
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
};

// An air unit marks moves to hexes within its vision range of an enemy.
class ObserveEnemies final : public OrderFilterNode {
public:
    ObserveEnemies(state::EntityManager& entities, logic::PositionInfo& positions, EnemyDistanceCache& enemyDistances)
        : m_entities(entities), m_positions(positions), m_enemyDistances(enemyDistances)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "observe enemies"; }

private:
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    EnemyDistanceCache& m_enemyDistances;
};

// Marks the stay candidate; other moves score 100000 - their length.
class StayInSamePlace final : public OrderFilterNode {
public:
    explicit StayInSamePlace(state::EntityManager& entities) : m_entities(entities) {}
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "stay in same place"; }

private:
    state::EntityManager& m_entities;
};

// A unit with TankDefence or NapoleonicDefence in a hex with cover for it, or behind a wall side.
bool isInDefensivePosition(uint32_t unit, logic::PositionInfo& positions, state::EntityManager& entities,
                           const staticmodel::World& world);

} // namespace ai
