// The deployment panel of the battle screen: the local player's units that wait to be placed,
// one list entry per unit type (blueprint name, in name order), with the number still to place,
// their deployment cost and a picture; a button ending the deployment phase and, during the
// battle, one opening the reinforcement list. It places nothing itself: touching an entry
// highlights where that type stands (pre-game) or selects a unit of it, whose Deployment order
// the player then gives on the map. Made once for the process; bound with the map overlay.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gameui {

class HexHighlight;
class HudOrders;
struct HudSignals;

class DeploymentView final {
public:
    // One list entry: the units of one blueprint name, in identifier order.
    struct DeploymentGroup {
        std::vector<uint32_t> units;
        std::vector<uint32_t> notOnMap;
    };
    using Groups = std::map<std::string, DeploymentGroup>;

    // Subscribes to Deployment (the list is rebuilt), StartTurn and EnterDeployment.
    DeploymentView(const state::EntityManager& entities, scripting::EventManager& events, logic::PositionInfo& positions,
        std::string imagesFolder, const core::PlayerRoster& players);
    ~DeploymentView();
    DeploymentView(const DeploymentView&) = delete;
    DeploymentView& operator=(const DeploymentView&) = delete;

    // ---- Wiring by the HUD ----
    void setSignals(HudSignals* signals) { m_signals = signals; }
    void setHighlight(HexHighlight* highlight) { m_highlight = highlight; }
    void setPossibleOrders(HudOrders* orders) { m_orders = orders; }
    // Finds the controls from the list's topmost ancestor (or `root` without a list).
    void bind(ax::ui::ListView* list, ax::Node* root);
    void unbind();
    // The HUD's sheet and the sheet of the entries' pictures ("<folder>/<folder>.plist").
    void addRequiredResources(std::set<std::string>& sheets) const;

    // ---- Calls (the last three: the script commands') ----
    // The units waiting for the local phasing side, grouped by blueprint name.
    Groups buildGroups() const;
    // Before the battle, the local phasing side's units held back off the map to arrive later by
    // themselves (reserves, random arrivals), grouped by blueprint name. The list shows them after
    // the others, marked as arriving later: they are not placed now and hold up no end of deployment.
    Groups heldBackGroups() const;
    void rebuildList();
    // EnterDeployment: the list opens for the local phasing side (pre-game), or its button shows.
    void enterDeployment(uint32_t side);
    void onStartTurn();
    // At every selection; a deselection hides the panel and the reinforcement button.
    void onEntitySelected(uint32_t entity);
    // The HUD's "addReinforcement": opens or closes the list while units wait.
    void toggleReinforcements();
    // False while a unit that must deploy is still off the map.
    bool canEndDeployment() const;
    // Issues the end of the phase (or of the turn) for the local side.
    void endDeployment();
    void onEntryTouched(ax::ui::Widget* sender, int32_t touchType);

    bool isPanelVisible() const { return m_panelShown; }
    float panelBottom() const;
    int64_t chosenEntry() const { return m_chosenEntry; }
    const std::vector<std::vector<uint32_t>>& entryUnits() const { return m_entryUnits; }

private:
    void setPanelVisible(bool visible);
    const components::TurnCounterComponent* turnCounter() const;
    void fillEntry(size_t k, const DeploymentGroup& group, ax::ui::Layout* line);
    // A filled entry of units held back: marked, and neither touched nor waited for.
    void markHeldBack(ax::ui::Layout* line);
    // The list picture of a unit of `blueprint`: its own, else the nearest parent's that the sheet has.
    std::string pictureOf(const components::Blueprint& blueprint) const;

    // The overlay's controls, found by bind and forgotten together by unbind.
    struct Controls {
        ax::ui::ListView* list = nullptr;
        ax::ui::ImageView* panel = nullptr;
        ax::ui::Layout* lineTemplate = nullptr;
        ax::ui::Button* endButton = nullptr;
        ax::ui::Button* reinforcementButton = nullptr;
        ax::ui::CheckBox* includeLeader = nullptr;
    };
    Controls m_controls;
    const state::EntityManager& m_entities;
    scripting::EventManager& m_events;
    logic::PositionInfo& m_positions;
    const core::PlayerRoster& m_players;
    HexHighlight* m_highlight = nullptr;
    HudOrders* m_orders = nullptr;
    HudSignals* m_signals = nullptr;
    std::vector<std::vector<uint32_t>> m_entryUnits;
    std::vector<std::vector<uint32_t>> m_entryNotOnMap;
    int64_t m_chosenEntry = -1;
    bool m_panelShown = false;
    std::string m_imagesFolder;
};

} // namespace gameui
