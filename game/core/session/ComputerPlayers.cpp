#include "core/session/ComputerPlayers.h"

#include "ai/AIClock.h"
#include "ai/AIPlayer.h"
#include "ai/AIRandom.h"
#include "ai/SharedAICache.h"
#include "components/TurnCounterComponent.h"
#include "orders/AIAccelerator.h"
#include "orders/OrderDispatcher.h"
#include "orders/OrderServices.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "utils/FieldRange.h"
#include "utils/JsonWriter.h"

#include <fmt/format.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <bit>
#include <vector>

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

std::unique_ptr<orders::PossibleOrders> PlayerFactoryRelay::createPlayerOrders(uint32_t player,
    const staticmodel::World& world)
{
    return m_target ? m_target->createPlayerOrders(player, world) : nullptr;
}

std::unique_ptr<ComputerPlayer> PlayerFactoryRelay::createComputerPlayer(uint32_t player,
    const staticmodel::World& world, orders::PossibleOrders& orders)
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

void PlayerFactoryRelay::writeSharedMemory(vdl::utils::JsonWriter& writer) const
{
    if (m_target)
        m_target->writeSharedMemory(writer);
}

void PlayerFactoryRelay::restoreSharedMemory(const rapidjson::Value& memory)
{
    if (m_target)
        m_target->restoreSharedMemory(memory);
}

std::string PlayerFactoryRelay::memoryFault(const rapidjson::Value& computerPlayers) const
{
    return m_target ? m_target->memoryFault(computerPlayers) : std::string();
}

namespace {

// The memory of one computer player as a JSON object. Draws are kept as their float bits, so a
// loaded game compares them exactly as the saved one did.
void writeAIMemory(const ai::AIPlayerMemory& memory, vdl::utils::JsonWriter& writer)
{
    const auto ids = [&writer](const char* key, const std::vector<uint32_t>& values) {
        writer.key(key);
        writer.startArray();
        for (const uint32_t value : values)
            writer.uint32(value);
        writer.endArray();
    };
    writer.startObject();
    ids("visitOrder", memory.visitOrder);
    writer.key("visitTurn");
    writer.int32(memory.visitTurn);
    writer.key("nextUnitIndex");
    writer.uint64(memory.nextUnitIndex);
    writer.key("wasPhasing");
    writer.boolean(memory.wasPhasing);
    writer.key("msSinceTurnStart");
    writer.int64(memory.msSinceTurnStart);
    writer.key("wakeUpInSteps");
    writer.int32(memory.wakeUpInSteps);
    ids("refusedUnits", memory.refusedUnits);
    writer.key("lastMorphUnit");
    writer.int32(memory.lastMorphUnit);
    writer.key("morphRepeatCount");
    writer.int32(memory.morphRepeatCount);
    writer.key("rangedAttackDraws");
    writer.startArray();
    for (const auto& [unit, draw] : memory.rangedAttackDraws) {
        writer.startArray();
        writer.uint32(unit);
        writer.uint32(std::bit_cast<uint32_t>(draw));
        writer.endArray();
    }
    writer.endArray();
    writer.endObject();
}

// The longest a computer player ever waits before its next wake-up (the pause before ending a turn).
constexpr int32_t kLongestWakeUpDelay = 32;

// A JSON number as written.
std::string numberText(const rapidjson::Value& number)
{
    if (number.IsUint64())
        return std::to_string(number.GetUint64());
    if (number.IsInt64())
        return std::to_string(number.GetInt64());
    return fmt::format("{}", number.GetDouble());
}

// Missing or mistyped members keep the defaults: a damaged memory makes a fresh player, never a
// crash. Saved games come from outside too, so nothing read can put the player to sleep for good:
// the wake-up delay stays within what the player itself schedules. A time, turn or count outside
// what a player ever writes (a turn that started before the clock could count, a count the player
// would step past int32) is refused: `fault` gets the first, naming the field.
ai::AIPlayerMemory readAIMemory(const rapidjson::Value& value, std::string* fault = nullptr)
{
    ai::AIPlayerMemory memory;
    const auto member = [&value](const char* key) -> const rapidjson::Value* {
        const auto found = value.FindMember(key);
        return found == value.MemberEnd() ? nullptr : &found->value;
    };
    const auto ids = [&member](const char* key) {
        std::vector<uint32_t> out;
        if (const rapidjson::Value* list = member(key); list && list->IsArray()) {
            for (const auto& id : list->GetArray())
                if (id.IsUint())
                    out.push_back(id.GetUint());
        }
        return out;
    };
    // A number of the field `key` within `range`; outside it, the fault, and `fallback` is kept.
    const auto within = [&member, fault](const char* key, vdl::utils::FieldRange range, auto fallback) {
        using Number = decltype(fallback);
        const rapidjson::Value* found = member(key);
        if (!found || !found->IsNumber())
            return fallback;
        if (found->IsInt64() && range.holds(static_cast<double>(found->GetInt64())))
            return static_cast<Number>(found->GetInt64());
        if (fault != nullptr && fault->empty())
            *fault = fmt::format("'{}' {} is not a whole number within {}", key, numberText(*found), range.text());
        return fallback;
    };
    const auto int32 = [&member](const char* key, int32_t fallback) {
        const rapidjson::Value* found = member(key);
        return found && found->IsInt() ? found->GetInt() : fallback;
    };
    memory.visitOrder = ids("visitOrder");
    memory.visitTurn = within("visitTurn", vdl::utils::ranges::kTurn, int32_t{-1});
    if (const rapidjson::Value* next = member("nextUnitIndex"); next && next->IsUint64())
        memory.nextUnitIndex = next->GetUint64();
    if (const rapidjson::Value* phasing = member("wasPhasing"); phasing && phasing->IsBool())
        memory.wasPhasing = phasing->GetBool();
    memory.msSinceTurnStart = within("msSinceTurnStart", vdl::utils::ranges::kElapsedMilliseconds, int64_t{0});
    memory.wakeUpInSteps = int32("wakeUpInSteps", -1);
    if (memory.wakeUpInSteps != -1)
        memory.wakeUpInSteps = std::clamp(memory.wakeUpInSteps, 1, kLongestWakeUpDelay);
    memory.refusedUnits = ids("refusedUnits");
    memory.lastMorphUnit = int32("lastMorphUnit", -1);
    memory.morphRepeatCount = within("morphRepeatCount", vdl::utils::ranges::kUnitCount, int32_t{0});
    if (const rapidjson::Value* draws = member("rangedAttackDraws"); draws && draws->IsArray()) {
        for (const auto& pair : draws->GetArray()) {
            if (pair.IsArray() && pair.Size() == 2 && pair[0].IsUint() && pair[1].IsUint())
                memory.rangedAttackDraws.emplace_back(pair[0].GetUint(), std::bit_cast<float>(pair[1].GetUint()));
        }
    }
    return memory;
}

// Why a saved clock reading cannot be taken, "" when it can.
std::string clockStepsFault(const rapidjson::Value& steps)
{
    if (steps.IsInt64() && vdl::utils::ranges::kClockSteps.holds(static_cast<double>(steps.GetInt64())))
        return {};
    return fmt::format("'clockSteps' {} is not a whole number within {}",
        steps.IsNumber() ? numberText(steps) : std::string("(not a number)"), vdl::utils::ranges::kClockSteps.text());
}

} // namespace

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
    void writeMemory(vdl::utils::JsonWriter& writer) const override { writeAIMemory(m_player.memory(), writer); }
    void restoreMemory(const rapidjson::Value& memory) override
    {
        ai::AIPlayerMemory read = readAIMemory(memory);
        // A phasing player always has a wake-up pending at a moment a game is saved; a memory
        // without one would leave the side waiting for good.
        const auto* counter = state::turnCounter(m_entities);
        if (read.wakeUpInSteps < 0 && counter && counter->phasingSide == m_side)
            read.wakeUpInSteps = 1;
        m_player.restoreMemory(read);
    }

private:
    void thinkingStarted() override { m_started = std::chrono::steady_clock::now(); }
    void setAIThinkingTime(int64_t) override
    {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
        m_times.add(m_side, m_entities.gameTurn(), ms);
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

std::unique_ptr<orders::PossibleOrders> ComputerPlayers::createPlayerOrders(uint32_t player,
    const staticmodel::World& world)
{
    const orders::OrderServices services{m_services.entities, m_services.mod, world, m_services.combat,
        m_services.entityInfo, m_services.positions, m_services.moves, m_services.vision, m_services.behaviours,
        m_services.records, m_services.blueprints, &m_services.combatFactory, &m_services.combatContext,
        m_services.offMap};
    return std::make_unique<orders::PossibleOrders>(player, services, m_services.dispatcher);
}

std::unique_ptr<ComputerPlayer> ComputerPlayers::createComputerPlayer(uint32_t, const staticmodel::World& world,
    orders::PossibleOrders& orders)
{
    return std::make_unique<SidePlayer>(m_services, world, orders, m_thinking);
}

void ComputerPlayers::scenarioLoaded(const staticmodel::World& world)
{
    m_services.dispatcher.scenarioLoaded(world);
    m_services.accelerator.setWorld(&world);
    m_services.sharedCache.setWorld(world);
}

void ComputerPlayers::writeSharedMemory(vdl::utils::JsonWriter& writer) const
{
    writer.key("clockSteps");
    writer.int64(m_services.clock.steps());
    if (!m_services.random.isSeeded())
        return;
    writer.key("random");
    writer.uint64(m_services.random.generatorState());
}

void ComputerPlayers::restoreSharedMemory(const rapidjson::Value& memory)
{
    const auto random = memory.FindMember("random");
    if (random != memory.MemberEnd() && random->value.IsUint64() && m_services.random.isSeeded())
        m_services.random.restoreGeneratorState(random->value.GetUint64());
    // Before the players take their memory: each measures its turn from the clock's reading. The
    // players' times are differences between readings, so the saved reading makes them come out
    // to the millisecond as in the saved game (the steps' milliseconds are rounded down).
    const auto steps = memory.FindMember("clockSteps");
    if (steps != memory.MemberEnd() && clockStepsFault(steps->value).empty())
        m_services.clock.setSteps(steps->value.GetInt64());
}

std::string ComputerPlayers::memoryFault(const rapidjson::Value& computerPlayers) const
{
    if (!computerPlayers.IsObject())
        return {};
    if (const auto steps = computerPlayers.FindMember("clockSteps"); steps != computerPlayers.MemberEnd()) {
        if (std::string fault = clockStepsFault(steps->value); !fault.empty())
            return "the computer players' clock: " + fault;
    }
    const auto sides = computerPlayers.FindMember("sides");
    if (sides == computerPlayers.MemberEnd() || !sides->value.IsObject())
        return {};
    for (auto side = sides->value.MemberBegin(); side != sides->value.MemberEnd(); ++side) {
        if (!side->value.IsObject())
            continue;
        std::string fault;
        readAIMemory(side->value, &fault);
        if (!fault.empty())
            return fmt::format("the computer player memory of side {}: {}", side->name.GetString(), fault);
    }
    return {};
}

void ComputerPlayers::scenarioClosed()
{
    m_services.dispatcher.scenarioClosed();
    m_services.accelerator.setWorld(nullptr);
    m_services.sharedCache.clear();
}

} // namespace core
