/*
 * Looks up optional widgets once and turns a tab command into a unit pick. setSelectedEntity
 * records only a hex, so selectTab asks for the stack as it stands when the command comes. The
 * choice leaves through the unitPicked signal, and the recorded hex changes only when
 * setSelectedEntity is called again.
 */
#include "gameui/panels/SelectedUnitPanel.h"

#include "gameui/common/HudPorts.h"
#include "logic/PositionInfo.h"
#include "menuui/UILookup.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace gameui {

SelectedUnitPanel::SelectedUnitPanel(ax::Node* root, logic::PositionInfo& positions, HudSignals& signals)
    : m_positions(positions), m_signals(signals)
{
    m_panelBack = menuui::findChildLayout(root, "panelBack");
    m_unitPanel = menuui::findChildImageView(root, "selectedUnitPanel");
    m_unitImage = menuui::findChildImageView(root, "selectedUnitImage");
    m_moraleText = menuui::findChildText(root, "selectedEntityMorale");
    m_infoButton = menuui::findChildButton(root, "selectedUnitInfo");
    if (m_infoButton != nullptr)
        m_infoButton->setVisible(false);
    if (m_unitPanel == nullptr)
        return;
    // A tab counts only together with its icon: if tabIcon1 is missing, unitTab1 is left out while
    // tabs 0 and 2 are still kept.
    for (int i = 0; i < 3; ++i) {
        ax::ui::Button* tab = menuui::findChildButton(root, "unitTab" + std::to_string(i));
        ax::ui::ImageView* icon = menuui::findChildImageView(root, "tabIcon" + std::to_string(i));
        if (tab != nullptr && icon != nullptr)
            m_tabs.emplace_back(tab, icon);
    }
}

void SelectedUnitPanel::addRequiredResources(std::set<std::string>& sheets)
{
    sheets.insert("core-ingame/core-ingame.plist");
    sheets.insert("counters/counters.plist");
}

void SelectedUnitPanel::selectTab(uint32_t kind)
{
    if (m_hex == -1)
        return;
    const logic::HexStackSummary stack = m_positions.getStackSummary(m_hex);
    if (stack.isEmpty())
        return;
    uint32_t target = 0xFFFFFFFFu;
    switch (kind) {
    case 0:
        target = stack.leaderId;
        break;
    case 1:
        target = stack.troopId;
        break;
    case 2:
        target = stack.artilleryId;
        break;
    default:
        break;
    }
    // An empty role carries 0xFFFFFFFF but the signal takes -1 for no unit, so the value is
    // translated before the cast to signed.
    m_signals.unitPicked(target == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(target));
}

void SelectedUnitPanel::setSelectedEntity(uint32_t entity)
{
    m_hex = entity == 0xFFFFFFFFu ? -1 : m_positions.getHexIndex(entity);
}

void SelectedUnitPanel::reset()
{
    m_panelBack = nullptr;
    m_unitPanel = nullptr;
    m_tabs.clear();
}

} // namespace gameui
