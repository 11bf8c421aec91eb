#include "core/session/ComputerPlayers.h"

#include "ai/AIPlayer.h"
#include "ai/SharedAICache.h"
#include "components/TurnCounterComponent.h"
#include "orders/AIAccelerator.h"
#include "orders/OrderDispatcher.h"
#include "orders/OrderServices.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"

#include <algorithm>

namespace core {

void ThinkingTimes::add(uint32_t side, int32_t gameTurn, double ms)
{
    m_totals[side][gameTurn] += ms;
}

std::map<uint32_t, ThinkingTimes::Figures> ThinkingTimes::figures() const
{
    std::map<uint32_t, Figures> out;
    for (const auto& [side, turns] : m_totals) {
        Figures& figures = out[side];
        double sum = 0.0;
        for (const auto& [turn, ms] : turns) {
            sum += ms;
            figures.worstMs = std::max(figures.worstMs, ms);
        }
        figures.sideTurns = static_cast<uint32_t>(turns.size());
        figures.meanMs = turns.empty() ? 0.0 : sum / static_cast<double>(turns.size());
    }
    return out;
}

std::unique_ptr<PlayerOrders> PlayerFactoryRelay::createPlayerOrders(uint32_t player, const staticmodel::World& world)
{
    return m_target ? m_target->createPlayerOrders(player, world) : std::make_unique<PlayerOrders>();
}

std::unique_ptr<ComputerPlayer> PlayerFactoryRelay::createComputerPlayer(uint32_t player,
    const staticmodel::World& world, PlayerOrders& orders)
{
    return m_target ? m_target->createComputerPlayer(player, world, orders) : nullptr;
}

void PlayerFactoryRelay::scenarioLoaded(const staticmodel::World& world)
{
    if (m_target)
        m_target->scenarioLoaded(world);
}

void PlayerFactoryRelay::scenarioClosed()
{
    if (m_target)
        m_target->scenarioClosed();
}

class ComputerPlayers::SideOrders final : public PlayerOrders {
public:
    SideOrders(uint32_t side, const orders::OrderServices& services, orders::OrderDispatcher& dispatcher)
        : possible(side, services, dispatcher)
    {
    }
    orders::PossibleOrders possible;
};

// One side's computer player with its own watch on the time it thinks.
class ComputerPlayers::SidePlayer final : public ComputerPlayer, private ai::ThinkingTimeMonitor {
public:
    SidePlayer(const ComputerPlayerServices& services, const staticmodel::World& world, orders::PossibleOrders& orders,
        ThinkingTimes& times)
        : m_entities(services.entities)
        , m_side(orders.side())
        , m_times(times)
        , m_player(services.entities, services.events, services.mod, world, services.combatFactory, services.combat,
              services.entityInfo, services.positions, services.moves, orders, services.timer, services.sharedCache,
              services.blueprints, services.pathFinder, *this, services.random, services.clock)
    {
    }
    void scenarioLoaded() override { m_player.scenarioLoaded(); }

private:
    void thinkingStarted() override { m_started = std::chrono::steady_clock::now(); }
    void setAIThinkingTime(int64_t) override
    {
        const auto* counter = m_entities.getComponent<components::TurnCounterComponent>(
            m_entities.firstHolder(components::ComponentType::TurnCounter));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
        m_times.add(m_side, counter ? counter->gameTurn : 0, ms);
    }

    state::EntityManager& m_entities;
    uint32_t m_side;
    ThinkingTimes& m_times;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    ai::AIPlayer m_player;
};

ComputerPlayers::ComputerPlayers(const ComputerPlayerServices& services)
    : m_services(services)
{
}

ComputerPlayers::~ComputerPlayers() = default;

std::unique_ptr<PlayerOrders> ComputerPlayers::createPlayerOrders(uint32_t player, const staticmodel::World& world)
{
    const orders::OrderServices services{m_services.entities, m_services.mod, world, m_services.combat,
        m_services.entityInfo, m_services.positions, m_services.moves, m_services.vision, m_services.behaviours,
        m_services.replay, m_services.blueprints, &m_services.combatFactory, &m_services.combatContext,
        m_services.offMap};
    return std::make_unique<SideOrders>(player, services, m_services.dispatcher);
}

std::unique_ptr<ComputerPlayer> ComputerPlayers::createComputerPlayer(uint32_t, const staticmodel::World& world,
    PlayerOrders& orders)
{
    return std::make_unique<SidePlayer>(m_services, world, static_cast<SideOrders&>(orders).possible, m_thinking);
}

void ComputerPlayers::scenarioLoaded(const staticmodel::World& world)
{
    m_services.dispatcher.scenarioLoaded(world);
    m_services.accelerator.setWorld(&world);
    m_services.sharedCache.setWorld(world);
}

void ComputerPlayers::scenarioClosed()
{
    m_services.dispatcher.scenarioClosed();
    m_services.accelerator.setWorld(nullptr);
    m_services.sharedCache.clear();
}

} // namespace core
