// The script commands through which trigger scripts, UI scripts and the console change the game
// state: ending the game, spawning and removing units, sides, control, quality, action points,
// scores, the AI's stance and areas, the camera and turn-level switches.
#pragma once

#include <cstdint>
#include <string>

namespace state {
class EntityManager;
class SpawnableManager;
class Spawner;
}
namespace staticmodel {
class World;
}
namespace replay {
class GameLog;
}

namespace scripting {

class CommandManager;
class EventManager;

// The objects built after the state commands; each may be absent (headless runs have no UI).
class StateCommandTargets {
public:
    virtual ~StateCommandTargets() = default;
    virtual void morph(uint32_t entity, const std::string& blueprint) = 0;
    virtual void controlPointOwnerChanged(uint32_t controlPoint) = 0;
    virtual void panCamera(uint32_t side, float x, float y) = 0;
    virtual void promptEndTurn() = 0;
    virtual void addReserves(uint32_t side, uint32_t count) = 0;
};

class StateCommands {
public:
    StateCommands(state::EntityManager& entities, state::SpawnableManager& spawnables, state::Spawner& spawner,
        CommandManager& commands, EventManager& events, replay::GameLog& log);
    ~StateCommands();
    StateCommands(const StateCommands&) = delete;
    StateCommands& operator=(const StateCommands&) = delete;

    void setTargets(StateCommandTargets* targets) { m_targets = targets; }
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
    void endGame(uint32_t winner);

    state::EntityManager& m_entities;
    state::SpawnableManager& m_spawnables;
    state::Spawner& m_spawner;
    CommandManager& m_commands;
    EventManager& m_events;
    replay::GameLog& m_log;
    StateCommandTargets* m_targets = nullptr;
    const staticmodel::World* m_world = nullptr;
};

} // namespace scripting
