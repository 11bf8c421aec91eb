// Execute evaluates a call's arguments into the first handler's parameter kinds and calls it. The
// handler record is held by a shared pointer for the length of the call, so a handler that
// unregisters itself (or its owner) while running stays alive until it returns.
#include "scripting/CommandManager.h"

#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethodFactory.h"
#include "utils/Log.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace scripting {

namespace {

// One slot per argument. Only the member matching the parameter's kind is filled, and pick reads
// that same member back.
struct ArgumentValue {
    uint32_t u = 0;
    int32_t i = 0;
    float f = 0.0f;
    std::string s;
};

uint32_t roundToUnsigned(double value)
{
    const double rounded = std::nearbyint(value);
    // Written as a negated comparison so that NaN gives 0 as well.
    if (!(rounded > 0.0))
        return 0;
    return rounded >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(rounded);
}

int32_t roundToSigned(double value)
{
    const double rounded = std::nearbyint(value);
    // NaN fails both range comparisons below and would reach the cast, so it is handled first.
    if (std::isnan(rounded))
        return 0;
    if (rounded <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return rounded >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(rounded);
}

// Numbers are returned by value, text as a reference into the slot, so the slots must outlive the
// handler's call.
template <typename T>
decltype(auto) pick(ArgumentValue& value)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, uint32_t>)
        return value.u;
    else if constexpr (std::is_same_v<U, int32_t>)
        return value.i;
    else if constexpr (std::is_same_v<U, float>)
        return value.f;
    else
        return static_cast<const std::string&>(value.s);
}

template <typename R, typename... Args>
R invokeWith(const std::function<R(Args...)>& function, std::array<ArgumentValue, 4>& values)
{
    return [&]<size_t... I>(std::index_sequence<I...>) -> R {
        return function(pick<Args>(values[I])...);
    }(std::index_sequence_for<Args...>{});
}

// Codes whose text arguments are evaluated before their number arguments.
bool evaluatesTextsFirst(SignatureCode code)
{
    // These are the signatures in which a number comes before a text. The whole code is compared,
    // so a new signature of that form keeps plain left-to-right order unless it is added here.
    return code == 0x4600000u || code == 0x4E00000u || code == 0x6E00000u || code == 0x8E60000u;
}

} // namespace

CommandManager::CommandManager(const ScriptMethodFactory& factory)
    : m_factory(factory)
{
    m_commands.max_load_factor(1.0f);
}

CommandManager::~CommandManager() = default;

void CommandManager::addHandler(const std::string& name, HandlerRecord record)
{
    // Creates the name if needed, or reuses one that unregisterOwner left empty. Order of
    // registration is the priority: a later record takes over once those before it are removed.
    auto& records = m_commands[name];
    // Only the first record runs: a second owner of the name would never hear its calls.
    if (!records.empty() && records.front()->owner != record.owner)
        logger_log(LOGGER_WARNING, "CommandManager: command '%s' of owner %p is already held by owner %p, whose handler runs",
            name.c_str(), record.owner, records.front()->owner);
    records.push_back(std::make_shared<HandlerRecord>(std::move(record)));
}

bool CommandManager::removeCommand(const std::string& name)
{
    return m_commands.erase(name) > 0;
}

// Erases records but no keys, so the loop over the map stays valid. The remaining records keep
// their order, and the next one becomes the handler that runs.
void CommandManager::unregisterOwner(const void* owner)
{
    for (auto& [name, records] : m_commands)
        std::erase_if(records, [owner](const auto& record) { return record->owner == owner; });
}

void CommandManager::execute(const ScriptMethod& call, const EvaluationContext& context)
{
    const auto found = m_commands.find(call.name());
    // A name whose handlers were all unregistered is treated like an unknown one.
    if (found == m_commands.end() || found->second.empty()) {
        logger_log(LOGGER_WARNING, "Unhandled command: %s", call.name().c_str());
        return;
    }
    const std::shared_ptr<HandlerRecord> record = found->second.front();
    // Checked before the arguments are evaluated, so a refused call runs none of the queries
    // inside them. Command text from runText has no trigger and passes.
    if (record->use == CommandUse::TestOnly && context.inTrigger()) {
        // A tester's switch (the computer players off, say) would leave a battle nobody can finish.
        logger_log(LOGGER_WARNING, "CommandManager: %s calls '%s', a test command that scenario scripts may not run; skipped",
            context.caller().c_str(), call.name().c_str());
        return;
    }
    const SignatureCode code = record->code;
    const uint32_t count = parameterCount(code);
    // Surplus arguments are accepted but not evaluated: with three arguments for a two-parameter
    // handler, the third is ignored.
    if (call.argumentCount() < count) {
        logger_log(LOGGER_WARNING, "Command '%s': needed %zu parameters, had %zu", call.name().c_str(),
            static_cast<size_t>(count), call.argumentCount());
        if (!record->help.empty())
            logger_log(LOGGER_INFO, "%s", record->help.c_str());
        return;
    }

    std::array<ArgumentValue, 4> values;
    // Stores by parameter position, not by order of evaluation, so the two passes below can't
    // shift an argument.
    auto evaluate = [&](uint32_t index) {
        const Expr& argument = *call.argument(index);
        switch (parameterKind(code, index)) {
        case ParamKind::Unsigned:
            values[index].u = roundToUnsigned(argument.evaluateNumber(context));
            break;
        case ParamKind::Signed:
            values[index].i = roundToSigned(argument.evaluateNumber(context));
            break;
        case ParamKind::Float:
            values[index].f = static_cast<float>(argument.evaluateNumber(context));
            break;
        case ParamKind::String:
            values[index].s = argument.evaluateString(context);
            break;
        }
    };
    // Order matters when arguments call queries that advance the game's random numbers.
    if (evaluatesTextsFirst(code)) {
        // For the signature (int32_t, text, uint32_t, text) the two passes evaluate positions 1,
        // 3, 0, 2.
        for (uint32_t index = 0; index < count; ++index)
            if (parameterKind(code, index) == ParamKind::String)
                evaluate(index);
        for (uint32_t index = 0; index < count; ++index)
            if (parameterKind(code, index) != ParamKind::String)
                evaluate(index);
    } else {
        for (uint32_t index = 0; index < count; ++index)
            evaluate(index);
    }

    // Restores the previous context on leaving, even by an exception. A handler may execute
    // further commands, and after such an inner call caller() must name the outer one again.
    struct Running {
        const EvaluationContext*& running;
        const EvaluationContext* outer;
        ~Running() { running = outer; }
    } running{m_running, m_running};
    // Set after the arguments are evaluated and after the guard has saved the old pointer. Setting
    // it earlier would make the guard restore the wrong context.
    m_running = &context;
    std::visit(
        [&](const auto& function) {
            using Function = std::decay_t<decltype(function)>;
            // A void call has no result to store, so the two cases must be split at compile time.
            // A returned number is only logged; execute doesn't pass it on.
            if constexpr (std::is_void_v<typename Function::result_type>) {
                invokeWith(function, values);
            } else {
                const int32_t result = invokeWith(function, values);
                logger_log(LOGGER_INFO, "Command '%s' returned %d", call.name().c_str(), result);
            }
        },
        record->handler);
}

std::string CommandManager::caller() const
{
    return m_running ? m_running->caller() : std::string("command text");
}

void CommandManager::executeAll(const StatementList& statements, const EvaluationContext& context)
{
    // A call that fails only logs, so the statements after it still run.
    for (const Statement& statement : statements) {
        if (statement.command)
            execute(*statement.command, context);
    }
}

void CommandManager::executeUserCommands(const StatementList& statements, const EvaluationContext& context)
{
    // The gate is tested once for the whole list, so a command that closes it doesn't stop the
    // statements that follow.
    if (!m_acceptUserCommands) {
        logger_log(LOGGER_WARNING, "CommandManager: User commands are not accepted right now.");
        return;
    }
    executeAll(statements, context);
}

bool CommandManager::runText(const std::string& text, std::string& error)
{
    const StatementList statements = m_factory.parse(text, error);
    // Success is judged by the error text alone. A true result means that the text parsed, not
    // that each command was found or ran.
    if (!error.empty())
        return false;
    const EvaluationContext context;
    executeAll(statements, context);
    return true;
}

std::vector<std::string> CommandManager::commandsStartingWith(std::string_view prefix) const
{
    std::vector<std::string> names;
    for (const auto& [name, records] : m_commands) {
        // substr shortens to the name's length, so a name shorter than the prefix simply doesn't
        // match, and an empty prefix matches every name.
        if (std::string_view(name).substr(0, prefix.size()) == prefix)
            names.push_back(name);
    }
    // The map has no defined order, so the names are sorted for a stable listing.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace scripting
