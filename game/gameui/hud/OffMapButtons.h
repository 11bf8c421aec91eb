// Two HUD buttons for attacks that are not ordinary fire. "selectOffMapButton" shows while the
// phasing local side has an off-map support unit ready (naval guns, artillery, drones, air
// strikes, paratroopers), pictured and tooltipped after the first such unit; "attackHexButton"
// shows when the selected unit can attack a hex, and arms an attack-hex mode ("toggleAttackHex")
// in which the in-game UI offers only those targets.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>

namespace gameui {

class HudOrders;
struct HudSignals;

class SelectOffMapButton {
public:
    // Subscribes to EntitySpawned: a spawn while the button is hidden refreshes it.
    SelectOffMapButton(const state::EntityManager& entities, const logic::EntityInfo& entityInfo,
        const logic::CombatInfo& combat, scripting::EventManager& events, const staticmodel::Mod& mod,
        const PulseValue& pulse);
    ~SelectOffMapButton();
    SelectOffMapButton(const SelectOffMapButton&) = delete;
    SelectOffMapButton& operator=(const SelectOffMapButton&) = delete;

    // Keeps the controls, hides the highlight and refreshes.
    void bindControls(ax::ui::Button* button, ax::Sprite* highlight, wincontrollers::TooltipCollection* tooltips);
    void setPossibleOrders(HudOrders* orders);
    void setWorld(const staticmodel::World* world);
    void clearControls();
    // Shows the button for the first ready unit other than `excluded` (-1: any).
    void refresh(int32_t excluded);
    void setHighlighted(bool highlighted);
    void updatePulse();

    bool isAvailable(uint32_t entity) const;
    // The first ready unit after `current` in the store's order, else the first ready one; -1.
    int32_t nextAvailableUnit(int32_t current) const;

private:
    bool m_highlighted = false;
    const staticmodel::Mod& m_mod;
    ax::ui::Button* m_button = nullptr;
    ax::Sprite* m_highlight = nullptr;
    const state::EntityManager& m_entities;
    HudOrders* m_orders = nullptr;
    const logic::EntityInfo& m_entityInfo;
    const logic::CombatInfo& m_combat;
    const PulseValue& m_pulse;
    const staticmodel::World* m_world = nullptr;
    wincontrollers::TooltipCollection* m_tooltips = nullptr;
    scripting::EventManager& m_events;
};

class AttackHexButton {
public:
    // Registers "toggleAttackHex" and hides the button.
    AttackHexButton(ax::ui::Button& button, scripting::CommandManager& commands, HudSignals& signals);
    ~AttackHexButton();
    AttackHexButton(const AttackHexButton&) = delete;
    AttackHexButton& operator=(const AttackHexButton&) = delete;

    // Hides the button; the mode stays as it is.
    void setPossibleOrders(HudOrders* orders);
    // Shown, titled "Smoke" or "Drone", while an AttackHex order is possible; disarmed otherwise.
    void refresh(int32_t entity);
    bool isArmed() const { return m_armed; }
    // Flips the mode and selects the unit again, which rebuilds the offered targets.
    void toggleAttackHex();

private:
    ax::ui::Button& m_button;
    scripting::CommandManager& m_commands;
    HudSignals& m_signals;
    HudOrders* m_orders = nullptr;
    bool m_armed = false;
};

} // namespace gameui
