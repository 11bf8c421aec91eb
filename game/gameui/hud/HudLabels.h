// The HUD's parts that live as long as the battle screen and are built without a layout: the
// observer label, the formation, off-map and unit-info buttons, the side flags and the
// notification strip. Each binding of "map-overlay" hands them their controls; unbinding takes
// them back. Main thread only.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/common/HudPorts.h"
#include "gameui/common/NotificationView.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace gameui {

class EndTurnButton;
class FormationButton;
class ObserverLabel;
class SelectOffMapButton;
class SelectedUnitInfo;
class SideFlags;

// What the labels are built over.
struct HudLabelsServices {
    // The mod, the entity store and the queries the labels read.
    const CombatServices& combat;
    const core::PlayerRoster& players;
    // The orders recorded for the replay: the label tells a replayed turn.
    const orders::OrderRecorder& replay;
    scripting::CommandManager& commands;
    scripting::EventManager& events;
    menuui::WindowManager& windows;
    art::Frames& hudFrames;
};

class HudLabels {
public:
    // Registers the buttons' commands; the off-map button follows the spawns from now on.
    HudLabels(const HudLabelsServices& services, PulseValue& pulse);
    ~HudLabels();
    HudLabels(const HudLabels&) = delete;
    HudLabels& operator=(const HudLabels&) = delete;

    void addRequiredResources(std::set<std::string>& names) const;

    // ---- Binding ----
    // The controls below the root of "map-overlay".
    void bindControls(ax::Node* root, wincontrollers::TooltipCollection* tooltips);
    // The label reads the bound end-turn button and the off-map button (null: none bound).
    void setEndTurnButton(EndTurnButton* button);
    void unbind();

    // ---- Per battle ----
    void setPossibleOrders(HudOrders* orders);
    void setWorld(const staticmodel::World* world);
    void updatePulse();

    // ---- What the selection shows ----
    void showSelection(int32_t entity);
    // The off-map button leaves out `leftOut`.
    void showNoSelection(int32_t leftOut);

    NotificationView& notifications() { return m_notifications; }
    const NotificationView& notifications() const { return m_notifications; }
    ObserverLabel& observerLabel() const { return *m_observerLabel; }
    SelectOffMapButton& offMapButton() const { return *m_offMapButton; }

private:
    HudLabelsServices m_services;
    ManagedHudWindows m_hudWindows;
    // The notification area: the text control "textNotify" of "map-overlay".
    NotificationView m_notifications;
    std::unique_ptr<ObserverLabel> m_observerLabel;
    std::unique_ptr<FormationButton> m_formationButton;
    std::unique_ptr<SelectOffMapButton> m_offMapButton;
    std::unique_ptr<SideFlags> m_sideFlags;
    std::unique_ptr<SelectedUnitInfo> m_selectedUnitInfo;
};

} // namespace gameui
