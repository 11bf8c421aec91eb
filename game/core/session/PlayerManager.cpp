/*
 * Sets up, saves and takes down the players of a scenario. scenarioLoaded makes the
 * possible-orders lists first, since each computer player is given a reference to its side's list,
 * and scenarioClosed destroys them the other way round. The AI test switch and the side levels
 * outlive a scenario and are applied again at the next load. restoreComputerPlayers visits the
 * computer players that exist, so it belongs after scenarioLoaded.
 */
#include "core/session/PlayerManager.h"

#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "utils/JsonWriter.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

#include <string>

namespace core {

PlayerManager::PlayerManager(state::EntityManager& entities, scripting::CommandManager& commands, PlayerFactory& factory)
    : m_entities(entities)
    , m_commands(commands)
    , m_factory(factory)
{
    // A tester's switches: a scenario's script that turned the computer players off would leave a
    // battle nobody plays.
    m_commands.registerCommand("toggleAITest", [this] { toggleAITest(2); }, "", this, scripting::CommandUse::TestOnly);
    // Both commands flip the same switch: after toggleAITest this one turns the test off instead
    // of changing its level to 0.
    m_commands.registerCommand("toggleAITestCasual", [this] { toggleAITest(0); }, "", this, scripting::CommandUse::TestOnly);
}

PlayerManager::~PlayerManager()
{
    // The registered commands capture this object, so they must not outlive it.
    m_commands.unregisterOwner(this);
}

void PlayerManager::scenarioLoaded(const staticmodel::World& world, const std::map<uint32_t, int32_t>& aiSides,
    const std::map<uint32_t, std::string>& netSides, const std::string& netInstanceId)
{
    m_world = &world;
    m_factory.scenarioLoaded(world);
    setPlayers(aiSides, netSides, netInstanceId);
    for (const uint32_t side : m_entities.holdersInIdOrder(components::ComponentType::Side)) {
        // The entry is made even when the factory returns null: the side then counts as a player
        // for getLocalPlayer, but possibleOrdersOf gives null for it.
        auto& orders = m_possibleOrders[side];
        if (!orders)
            orders = m_factory.createPlayerOrders(side, world);
    }
    for (const auto& [player, difficulty] : aiSides) {
        const auto orders = m_possibleOrders.find(player);
        if (orders == m_possibleOrders.end() || !orders->second) {
            logger_log(LOGGER_WARNING, "Have AI difficulty for player %u, but no such player", player);
            continue;
        }
        m_aiPlayers[player] = m_factory.createComputerPlayer(player, world, *orders->second);
    }
    // Started in a second loop, so that every computer player of the scenario exists before the
    // first one may schedule an order.
    for (auto& [player, computer] : m_aiPlayers) {
        if (computer)
            computer->scenarioLoaded();
    }
    if (m_aiTest)
        applyAITest();
    // Comes after applyAITest so that levels given to setSideLevels replace the test's difficulty
    // at a load.
    applySideLevels();
}

// writeMembers has just written the side's key, so an override must write exactly one value, as
// this empty object does.
void ComputerPlayer::writeMemory(vdl::utils::JsonWriter& writer) const
{
    writer.startObject();
    writer.endObject();
}

void ComputerPlayer::restoreMemory(const rapidjson::Value&) {}

// With side 2 played by the computer the result is "computerPlayers": {shared members, "sides":
// {"2": {...}}}. The shared memory goes straight into the outer object, so it must not use the
// name "sides" itself.
void PlayerManager::writeMembers(vdl::utils::JsonWriter& writer) const
{
    writer.key(kSavedMember);
    writer.startObject();
    m_factory.writeSharedMemory(writer);
    writer.key("sides");
    writer.startObject();
    for (const auto* players : {&m_aiPlayers, &m_testAIPlayers}) {
        for (const auto& [side, computer] : *players) {
            if (!computer)
                continue;
            writer.key(std::to_string(side));
            computer->writeMemory(writer);
        }
    }
    writer.endObject();
    writer.endObject();
}

void PlayerManager::restoreComputerPlayers(const rapidjson::Value& computerPlayers)
{
    // A side whose memory the save lacks starts afresh at the saved moment: the memory of the
    // battle before the load could leave the phasing side waiting for good.
    static const rapidjson::Value kFresh(rapidjson::kObjectType);
    const rapidjson::Value* sides = nullptr;
    // A value that is no object leaves the shared memory untouched, yet each computer player below
    // is still reset with the empty object.
    if (computerPlayers.IsObject()) {
        m_factory.restoreSharedMemory(computerPlayers);
        const auto found = computerPlayers.FindMember("sides");
        if (found != computerPlayers.MemberEnd() && found->value.IsObject())
            sides = &found->value;
    }
    for (const auto* players : {&m_aiPlayers, &m_testAIPlayers}) {
        for (const auto& [side, computer] : *players) {
            if (!computer)
                continue;
            const rapidjson::Value* memory = &kFresh;
            if (sides != nullptr) {
                // Sides are keyed by their decimal text, the form writeMembers gives them.
                const auto found = sides->FindMember(std::to_string(side).c_str());
                if (found != sides->MemberEnd() && found->value.IsObject())
                    memory = &found->value;
            }
            computer->restoreMemory(*memory);
        }
    }
}

// The computer players go before the lists they hold references to, and the factory hears of the
// close once the objects it made are gone. With m_world null, toggleAITest and setSideLevels just
// store their values for the next load.
void PlayerManager::scenarioClosed()
{
    m_world = nullptr;
    m_testAIPlayers.clear();
    m_aiPlayers.clear();
    m_possibleOrders.clear();
    clear();
    m_factory.scenarioClosed();
}

// Three cases in order: against scenario computer players, a side they do not play; in a network
// game, the side of the logged-in user; otherwise the phasing side, so the answer changes with the
// turn. Test computer players have no say in it.
uint32_t PlayerManager::getLocalPlayer() const
{
    if (!m_aiPlayers.empty()) {
        // The players are kept in ascending order, so with several human sides the highest one is
        // the local player, the same on every run.
        uint32_t local = kNoPlayer;
        // Each later match overwrites the earlier one: with sides 1, 2 and 3 and the computer on
        // 2, the result is 3. If the computer has them all, kNoPlayer remains.
        for (const auto& [player, orders] : m_possibleOrders) {
            if (m_aiPlayers.count(player) == 0)
                local = player;
        }
        return local;
    }
    if (isNetworkGame()) {
        for (const auto& [player, name] : netSides()) {
            if (name == loggedInUserName())
                return player;
        }
        return kNoPlayer;
    }
    const auto* counter = state::turnCounter(m_entities);
    if (!counter || m_possibleOrders.count(counter->phasingSide) == 0)
        return kNoPlayer;
    return counter->phasingSide;
}

orders::PossibleOrders* PlayerManager::possibleOrdersOf(uint32_t player) const
{
    const auto found = m_possibleOrders.find(player);
    return found == m_possibleOrders.end() ? nullptr : found->second.get();
}

orders::PossibleOrders* PlayerManager::getLocalPossibleOrders() const
{
    return possibleOrdersOf(getLocalPlayer());
}

void PlayerManager::toggleAITest(int32_t difficulty)
{
    m_aiTest = !m_aiTest;
    m_aiTestDifficulty = difficulty;
    if (!m_world)
        return;
    if (!m_aiTest)
        m_testAIPlayers.clear();
    else
        applyAITest();
}

// Gives a test computer player to each side that is neither a remote human's nor already
// computer-played. The level is written more narrowly: outside a network game just the local side
// gets it. With two human sides on one device and side 1 phasing, both get a player, but side 2
// keeps its own level.
void PlayerManager::applyAITest()
{
    const uint32_t local = getLocalPlayer();
    for (const uint32_t side : m_entities.holdersInIdOrder(components::ComponentType::Side)) {
        if (isRemoteHuman(side))
            continue;
        if (isNetworkGame() || side == local) {
            m_entities.getComponent<components::SideComponent>(side)->aiDifficulty =
                static_cast<components::AIDifficulty>(m_aiTestDifficulty);
        }
        // A second player for the side would give orders from the same list, and its memory would
        // be saved under the same key.
        if (isAI(side) || m_testAIPlayers.count(side) != 0)
            continue;
        orders::PossibleOrders* orders = possibleOrdersOf(side);
        if (!orders)
            continue;
        m_testAIPlayers[side] = m_factory.createComputerPlayer(side, *m_world, *orders);
    }
    for (auto& [player, computer] : m_testAIPlayers) {
        if (computer)
            computer->scenarioLoaded();
    }
}

void PlayerManager::setSideLevels(std::vector<int32_t> levels)
{
    m_sideLevels = std::move(levels);
    if (m_world)
        applySideLevels();
}

void PlayerManager::applySideLevels()
{
    if (m_sideLevels.empty())
        return;
    const std::vector<uint32_t> sides = m_entities.holdersInIdOrder(components::ComponentType::Side);
    for (size_t i = 0; i < sides.size(); ++i) {
        // A single level goes to all sides, so the list's end stops the loop for longer lists
        // alone: {0, 2} with three sides sets the first two and leaves the third as it was.
        if (m_sideLevels.size() > 1 && i >= m_sideLevels.size())
            break;
        const int32_t level = m_sideLevels[m_sideLevels.size() == 1 ? 0 : i];
        m_entities.getComponent<components::SideComponent>(sides[i])->aiDifficulty =
            static_cast<components::AIDifficulty>(level);
    }
}

} // namespace core
