// The HUD's buttons built over the controls of one binding of "map-overlay": the end-turn,
// objectives and attack-hex buttons, the combat analysis's toggle, the losses meters, the selected
// unit's weapon, leader, cargo, transport, join, rally and force-march buttons, and the highlights
// that pulse beside them. They are built into the binding's `BoundHud` and go with it. Main thread
// only.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/common/HudPorts.h"

#include <cstdint>
#include <set>
#include <string>

namespace gameui {

class HexHighlight;
class NotificationView;

// What the buttons are built over.
struct HudButtonsServices {
    // The mod, the entity store and the queries the buttons read.
    const CombatServices& combat;
    scripting::CommandManager& commands;
    scripting::EventManager& events;
    core::Config& config;
    menuui::WindowManager& windows;
    art::Frames& mapFrames;
    art::Frames& hudFrames;
};

class HudButtons {
public:
    HudButtons(const HudButtonsServices& services, PulseValue& pulse, HudSignals& signals);
    HudButtons(const HudButtons&) = delete;
    HudButtons& operator=(const HudButtons&) = delete;

    void addRequiredResources(std::set<std::string>& names) const;

    // ---- Binding, below the root of "map-overlay" ----
    // The losses meters and the end-turn, attack-hex and objectives buttons.
    void bindTurnButtons(BoundHud& bound, ax::Node* root);
    // The combat analysis's toggle (none in the Modern era), which says its state in `notifications`.
    void bindToggle(BoundHud& bound, ax::Node* root, NotificationView& notifications);
    // The selected unit's buttons, given the local player's orders (null: none); the rally button
    // highlights with `highlight`.
    void bindUnitButtons(BoundHud& bound, ax::Node* root, wincontrollers::TooltipCollection* tooltips,
        const staticmodel::World* world, HexHighlight* highlight, HudOrders* orders);
    // The highlights that pulse with the HUD's pulse.
    void bindPulsingSprites(BoundHud& bound, ax::Node* root);

    // ---- The bound buttons ----
    static void setPossibleOrders(BoundHud& bound, HudOrders* orders);
    // The buttons that follow the selected unit (-1: none).
    static void refreshUnitButtons(BoundHud& bound, int32_t entity);
    // Every button of the selected unit, weapons and leaders too, shows no unit.
    static void clearUnitButtons(BoundHud& bound);
    static void update(BoundHud& bound, const PulseValue& pulse);

private:
    HudButtonsServices m_services;
    PulseValue& m_pulse;
    HudSignals& m_signals;
    ManagedHudWindows m_hudWindows;
};

} // namespace gameui
