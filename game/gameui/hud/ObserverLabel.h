// The one line of the HUD's "selectedEntityName": the selected unit's name, a hint about whose
// turn it is, or "Observing a game" when the local user plays no side. On the local side's turn
// it also tells the end-turn button whether every unit has used its orders, and the off-map
// button whether it may be offered.
#pragma once

#include "gameui/common/Forward.h"
#include "systems/ReplayServices.h"

#include <string>

namespace gameui {

class EndTurnButton;
class HudOrders;
struct HudWindows;
class SelectOffMapButton;

// The replay's status line too: "Replay in progress..." goes once the playback caught up.
class ObserverLabel final : public systems::ReplayStatus {
public:
    ObserverLabel(HudWindows& windows, const state::EntityManager& entities, const staticmodel::Mod& mod,
        const logic::EntityInfo& entityInfo, const orders::OrderRecorder& replay, const core::PlayerRoster& players);

    // Null when the local user has no side.
    void setPossibleOrders(HudOrders* orders) { m_orders = orders; }
    void setEndTurnButton(EndTurnButton* button) { m_endTurnButton = button; }
    void setOffMapButton(SelectOffMapButton* button) { m_offMapButton = button; }

    void refresh() override;

private:
    // The text of a refresh with a local side; false when nothing is to change.
    bool describe(std::string& text);

    const staticmodel::Mod& m_mod;
    HudWindows& m_windows;
    const state::EntityManager& m_entities;
    const logic::EntityInfo& m_entityInfo;
    const orders::OrderRecorder& m_replay;
    const core::PlayerRoster& m_players;
    EndTurnButton* m_endTurnButton = nullptr;
    SelectOffMapButton* m_offMapButton = nullptr;
    HudOrders* m_orders = nullptr;
    std::string m_lastName;
};

} // namespace gameui
