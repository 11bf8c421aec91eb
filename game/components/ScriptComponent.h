// The state of the script-driven user interface and the trigger variables scripts have set;
// exactly one per scenario state (the ScriptUI component).
#pragma once

#include "components/Component.h"

#include <string>
#include <unordered_map>

namespace components {

class ScriptComponent final : public Component {
public:
    enum class UIProperty : int {
        Text = 0,
        Visible = 1,
    };
    // Window name to control name to property to value.
    using UIState = std::unordered_map<std::string, std::unordered_map<std::string, std::unordered_map<int, std::string>>>;
    // Trigger name to variable name to value.
    using TriggerVariables = std::unordered_map<std::string, std::unordered_map<std::string, std::string>>;

    static constexpr ComponentType kType = ComponentType::ScriptUI;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Never equal: the component is written in every save.
    bool equals(const Component&) const override { return false; }

    UIState uiState;
    TriggerVariables triggerVariables;
};

} // namespace components
