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
}

void EvaluationContext::clearTrigger()
{
    m_variables = nullptr;
    m_triggerName.clear();
}

std::optional<std::string> EvaluationContext::variableText(const std::string& name) const
{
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
    if (code == 0)
        return std::nullopt;
    if (code == 0xA1A8000u || code == 0xC1AA000u) {
        logger_log(LOGGER_WARNING, "Script: Unsupported event signature.");
        return std::nullopt;
    }
    return m_event->valueText(static_cast<uint32_t>(index));
}

double EvaluationContext::variableNumber(const std::string& name) const
{
    const auto text = variableText(name);
    return text ? std::atof(text->c_str()) : 0.0;
}

bool EvaluationContext::variableTruth(const std::string& name) const
{
    const auto text = variableText(name);
    return text && std::fabs(std::atof(text->c_str()) - 1.0) < kVariableTruthTolerance;
}

} // namespace scripting
