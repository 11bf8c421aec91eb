// What scripts read of the running game: the turn counter, which entities exist and the trigger
// variables kept by the game's ScriptUI component. Declared here so scripting stays below the
// entity store; state::EntityManager implements it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace scripting {

// Trigger variables: trigger name to variable name to text (held by the game's ScriptUI component).
using TriggerVariables = std::unordered_map<std::string, std::unordered_map<std::string, std::string>>;

class ScriptWorld {
public:
    // Whether the game has a turn counter; triggers run only while it has one.
    virtual bool hasTurnCounter() const = 0;
    // The turn counter's game turn and phasing side; 0 without a turn counter.
    virtual int32_t gameTurn() const = 0;
    virtual uint32_t phasingSide() const = 0;
    // Whether the turn counter has reached its "Over" stage.
    virtual bool isGameOver() const = 0;
    // Whether the entity exists.
    virtual bool entityExists(uint32_t id) const = 0;
    // The ScriptUI holder's trigger variables; null when no entity holds a ScriptUI.
    virtual const TriggerVariables* triggerVariables() const = 0;

protected:
    ~ScriptWorld() = default;
};

} // namespace scripting
