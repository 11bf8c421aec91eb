// Reads and writes the ScriptUI component: {"ui": {window: {control: {"text": t, "visible": v}}},
// "var": {trigger: {variable: value}}}. The one script component of a state is unique.
#pragma once

#include "components/ComponentFactory.h"
#include "components/ScriptComponent.h"

#include <string>

namespace components {

class ScriptComponentFactory final : public ComponentFactory {
public:
    ComponentType componentType() const override { return ComponentType::ScriptUI; }
    std::unique_ptr<Component> takeComponent() override { return std::move(m_component); }
    bool isUnique() const override { return true; }
    void startValue() override;
    // Maps are written sorted by name, so the same state always saves as the same text.
    void write(const Component& component, vdl::utils::JsonWriter& writer) const override;

    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;

private:
    // Where the reader stands in the nested objects.
    enum class State {
        BeforeValue,
        TopLevel,
        AfterUi,
        Windows,
        AfterWindow,
        Controls,
        AfterControl,
        Properties,
        AfterVar,
        Triggers,
        AfterTrigger,
        Variables,
        VariableValue,
        None, // no move
    };
    // What the events do in one state: the state an object's start or end moves to, and for the
    // states of names, where the name goes and the state after it.
    struct Step {
        State open;
        State close;
        std::string ScriptComponentFactory::*name;
        State afterName;
    };
    static const Step& step(State state);

    std::unique_ptr<ScriptComponent> m_component;
    State m_state = State::BeforeValue;
    std::string m_window;
    std::string m_control;
    std::string m_trigger;
    std::string m_variable;
    int m_property = -1; // the pending property, -1 for none
};

} // namespace components
