// The script commands through which trigger scripts, UI scripts and the console change the game
// state: ending the game, spawning and removing units, sides, control, quality, action points,
// scores, the AI's stance and areas, the camera and turn-level switches.
#pragma once

#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <string>

namespace state {
class Spawner;
} // namespace state
namespace replay {
class GameLog;
}
namespace armies {
class Deployer;
}
namespace systems {
class BehaviourTreeSystem;
class ControlPointSystem;
}

namespace scripting {

class CommandManager;
class EventManager;

class StateCommands {
public:
    StateCommands(state::EntityManager& entities, state::SpawnableManager& spawnables, state::Spawner& spawner,
        CommandManager& commands, EventManager& events, replay::GameLog& log);
    ~StateCommands();
    StateCommands(const StateCommands&) = delete;
    StateCommands& operator=(const StateCommands&) = delete;

    // The systems built after the commands: "morph" morphs through the behaviour-tree system and
    // "setControl" lets the control-point system redraw the point. Until they are attached the two
    // commands change nothing beyond their own checks. The camera, the in-game interface and the
    // deployer do not exist in this build: "moveCamera", "moveCameraToUnit" and "promptEndTurn" do
    // nothing, and "addReserves" says that it brings no reserves in.
    void setBehaviourTreeSystem(systems::BehaviourTreeSystem& trees) { m_trees = &trees; }
    void setControlPointSystem(systems::ControlPointSystem& controlPoints) { m_controlPoints = &controlPoints; }
    // The army deployer that "addReserves" brings reserves on with.
    void setDeployer(armies::Deployer& deployer) { m_deployer = &deployer; }
    void scenarioLoaded(const staticmodel::World& world);
    void scenarioClosed();

    // The commands, callable directly.
    void victory(uint32_t side);
    void draw();
    void gameOver();
    void setSide(uint32_t entity, uint32_t side);
    void removeEntity(uint32_t entity);
    void spawn(int32_t id, const std::string& spawnable, uint32_t type, const std::string& area, bool atEntity,
        uint32_t entity);

private:
    void registerCommands();
    void registerBattleCommands();
    void registerEntityCommands();
    void registerSideCommands();
    void registerAiCommands();
    void endGame(uint32_t winner);
    // Whether `command` may take `entity` away or change what it is: the turn counter, a side and
    // a side's action points are what every turn needs, and without them nobody could finish the
    // battle. A refusal is a warning naming the caller and the command.
    bool mayRemoveOrMorph(uint32_t entity, const char* command) const;

    state::EntityManager& m_entities;
    state::SpawnableManager& m_spawnables;
    state::Spawner& m_spawner;
    CommandManager& m_commands;
    EventManager& m_events;
    replay::GameLog& m_log;
    systems::BehaviourTreeSystem* m_trees = nullptr;
    systems::ControlPointSystem* m_controlPoints = nullptr;
    armies::Deployer* m_deployer = nullptr;
    const staticmodel::World* m_world = nullptr;
    bool m_variablesFullSaid = false; // the trigger variables reached their bound in this scenario
};

} // namespace scripting
