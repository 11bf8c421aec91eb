// The selected unit's information button ("selectedUnitInfoButton" of the map overlay) and the
// command "selectedUnitInfo" behind it, which opens the unit information screen for the selected
// unit. The button shows only while a unit is selected and the local player takes part.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>

namespace gameui {

struct HudWindows;

class SelectedUnitInfo {
public:
    // Registers "selectedUnitInfo".
    SelectedUnitInfo(scripting::CommandManager& commands, HudWindows& windows);
    ~SelectedUnitInfo();
    SelectedUnitInfo(const SelectedUnitInfo&) = delete;
    SelectedUnitInfo& operator=(const SelectedUnitInfo&) = delete;

    // The overlay's button (null: none), at every binding of the overlay.
    void setButton(ax::ui::Button* button);
    // At every selection change; 0xFFFFFFFF on deselection.
    void setSelectedEntity(uint32_t entity);
    // When a scenario has loaded: whether the local player takes part.
    void setEnabled(bool enabled);
    // When the scenario closes: the button and the enabled flag go.
    void clear();
    // The command: the screen for the selected unit (whatever it is).
    void showUnitInfo();

    uint32_t selected() const { return m_selected; }

private:
    void applyVisibility();

    scripting::CommandManager& m_commands;
    HudWindows& m_windows;
    ax::ui::Button* m_button = nullptr;
    bool m_enabled = false;
    uint32_t m_selected = 0xFFFFFFFFu;
};

} // namespace gameui
