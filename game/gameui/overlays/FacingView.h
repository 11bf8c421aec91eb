// Turning the selected unit: a drag from the unit shows a blue arrow that snaps to the six hex
// sides and issues a Face order where the drag ends; two turn buttons (the layout's
// "turnClockwiseButton" and "turnAnticlockwiseButton", or two sprite buttons beside the unit when
// the layout has none); and the command "faceSnapping" (degrees, positive clockwise) that those
// buttons and the key bindings run with 60 and -60. Map points given here are in map units.
#pragma once

#include "gameui/common/Forward.h"

#include "base/Vec2.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace gameui {

class HudOrders;
struct HudSignals;
class SpriteButton;

class FacingView final {
public:
    // Registers "faceSnapping".
    FacingView(const state::EntityManager& entities, const art::Frames& frames, ax::Node& arrowParent,
        ax::Node& buttonParent, const staticmodel::Mod& mod, scripting::CommandManager& commands,
        const logic::CombatInfo& combat);
    ~FacingView();
    FacingView(const FacingView&) = delete;
    FacingView& operator=(const FacingView&) = delete;

    // The in-game UI lends its signals here while it lives.
    void setSignals(HudSignals* signals) { m_signals = signals; }
    // Null possible orders also end a drag (the arrow stays as it is).
    void setContext(HudOrders* orders, const staticmodel::World* world);
    // Looks up the layout's turn buttons and hides those found.
    void bindControls(ax::Node* root);
    void clearControls();
    void addRequiredResources(std::set<std::string>& resources) const;

    // Starts showing the drag arrow for the unit; -1 ends the drag where it is, with no order.
    void beginFacingDrag(int32_t entity);
    bool isDragging() const { return m_dragEntity != -1; }
    // The unit being turned (-1: none).
    int32_t draggedUnit() const { return m_dragEntity; }
    // The arrow follows the point; the sprite buttons follow the hover.
    void dragTo(ax::Vec2 point);
    // Ends a drag away from the unit with a Face order and taps the sprite buttons; true when
    // the touch was the view's.
    bool mapTouched(ax::Vec2 point);
    // Shows the turn buttons when the selected unit of this side may turn, hides them otherwise.
    void refreshTurnButtons();
    // On ActionStarted: the arrow and all turn buttons hidden; a drag stays as it is.
    void hideControls();
    // Turns the selected unit by `degrees` (positive clockwise) snapped to multiples of it; 0 or
    // a value that is not finite is refused with a log line.
    void faceSnapping(float degrees);

    ax::Sprite* arrow() const { return m_arrow; }
    const SpriteButton* anticlockwiseSpriteButton() const { return m_anticlockwise.get(); }
    const SpriteButton* clockwiseSpriteButton() const { return m_clockwise.get(); }

private:
    // Places and turns the arrow over the drag unit; false without Position and Facing.
    bool placeArrow(float angle);
    // The drag unit's direction to `point` snapped to a hex side; false on the unit itself.
    bool snappedDirection(ax::Vec2 point, ax::Vec2& direction) const;
    void endDrag();
    ax::Vec2 hoverPoint(ax::Vec2 point) const;

    const state::EntityManager& m_entities;
    const art::Frames& m_frames;
    ax::Node& m_arrowParent;
    ax::Node& m_buttonParent;
    const staticmodel::Mod& m_mod;
    scripting::CommandManager& m_commands;
    const logic::CombatInfo& m_combat;
    HudSignals* m_signals = nullptr;
    HudOrders* m_orders = nullptr;
    int32_t m_dragEntity = -1;
    ax::Sprite* m_arrow = nullptr; // held by the arrow parent
    std::unique_ptr<SpriteButton> m_anticlockwise;
    std::unique_ptr<SpriteButton> m_clockwise;
    const staticmodel::World* m_world = nullptr;
    // The layout's turn buttons, when it has them; held by the layout.
    struct Controls {
        ax::ui::Button* clockwise = nullptr;
        ax::ui::Button* anticlockwise = nullptr;
    } m_controls;
};

} // namespace gameui
