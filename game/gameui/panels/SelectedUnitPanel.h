// The selected-unit panel's controls of the map overlay ("panelBack", "selectedUnitPanel",
// "selectedUnitImage", "selectedEntityMorale", the button "selectedUnitInfo" and up to three unit
// tabs "unitTab" + i with their icons "tabIcon" + i) and the tab choice behind the HUD's command
// "unitTab": the leader (0), the line unit (1) or the artillery (2) of the stack on the selected
// unit's hex. Every control is optional. Made once by the HUD and kept across scenarios.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gameui {

struct HudSignals;

class SelectedUnitPanel {
public:
    // Finds the controls under `root` (the info button hidden).
    SelectedUnitPanel(ax::Node* root, logic::PositionInfo& positions, HudSignals& signals);

    // The sheets the panel draws from (with action points).
    static void addRequiredResources(std::set<std::string>& sheets);
    // The HUD's "unitTab": selects the role's unit of the recorded hex's stack; another kind, or an
    // empty role, deselects; nothing without a recorded hex or stack.
    void selectTab(uint32_t kind);
    // At every selection change: records the unit's hex (-1 on deselection or off the map).
    void setSelectedEntity(uint32_t entity);
    // When the scenario closes: the panel bindings and the tabs go.
    void reset();

    int32_t hex() const { return m_hex; }
    size_t tabCount() const { return m_tabs.size(); }

private:
    logic::PositionInfo& m_positions;
    HudSignals& m_signals;
    ax::ui::Layout* m_panelBack = nullptr;
    ax::ui::ImageView* m_unitPanel = nullptr;
    ax::ui::ImageView* m_unitImage = nullptr;
    ax::ui::Text* m_moraleText = nullptr;
    std::vector<std::pair<ax::ui::Button*, ax::ui::ImageView*>> m_tabs;
    ax::ui::Button* m_infoButton = nullptr;
    int32_t m_hex = -1;
};

} // namespace gameui
