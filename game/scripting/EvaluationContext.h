// What expressions and commands run against: the event being handled (or none), its event type,
// the trigger-variable table and the running trigger's name.
#pragma once

#include "scripting/ScriptWorld.h"

#include <optional>
#include <string>

namespace scripting {

class EventData;
class EventType;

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
};

} // namespace scripting
