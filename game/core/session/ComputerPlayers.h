// The player manager's factory: one possible-orders list per side and a computer player for each
// side the computer plays, made from the composition's long-lived services when a scenario is
// loaded. Also keeps how long each computer player thought per side-turn, for the battle's figures.
#pragma once

#include "ai/ThinkingTimeMonitor.h"
#include "components/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "core/session/PlayerManager.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

namespace ai {
class AIRandom;
class GameStepClock;
class PathFinder;
class SharedAICache;
} // namespace ai
namespace combat {
struct CombatContext;
class CombatFactory;
} // namespace combat
namespace orders {
class AIAccelerator;
class OffMapEntities;
class OrderDispatcher;
} // namespace orders

namespace core {

// Thinking time per side and side-turn, measured on the steady clock. Only the figures read it:
// no decision of the computer player depends on it.
class ThinkingTimes {
public:
    struct Figures {
        double meanMs = 0.0;
        double worstMs = 0.0;
        uint32_t sideTurns = 0;
    };

    // `side` thought `ms` during game turn `gameTurn`.
    void add(uint32_t side, int32_t gameTurn, double ms);
    // Per side: the mean and the worst total of one side-turn.
    std::map<uint32_t, Figures> figures() const;

private:
    // side -> game turn -> milliseconds
    std::map<uint32_t, std::map<int32_t, double>> m_totals;
};

struct ComputerPlayerServices {
    state::EntityManager& entities;
    scripting::EventManager& events;
    const staticmodel::Mod& mod;
    combat::CombatFactory& combatFactory;
    // What the close-combat rules read when the lists predict a melee or a charge.
    const combat::CombatContext& combatContext;
    logic::CombatInfo& combat;
    logic::EntityInfo& entityInfo;
    logic::PositionInfo& positions;
    logic::MoveInfo& moves;
    logic::VisionInfo& vision;
    const logic::BehaviourQueries& behaviours;
    const state::TurnRecords& records;
    components::BlueprintManager& blueprints;
    scripting::Timer& timer;
    orders::OrderDispatcher& dispatcher;
    orders::AIAccelerator& accelerator;
    const orders::OffMapEntities* offMap = nullptr;
    ai::SharedAICache& sharedCache;
    ai::PathFinder& pathFinder;
    ai::AIRandom& random;
    // The computer players' clock, which saved games keep.
    ai::GameStepClock& clock;
};

// Hands the player manager's requests on to a factory set later: the composition builds the player
// manager before what the computer players need. Without a target a side has no list and no
// computer player.
class PlayerFactoryRelay final : public PlayerFactory {
public:
    void setTarget(PlayerFactory* target) { m_target = target; }
    std::unique_ptr<orders::PossibleOrders> createPlayerOrders(uint32_t player, const staticmodel::World& world) override;
    std::unique_ptr<ComputerPlayer> createComputerPlayer(uint32_t player, const staticmodel::World& world,
        orders::PossibleOrders& orders) override;
    void scenarioLoaded(const staticmodel::World& world) override;
    void scenarioClosed() override;
    void writeSharedMemory(vdl::utils::JsonWriter& writer) const override;
    void restoreSharedMemory(const rapidjson::Value& memory) override;
    std::string memoryFault(const rapidjson::Value& computerPlayers) const override;

private:
    PlayerFactory* m_target = nullptr;
};

class ComputerPlayers final : public PlayerFactory {
public:
    explicit ComputerPlayers(const ComputerPlayerServices& services);
    ~ComputerPlayers() override;
    ComputerPlayers(const ComputerPlayers&) = delete;
    ComputerPlayers& operator=(const ComputerPlayers&) = delete;

    std::unique_ptr<orders::PossibleOrders> createPlayerOrders(uint32_t player, const staticmodel::World& world) override;
    std::unique_ptr<ComputerPlayer> createComputerPlayer(uint32_t player, const staticmodel::World& world,
        orders::PossibleOrders& orders) override;
    void scenarioLoaded(const staticmodel::World& world) override;
    void scenarioClosed() override;
    // The seeded random source's position ("random"; nothing while unseeded) and the clock's
    // reading ("clockSteps").
    void writeSharedMemory(vdl::utils::JsonWriter& writer) const override;
    void restoreSharedMemory(const rapidjson::Value& memory) override;
    // A side's memory holding a time, turn or count beyond what a player writes.
    std::string memoryFault(const rapidjson::Value& computerPlayers) const override;

    const ThinkingTimes& thinkingTimes() const { return m_thinking; }

private:
    class SidePlayer;

    ComputerPlayerServices m_services;
    ThinkingTimes m_thinking;
};

} // namespace core
