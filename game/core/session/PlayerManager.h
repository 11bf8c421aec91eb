// Who plays each side of the loaded scenario: one possible-orders list per player, the computer
// players the scenario names, the computer players a tester added, the user names of a network
// game. Answers the roster's questions from the loaded scenario (the local player above all).
//
// The possible-orders lists and the computer players are made by a factory that the composition
// supplies, so this class depends only on their roles.
#pragma once

#include "core/PlayerRoster.h"
#include "core/session/KeptValueReader.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "state/StateWriter.h"
#include "staticmodel/Forward.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orders {
class PossibleOrders;
}
namespace vdl::utils {
class JsonWriter;
}

namespace core {

// A computer player (ai::AIPlayer behind it).
class ComputerPlayer {
public:
    virtual ~ComputerPlayer() = default;
    // The scenario is loaded: schedule the first order when the side is phasing.
    virtual void scenarioLoaded() = 0;
    // What the player remembers between its orders, for a saved game (one JSON object), and
    // taking it back after that game was loaded.
    virtual void writeMemory(vdl::utils::JsonWriter& writer) const;
    virtual void restoreMemory(const rapidjson::Value& memory);
};

class PlayerFactory {
public:
    virtual ~PlayerFactory() = default;
    // The list of the orders `player` may give; null when the factory has none to give.
    virtual std::unique_ptr<orders::PossibleOrders> createPlayerOrders(uint32_t player, const staticmodel::World& world) = 0;
    // The computer player of `player`, giving its orders from `orders`.
    virtual std::unique_ptr<ComputerPlayer> createComputerPlayer(uint32_t player, const staticmodel::World& world,
        orders::PossibleOrders& orders) = 0;
    // The scenario loaded or closed: the order dispatcher and the shared AI cache hear of it.
    virtual void scenarioLoaded(const staticmodel::World&) {}
    virtual void scenarioClosed() {}
    // What all computer players share (their random source), for a saved game: members of one
    // JSON object, and taking them back.
    virtual void writeSharedMemory(vdl::utils::JsonWriter&) const {}
    virtual void restoreSharedMemory(const rapidjson::Value&) {}
    // Why the saved "computerPlayers" value could not be taken back (a number no player could
    // have written, naming the side and the field); empty when it can.
    virtual std::string memoryFault(const rapidjson::Value&) const { return {}; }
};

// A saved game keeps the computer players' memory under "computerPlayers" (a member the state
// reader skips), so that a loaded battle goes on with the orders and steps of the uninterrupted
// one; a saved game without it starts the computer players afresh.
class PlayerManager final : public PlayerRoster, public state::StateAppendix {
public:
    PlayerManager(state::EntityManager& entities, scripting::CommandManager& commands, PlayerFactory& factory);
    ~PlayerManager() override;
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    void scenarioLoaded(const staticmodel::World& world, const std::map<uint32_t, int32_t>& aiSides,
        const std::map<uint32_t, std::string>& netSides, const std::string& netInstanceId);
    void scenarioClosed();

    uint32_t getLocalPlayer() const override;
    orders::PossibleOrders* getLocalPossibleOrders() const;
    orders::PossibleOrders* possibleOrdersOf(uint32_t player) const;
    // A scenario's computer player (test computer players do not count).
    bool isAI(uint32_t player) const override { return m_aiPlayers.count(player) != 0; }

    // Hands every side of this device to the computer (difficulty 0 Casual, 1 Standard, 2 Hard),
    // or takes the test computer players away again.
    void toggleAITest(int32_t difficulty);
    bool isAITestOn() const { return m_aiTest; }
    // A computer player of either kind plays the side.
    bool isComputerPlayed(uint32_t player) const override
    {
        return isAI(player) || m_testAIPlayers.count(player) != 0;
    }
    // The level (0 Casual, 1 Standard, 2 Hard) of every side, the scenario's computer sides
    // included, set now and at every later load: one level for all sides, or one per side in
    // the entity store's side order (sides beyond the list keep theirs). Empty: the scenario's.
    void setSideLevels(std::vector<int32_t> levels);
    size_t computerPlayerCount() const { return m_aiPlayers.size() + m_testAIPlayers.size(); }

    // The saved game's member the computer players' memory is kept under.
    static constexpr const char* kSavedMember = "computerPlayers";
    // What of it a load reads: a side's lists name at most every unit of a battle,
    // a memory object has a dozen members, and a ranged-attack draw's pair lies five levels down.
    // Past this, the member is left out rather than built whole.
    static constexpr KeptShape kSavedMemoryShape{20'000, 64, 6, 200'000};

    // Writes "computerPlayers": the shared memory and one object per computer-played side.
    void writeMembers(vdl::utils::JsonWriter& writer) const override;
    // After a load: each computer player takes back its side's memory from the "computerPlayers"
    // value; a side the value does not name (or a value that is no object) starts afresh.
    void restoreComputerPlayers(const rapidjson::Value& computerPlayers);
    // Why `computerPlayers` could not be taken back; empty when it can (the reader refuses the game).
    std::string memoryFault(const rapidjson::Value& computerPlayers) const { return m_factory.memoryFault(computerPlayers); }

private:
    void applyAITest();
    void applySideLevels();

    state::EntityManager& m_entities;
    scripting::CommandManager& m_commands;
    PlayerFactory& m_factory;
    const staticmodel::World* m_world = nullptr;
    std::map<uint32_t, std::unique_ptr<orders::PossibleOrders>> m_possibleOrders;
    std::map<uint32_t, std::unique_ptr<ComputerPlayer>> m_aiPlayers;
    std::map<uint32_t, std::unique_ptr<ComputerPlayer>> m_testAIPlayers;
    bool m_aiTest = false;
    int32_t m_aiTestDifficulty = 2;
    std::vector<int32_t> m_sideLevels;
};

} // namespace core
