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

// Writes a hash map as an object with its keys in name order, each value by `writeValue`.
template <typename Map, typename WriteValue>
void writeSorted(const Map& map, vdl::utils::JsonWriter& writer, WriteValue&& writeValue)
{
    std::vector<const typename Map::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    writer.startObject();
    for (const auto* entry : entries) {
        writer.key(entry->first);
        writeValue(entry->second);
    }
    writer.endObject();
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
    using Property = ScriptComponent::UIProperty;
    const auto& script = static_cast<const ScriptComponent&>(component);
    const auto writeText = [&](const std::string& text) { writer.string(text); };
    writer.startObject();
    writer.key("ui");
    writeSorted(script.uiState, writer, [&](const auto& controls) {
        writeSorted(controls, writer, [&](const auto& properties) {
            writer.startObject();
            for (const auto& [property, name] : {std::pair{Property::Text, "text"}, std::pair{Property::Visible, "visible"}}) {
                auto value = properties.find(static_cast<int>(property));
                if (value == properties.end())
                    continue;
                writer.key(name);
                writer.string(value->second);
            }
            writer.endObject();
        });
    });
    writer.key("var");
    writeSorted(script.triggerVariables, writer, [&](const auto& variables) { writeSorted(variables, writer, writeText); });
    writer.endObject();
}

const ScriptComponentFactory::Step& ScriptComponentFactory::step(State state)
{
    using S = State;
    using F = ScriptComponentFactory;
    static const Step steps[] = {
        {S::TopLevel, S::None, nullptr, S::None},                 // BeforeValue
        {S::None, S::BeforeValue, nullptr, S::None},              // TopLevel
        {S::Windows, S::None, nullptr, S::None},                  // AfterUi
        {S::None, S::TopLevel, &F::m_window, S::AfterWindow},     // Windows
        {S::Controls, S::None, nullptr, S::None},                 // AfterWindow
        {S::None, S::Windows, &F::m_control, S::AfterControl},    // Controls
        {S::Properties, S::None, nullptr, S::None},               // AfterControl
        {S::None, S::Controls, nullptr, S::None},                 // Properties
        {S::Triggers, S::None, nullptr, S::None},                 // AfterVar
        {S::None, S::TopLevel, &F::m_trigger, S::AfterTrigger},   // Triggers
        {S::Variables, S::None, nullptr, S::None},                // AfterTrigger
        {S::None, S::Triggers, &F::m_variable, S::VariableValue}, // Variables
        {S::None, S::None, nullptr, S::None},                     // VariableValue
    };
    return steps[static_cast<size_t>(state)];
}

bool ScriptComponentFactory::onStartObject()
{
    const State next = step(m_state).open;
    if (next == State::None)
        return ComponentFactory::onStartObject();
    if (m_state == State::BeforeValue)
        m_component = std::make_unique<ScriptComponent>();
    m_property = -1;
    m_state = next;
    return true;
}

bool ScriptComponentFactory::onEndObject(uint32_t memberCount)
{
    const State next = step(m_state).close;
    if (next == State::None)
        return ComponentFactory::onEndObject(memberCount);
    m_state = next;
    if (next == State::BeforeValue)
        popHandler();
    return true;
}

bool ScriptComponentFactory::onString(const char* chars, uint32_t length, bool)
{
    const std::string_view text(chars, length);
    const Step& current = step(m_state);
    if (current.name != nullptr) {
        this->*current.name = text;
        m_state = current.afterName;
        return true;
    }
    switch (m_state) {
    case State::BeforeValue:
        reportError("Did not expect a string while in start state.");
        return false;
    case State::TopLevel:
        if (text != "ui" && text != "var") {
            reportError("Did not expect '" + std::string(text) + "' in TopLevel state.");
            return false;
        }
        m_state = text == "ui" ? State::AfterUi : State::AfterVar;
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
    case State::VariableValue:
        m_component->triggerVariables[m_trigger][m_variable] = text;
        m_state = State::Variables;
        return true;
    default:
        return true; // a string where an object belongs is passed over
    }
}

} // namespace components
