/*
 * Resolves names used in scripts to text, numbers or truth values, and words the warnings about
 * script limits. Both variableNumber and variableTruth go through variableText, which looks in the
 * running trigger's table before the event. The table, event and notes are borrowed pointers, so
 * whoever sets them must keep them alive while the context is used.
 */
#include "scripting/EvaluationContext.h"

#include "scripting/EventData.h"
#include "scripting/EventType.h"
#include "utils/Log.h"

#include <cmath>
#include <cstdlib>

namespace scripting {

namespace {

constexpr double kVariableTruthTolerance = 1e-5;

} // namespace

void EvaluationContext::setTrigger(const TriggerVariables* variables, std::string triggerName)
{
    m_variables = variables;
    m_triggerName = std::move(triggerName);
    // A separate flag, because a trigger may run with a null table or an empty name.
    m_inTrigger = true;
}

void EvaluationContext::clearTrigger()
{
    m_variables = nullptr;
    m_triggerName.clear();
    m_inTrigger = false;
}

std::optional<std::string> EvaluationContext::variableText(const std::string& name) const
{
    // A trigger variable hides an event parameter of the same name. A miss at either level of the
    // table falls through to the event.
    if (m_variables) {
        const auto trigger = m_variables->find(m_triggerName);
        if (trigger != m_variables->end()) {
            const auto variable = trigger->second.find(name);
            if (variable != trigger->second.end())
                return variable->second;
        }
    }
    if (!m_event || !m_type)
        return std::nullopt;
    const int index = m_type->parameterIndex(name);
    if (index < 0)
        return std::nullopt;
    const SignatureCode code = m_type->code();
    // A code of zero means the event type carries no values to read.
    if (code == 0)
        return std::nullopt;
    if (code == 0xA1A8000u || code == 0xC1AA000u) {
        logger_log(LOGGER_WARNING, "Script: Unsupported event signature.");
        return std::nullopt;
    }
    return m_event->valueText(static_cast<uint32_t>(index));
}

std::string EvaluationContext::caller() const
{
    if (!m_inTrigger)
        return "command text";
    return "trigger '" + m_triggerName + "' of script '" + (m_scriptName ? *m_scriptName : std::string()) + "'";
}

void EvaluationContext::cutText(std::string& text, size_t length) const
{
    // The cut is made on each call; only the warning below is limited to once.
    if (text.size() > kMaxScriptTextLength)
        text.resize(kMaxScriptTextLength);
    // Without notes there is nowhere to remember the warning, so it is logged each time.
    if (m_notes && m_notes->textCut)
        return;
    if (m_notes)
        m_notes->textCut = true;
    logger_log(LOGGER_WARNING, "Script: %s makes a text of %zu characters; texts are cut to %zu (said once)",
        caller().c_str(), length, kMaxScriptTextLength);
}

void EvaluationContext::noteVariablesFull(const std::string& name) const
{
    if (m_notes && m_notes->variablesFull)
        return;
    if (m_notes)
        m_notes->variablesFull = true;
    // The name comes from the script and may be very long, so the message shows at most 64
    // characters.
    logger_log(LOGGER_WARNING, "Script: %s sets trigger variable '%s', but the game holds %zu already; no new ones are made (said once)",
        caller().c_str(), name.substr(0, 64).c_str(), kMaxTriggerVariables);
}

double EvaluationContext::variableNumber(const std::string& name) const
{
    const auto text = variableText(name);
    // atof reads a leading number and ignores the rest: "12abc" gives 12 and "abc" gives 0.
    return text ? std::atof(text->c_str()) : 0.0;
}

bool EvaluationContext::variableTruth(const std::string& name) const
{
    const auto text = variableText(name);
    // "1" and "1.000001" are true; "2" is false, and so is "true", which atof reads as 0.
    return text && std::fabs(std::atof(text->c_str()) - 1.0) < kVariableTruthTolerance;
}

} // namespace scripting
