// Brings reinforcements onto the map: entities waiting off the map with a Deployment component
// naming their arrival turn and arrival points. When their turn has come and their side is
// phasing, each is put on one of its points, chosen with the game die; when every point is
// blocked it searches outward from the points for a hex it may enter, unless its own side blocks
// every point, in which case it keeps waiting. It also shows the marker of every arrival area
// where a reinforcement is due on the next turn. The step update does nothing.
#pragma once

#include "base/Vec2.h"
#include "gamerules/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/System.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace systems {

class DeploymentSystem final : public System {
public:
    // Subscribes StartGame, StartTurn and MoveCompleted.
    DeploymentSystem(scripting::EventManager& events, state::EntityManager& entities, logic::PositionInfo& positions,
        gamerules::Die& die);
    ~DeploymentSystem() override;
    DeploymentSystem(const DeploymentSystem&) = delete;
    DeploymentSystem& operator=(const DeploymentSystem&) = delete;

    void scenarioLoaded(const staticmodel::World& world) override { m_world = &world; }
    void scenarioClosed() override { m_world = nullptr; }

    // Places the phasing side's due reinforcements: at turn start up to one per arrival point of a
    // name, after a completed move one per name. Markers are refreshed at turn start only.
    void deployArrivals(bool afterMove);
    // Shows the markers of the arrival areas where a reinforcement is due next game turn.
    void updateArrivalMarkers(const std::set<int32_t>& usedMarkers);

private:
    struct Point {
        ax::Vec2 position;
        ax::Vec2 facing;
    };

    std::vector<Point> arrivalPoints(const std::string& name) const;
    bool isWaiting(uint32_t entity) const;
    bool deployEntity(uint32_t entity, uint32_t side, std::vector<Point> points, const std::string& name);
    // Whether the entity may enter the hex (a movement rule's cost other than 0 or 3).
    bool mayEnter(uint32_t entity, uint32_t side, int32_t hex) const;
    bool place(uint32_t entity, int32_t hex, ax::Vec2 facing);

    scripting::EventManager& m_events;
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    gamerules::Die& m_die;
    const staticmodel::World* m_world = nullptr;
};

} // namespace systems
