// The HUD's end-turn and objectives buttons. The end-turn button owns "endTurn" and
// "endTurnConfirmed": it may ask for confirmation, has the phasing side's compulsory end-of-turn
// moves carried out one by one, and only then issues the EndTurn order; its highlight pulses when
// the side has nothing left to do. The objectives button opens "objectives" ("showObjectives") and
// its highlight pulses until the player has looked. The layout's button scripts run the commands.
#pragma once

#include "gameui/common/Forward.h"

namespace gameui {

class HudOrders;
struct HudWindows;
struct HudSignals;

class EndTurnButton {
public:
    // Registers the commands, keeps the button's X, hides the highlight, and disables the button
    // before the game while a deployment is pending.
    EndTurnButton(ax::ui::Button& button, ax::Sprite& highlight, const PulseValue& pulse,
        scripting::CommandManager& commands, core::Config& config, HudWindows& windows,
        const state::EntityManager& entities, HudSignals& signals);
    ~EndTurnButton();
    EndTurnButton(const EndTurnButton&) = delete;
    EndTurnButton& operator=(const EndTurnButton&) = delete;

    void setPossibleOrders(HudOrders* orders) { m_orders = orders; }
    // Shown at the saved X; hidden by moving it 5000 to the left (and its highlight hidden).
    void show(bool shown);
    void setEnabled(bool enabled);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    void updatePulse();

    // "endTurn": confirmation first unless the setting is off or the button is highlighted. In the
    // local side's deployment it ends the deployment ("endDeployment") instead.
    void endTurn();
    // "endTurnConfirmed": closes the confirmation, then the next end-of-turn move or the end.
    void endTurnConfirmed();
    // After each completed action: goes on while the end-of-turn moves run.
    void continueEndTurn();

private:
    void moveOrEnd(const orders::PossibleOrder& endTurnOrder);

    bool m_highlighted = false;
    scripting::CommandManager& m_commands;
    ax::ui::Button& m_button;
    ax::Sprite& m_highlight;
    const PulseValue& m_pulse;
    core::Config& m_config;
    HudWindows& m_windows;
    HudOrders* m_orders = nullptr;
    float m_savedX;
    HudSignals& m_signals;
    const state::EntityManager& m_entities;
};

class ObjectivesButton {
public:
    // Registers "showObjectives"; the highlight keeps the layout's visibility.
    ObjectivesButton(ax::ui::Button& button, ax::Sprite& highlight, const PulseValue& pulse,
        scripting::CommandManager& commands, HudWindows& windows);
    ~ObjectivesButton();
    ObjectivesButton(const ObjectivesButton&) = delete;
    ObjectivesButton& operator=(const ObjectivesButton&) = delete;

    // Opens "objectives" and hides the highlight for good.
    void showObjectives();
    void updatePulse();

private:
    scripting::CommandManager& m_commands;
    ax::Sprite& m_highlight;
    const PulseValue& m_pulse;
    HudWindows& m_windows;
};

} // namespace gameui
