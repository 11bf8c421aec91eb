// What expressions and commands run against: the event being handled (or none), its event type,
// the trigger-variable table and the running trigger's name.
#pragma once

#include "scripting/ScriptWorld.h"

#include <cstddef>
#include <optional>
#include <string>

namespace scripting {

class EventData;
class EventType;

// Bounds that keep what a script builds from growing without end: a text made by joining texts
// is cut to kMaxScriptTextLength characters, and the game keeps at most kMaxTriggerVariables
// trigger variables (further new names are refused).
inline constexpr size_t kMaxScriptTextLength = 4096;
inline constexpr size_t kMaxTriggerVariables = 4096;

// What a script was told once already, kept by whoever runs it for as long as the script lives.
struct ScriptNotes {
    bool textCut = false;
    bool variablesFull = false;
};

class EvaluationContext {
public:
    // An empty context: no event, no variables (command text run outside triggers).
    EvaluationContext() = default;
    // A context for one fired event; both must outlive the context.
    EvaluationContext(const EventData* event, const EventType* type)
        : m_event(event)
        , m_type(type)
    {
    }

    // Makes the running trigger's variables visible by name (table not owned; null for none).
    void setTrigger(const TriggerVariables* variables, std::string triggerName);
    // Forgets the trigger variables and the trigger name.
    void clearTrigger();

    const EventData* event() const { return m_event; }
    const EventType* eventType() const { return m_type; }
    const std::string& triggerName() const { return m_triggerName; }
    // Whether a trigger runs against this context (between setTrigger and clearTrigger).
    bool inTrigger() const { return m_inTrigger; }

    // The script whose triggers run against this context, and where its one-time warnings are
    // noted (both may be null: command text outside a script).
    void setScript(const std::string* scriptName, ScriptNotes* notes)
    {
        m_scriptName = scriptName;
        m_notes = notes;
    }
    // "trigger 'T' of script 'S'" while a trigger runs, else "command text".
    std::string caller() const;
    // Cuts `text` to kMaxScriptTextLength, warning (once per script) that a text of `length`
    // characters was asked for.
    void cutText(std::string& text, size_t length) const;
    // Says, once per script, that the trigger variables are full and `name` was not made.
    void noteVariablesFull(const std::string& name) const;

    // The running trigger's variable of that name, else the event parameter of that name, as text;
    // nothing when neither exists.
    std::optional<std::string> variableText(const std::string& name) const;
    // variableText read as a leading decimal number; 0 when there is no text or no number.
    double variableNumber(const std::string& name) const;
    // True only when the variable's number lies strictly within 1e-5 of 1.
    bool variableTruth(const std::string& name) const;

private:
    const EventData* m_event = nullptr;
    const EventType* m_type = nullptr;
    const TriggerVariables* m_variables = nullptr;
    std::string m_triggerName;
    bool m_inTrigger = false;
    const std::string* m_scriptName = nullptr;
    ScriptNotes* m_notes = nullptr;
};

} // namespace scripting
