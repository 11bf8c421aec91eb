// The ScriptUI reader walks a fixed nesting of objects whose every value is a string:
//   top level -> "ui" -> windows -> controls -> properties ("text", "visible")
//   top level -> "var" -> triggers -> variables -> value
// Each start of object moves one level in, each end of object one level out; strings are names
// or values by the level they arrive at. Any other value event takes the handler base's answer.
#include "components/ScriptComponentFactory.h"

#include "utils/JsonWriter.h"

#include <algorithm>
#include <vector>

namespace components {

namespace {

// The entries of a hash map in name order.
template <typename Map>
std::vector<const typename Map::value_type*> sorted(const Map& map)
{
    std::vector<const typename Map::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    return entries;
}

} // namespace

void ScriptComponentFactory::startValue()
{
    m_component.reset();
    m_state = State::BeforeValue;
    m_property = -1;
}

void ScriptComponentFactory::write(const Component& component, vdl::utils::JsonWriter& writer) const
{
    const auto& script = static_cast<const ScriptComponent&>(component);
    writer.startObject();
    writer.key("ui");
    writer.startObject();
    for (const auto* window : sorted(script.uiState)) {
        writer.key(window->first);
        writer.startObject();
        for (const auto* control : sorted(window->second)) {
            writer.key(control->first);
            writer.startObject();
            for (const auto& [property, name] : {std::pair{ScriptComponent::UIProperty::Text, "text"},
                     std::pair{ScriptComponent::UIProperty::Visible, "visible"}}) {
                auto value = control->second.find(static_cast<int>(property));
                if (value == control->second.end())
                    continue;
                writer.key(name);
                writer.string(value->second);
            }
            writer.endObject();
        }
        writer.endObject();
    }
    writer.endObject();
    writer.key("var");
    writer.startObject();
    for (const auto* trigger : sorted(script.triggerVariables)) {
        writer.key(trigger->first);
        writer.startObject();
        for (const auto* variable : sorted(trigger->second)) {
            writer.key(variable->first);
            writer.string(variable->second);
        }
        writer.endObject();
    }
    writer.endObject();
    writer.endObject();
}

bool ScriptComponentFactory::onStartObject()
{
    switch (m_state) {
    case State::BeforeValue:
        m_component = std::make_unique<ScriptComponent>();
        m_state = State::TopLevel;
        return true;
    case State::AfterUi:
        m_state = State::Windows;
        return true;
    case State::AfterWindow:
        m_state = State::Controls;
        return true;
    case State::AfterControl:
        m_state = State::Properties;
        m_property = -1;
        return true;
    case State::AfterVar:
        m_state = State::Triggers;
        return true;
    case State::AfterTrigger:
        m_state = State::Variables;
        return true;
    default:
        return ComponentFactory::onStartObject();
    }
}

bool ScriptComponentFactory::onEndObject(uint32_t memberCount)
{
    switch (m_state) {
    case State::TopLevel:
        m_state = State::BeforeValue;
        popHandler();
        return true;
    case State::Windows:
    case State::Triggers:
        m_state = State::TopLevel;
        return true;
    case State::Controls:
        m_state = State::Windows;
        return true;
    case State::Properties:
        m_state = State::Controls;
        return true;
    case State::Variables:
        m_state = State::Triggers;
        return true;
    default:
        return ComponentFactory::onEndObject(memberCount);
    }
}

bool ScriptComponentFactory::onString(const char* chars, uint32_t length, bool)
{
    const std::string_view text(chars, length);
    switch (m_state) {
    case State::BeforeValue:
        reportError("Did not expect a string while in start state.");
        return false;
    case State::TopLevel:
        if (text == "ui") {
            m_state = State::AfterUi;
            return true;
        }
        if (text == "var") {
            m_state = State::AfterVar;
            return true;
        }
        reportError("Did not expect '" + std::string(text) + "' in TopLevel state.");
        return false;
    case State::Windows:
        m_window = text;
        m_state = State::AfterWindow;
        return true;
    case State::Controls:
        m_control = text;
        m_state = State::AfterControl;
        return true;
    case State::Properties:
        if (m_property >= 0) {
            m_component->uiState[m_window][m_control][m_property] = text;
            m_property = -1;
        } else if (text == "text") {
            m_property = static_cast<int>(ScriptComponent::UIProperty::Text);
        } else if (text == "visible") {
            m_property = static_cast<int>(ScriptComponent::UIProperty::Visible);
        }
        return true;
    case State::Triggers:
        m_trigger = text;
        m_state = State::AfterTrigger;
        return true;
    case State::Variables:
        m_variable = text;
        m_state = State::VariableValue;
        return true;
    case State::VariableValue:
        m_component->triggerVariables[m_trigger][m_variable] = text;
        m_state = State::Variables;
        return true;
    case State::AfterUi:
    case State::AfterWindow:
    case State::AfterControl:
    case State::AfterVar:
    case State::AfterTrigger:
        return true; // a string where an object belongs is passed over
    }
    return true;
}

} // namespace components
