// The registry of named script commands. Subsystems register commands (a name, a typed handler,
// a help text and an owner); scripts, UI elements, the console, timers and key bindings run them
// by text such as "autosave();". A call's arguments are evaluated into the handler's parameter
// kinds; several handlers may share a name, and only the first one runs.
#pragma once

#include "core/CommandRegistry.h"
#include "scripting/ScriptMethod.h"
#include "scripting/Signature.h"
#include "scripting/Statement.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace scripting {

class EvaluationContext;
class ScriptMethodFactory;

// Who may run a command: anyone, or testers only (the console, key bindings, a program's own
// code), never a scenario's triggers.
enum class CommandUse : int32_t { Anywhere = 0, TestOnly = 1 };

class CommandManager final : public core::CommandRegistry {
public:
    using S = const std::string&;
    // The handlers that can be registered, one per supported signature code.
    using Handler = std::variant<std::function<void()>, // 0
        std::function<void(uint32_t)>,                    // 0x2000000
        std::function<void(float)>,                       // 0x3000000
        std::function<void(S)>,                           // 0x3800000
        std::function<void(uint32_t, uint32_t)>,          // 0x4000000
        std::function<void(uint32_t, int32_t)>,           // 0x4200000
        std::function<void(uint32_t, float)>,             // 0x4400000
        std::function<void(uint32_t, S)>,                 // 0x4600000
        std::function<void(S, float)>,                    // 0x5C00000
        std::function<void(S, S)>,                        // 0x5E00000
        std::function<void(uint32_t, float, float)>,      // 0x6500000
        std::function<void(int32_t, S, uint32_t)>,        // 0x6E00000
        std::function<void(S, S, S)>,                     // 0x7F80000
        std::function<void(int32_t, S, uint32_t, S)>,     // 0x8E60000
        std::function<void(int32_t, S)>,                  // 0x4E00000
        std::function<int32_t(S)>>;                       // 0xA3800000, returns a signed whole number

    struct HandlerRecord {
        SignatureCode code;
        Handler handler;
        std::string help;
        const void* owner;
        CommandUse use = CommandUse::Anywhere;
    };

    // An empty registry that accepts user commands; command text is parsed by `factory`.
    explicit CommandManager(const ScriptMethodFactory& factory);
    ~CommandManager();
    CommandManager(const CommandManager&) = delete;
    CommandManager& operator=(const CommandManager&) = delete;

    // --- Registration --------------------------------------------------------------------------
    // Appends a handler under `name`; its parameters (uint32_t, int32_t, float, const std::string&)
    // must form one of the supported signatures. `help` is logged when a call has too few arguments.
    // A trigger that calls a TestOnly command is warned and the call skipped.
    template <typename F>
    void registerCommand(const std::string& name, F&& handler, std::string help, const void* owner,
        CommandUse use = CommandUse::Anywhere)
    {
        using Function = typename detail::CallableTraits<std::decay_t<F>>::Function;
        static_assert(std::is_constructible_v<Handler, Function>, "unsupported command signature");
        SignatureCode code = detail::SignatureOfFunction<Function>::code;
        if constexpr (!std::is_void_v<typename Function::result_type>)
            code |= kReturnsSignedBits;
        addHandler(name, HandlerRecord{code, Handler(std::in_place_type<Function>, std::forward<F>(handler)),
                                           std::move(help), owner, use});
    }
    // Erases the name and all its handlers; true when the name existed.
    bool removeCommand(const std::string& name);
    // Removes every handler of `owner` from every name (the names stay, possibly empty).
    void unregisterOwner(const void* owner) override;
    // The settings' commands (core::CommandRegistry).
    void registerTextCommand(const std::string& name, TextCommand handler, std::string help, const void* owner) override
    {
        registerCommand(name, std::move(handler), std::move(help), owner);
    }
    void registerTextPairCommand(const std::string& name, TextPairCommand handler, std::string help,
        const void* owner) override
    {
        registerCommand(name, std::move(handler), std::move(help), owner);
    }

    // --- Running -------------------------------------------------------------------------------
    // Runs one call: its arguments are evaluated against `context`. Failures are log lines.
    void execute(const ScriptMethod& call, const EvaluationContext& context);
    // Who runs the command being executed, for handlers' messages: "trigger 'T' of script 'S'",
    // or "command text" outside triggers and calls.
    std::string caller() const;
    // Runs the command of every statement that has one, in order.
    void executeAll(const StatementList& statements, const EvaluationContext& context);
    // The same, only while user commands are accepted (UI elements run their commands through it).
    void executeUserCommands(const StatementList& statements, const EvaluationContext& context);
    // Parses command text and runs every call with an empty context. When the text does not parse,
    // nothing runs, `error` receives the parse error and the result is false.
    bool runText(const std::string& text, std::string& error);

    // The gate for user commands (closed while a game loads); open at construction.
    void setAcceptUserCommands(bool accept) { m_acceptUserCommands = accept; }
    bool acceptsUserCommands() const { return m_acceptUserCommands; }

    // Every registered name beginning with `prefix`, sorted (for console completion).
    std::vector<std::string> commandsStartingWith(std::string_view prefix) const;

private:
    void addHandler(const std::string& name, HandlerRecord record);

    const ScriptMethodFactory& m_factory;
    const EvaluationContext* m_running = nullptr; // the context of the call being executed
    std::unordered_map<std::string, std::vector<std::shared_ptr<HandlerRecord>>> m_commands;
    bool m_acceptUserCommands = true;
};

} // namespace scripting
