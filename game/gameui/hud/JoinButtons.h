// Four small HUD classes of the battle screen. The join buttons ("unitJoinButton0" and
// "unitJoinButton1") join a leader to a unit or a unit to a leader, attach artillery to a leader,
// or unjoin; the join highlight marks a set of units with hex-shaped sprites; the rally button
// shows for leaders; the force-march button for infantry that may still force-march, pressed
// while the unit is force-marching. Their presses are in-game UI commands that call them.
#pragma once

#include "gameui/common/Forward.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace gameui {

class HexHighlight;
class HudOrders;

class JoinButtons {
public:
    // What the buttons do: join the selected unit to another, or take a joined one out.
    enum class Mode { Join, Unjoin };

    // Looks up both buttons (a missing one leaves a null entry); the in-game UI hides them after.
    JoinButtons(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root,
        logic::PositionInfo& positions, wincontrollers::TooltipCollection& tooltips);

    void hideAll();
    void setPossibleOrders(HudOrders* orders) { m_orders = orders; }
    void clearControls();
    // Without both buttons nothing changes.
    void refresh(int32_t entity);
    Mode mode() const { return m_mode; }
    // A leader's button 0 joins a unit, button 1 artillery; anyone else joins the one possible join.
    void join(int32_t buttonIndex);
    void unjoin();

private:
    void showButton(size_t index, const char* normal, const char* pressed, bool enabled, const char* tooltip);

    const state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    wincontrollers::TooltipCollection& m_tooltips;
    std::vector<ax::ui::Button*> m_buttons;
    HudOrders* m_orders = nullptr;
    Mode m_mode = Mode::Join;
    int32_t m_selected = -1;
};

class JoinHighlight {
public:
    // `programState` is the hex highlight's shader state, shared; the pulse is not kept.
    JoinHighlight(ax::Node& parent, const staticmodel::Mod& mod, const PulseValue& pulse, const art::Frames& frames,
        const state::EntityManager& entities, ax::backend::ProgramState* programState);

    // One marker per unit with a Position, in id order; `alternate` takes colour 6 instead of 0.
    void show(const std::set<uint32_t>& units, bool alternate);
    void hide();
    const std::vector<ax::Sprite*>& markers() const { return m_markers; }

private:
    const staticmodel::Mod& m_mod;
    ax::Node& m_parent;
    const art::Frames& m_frames;
    const state::EntityManager& m_entities;
    ax::backend::ProgramState* m_programState;
    std::vector<ax::Sprite*> m_markers; // held by the parent; the pool only grows
};

class RallyButton {
public:
    RallyButton(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root,
        logic::PositionInfo& positions, const staticmodel::World* world, HexHighlight* hexHighlight);

    // The person's orders: their side's leaders show the button (null: none does).
    void setPossibleOrders(HudOrders* orders) { m_orders = orders; }
    // Shown for a leader of the person's side.
    void refresh(int32_t entity);
    void setPressed(bool pressed);
    void clearControls() { m_button = nullptr; }

private:
    const state::EntityManager& m_entities;
    ax::ui::Button* m_button;
    HudOrders* m_orders = nullptr;
};

class ForceMarchButton {
public:
    ForceMarchButton(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root);

    // The person's orders: only their side's units are offered the march (null: none is).
    void setPossibleOrders(HudOrders* orders) { m_orders = orders; }
    // Shown for unmoved infantry of the person's side, phasing and with action points; pressed
    // while `fm`.
    void refresh(int32_t entity);
    void clearControls() { m_button = nullptr; }

private:
    const state::EntityManager& m_entities;
    ax::ui::Button* m_button;
    HudOrders* m_orders = nullptr;
    bool m_pressedShown = false;
};

} // namespace gameui
