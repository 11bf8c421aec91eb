/*
 * Keeps three inputs, the button, the selected entity and an enabled flag, which may arrive in any
 * order. Each setter reapplies visibility from all three, so the last one to arrive settles it.
 */
#include "gameui/hud/SelectedUnitInfo.h"

#include "gameui/common/HudPorts.h"
#include "scripting/CommandManager.h"
#include "ui/Button.h"

namespace gameui {

SelectedUnitInfo::SelectedUnitInfo(scripting::CommandManager& commands, HudWindows& windows)
    : m_commands(commands), m_windows(windows)
{
    m_commands.registerCommand("selectedUnitInfo", [this] { showUnitInfo(); }, "", this);
}

SelectedUnitInfo::~SelectedUnitInfo()
{
    m_commands.unregisterOwner(this);
}

void SelectedUnitInfo::setButton(ax::ui::Button* button)
{
    m_button = button;
    applyVisibility();
}

void SelectedUnitInfo::setSelectedEntity(uint32_t entity)
{
    m_selected = entity;
    applyVisibility();
}

void SelectedUnitInfo::setEnabled(bool enabled)
{
    m_enabled = enabled;
    applyVisibility();
}

void SelectedUnitInfo::clear()
{
    // Visibility is not reapplied, as there is no button left to hide. The selected entity is kept
    // and counts again once a button is bound and enabled.
    m_button = nullptr;
    m_enabled = false;
}

void SelectedUnitInfo::showUnitInfo()
{
    m_windows.showUnitInfo(m_selected);
}

void SelectedUnitInfo::applyVisibility()
{
    if (m_button != nullptr)
        m_button->setVisible(m_enabled && m_selected != 0xFFFFFFFFu);
}

} // namespace gameui
