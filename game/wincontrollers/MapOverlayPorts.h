// What the map overlay's controller hands on, each to the part of the battle screen that acts on
// it: the layout's changes to the in-game interface, the mouse wheel to the event log, the
// window's closing to the HUD bound to its controls.
#pragma once

#include "base/Vec2.h"

namespace ax {
class Node;
namespace ui {
class Text;
}
} // namespace ax

namespace wincontrollers {

// The layout's changes the panels over the map follow.
class MapOverlayInput {
public:
    virtual void controlTextChanged(ax::ui::Text* label, float oldHeight, float newHeight) = 0;
    virtual void controlVisibilityChanged(ax::Node* node) = 0;

protected:
    ~MapOverlayInput() = default;
};

// The mouse wheel over the overlay.
class MapOverlayScroll {
public:
    // True when the wheel scrolled something.
    virtual bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& delta) = 0;

protected:
    ~MapOverlayScroll() = default;
};

// What was bound to the overlay's controls.
class MapOverlayControls {
public:
    // The window is closing: nothing may keep its controls.
    virtual void unbind() = 0;

protected:
    ~MapOverlayControls() = default;
};

// Who answers the overlay; each outlives the window.
struct MapOverlayParts {
    MapOverlayInput& layout;
    MapOverlayScroll& scroll;
    MapOverlayControls& controls;
};

} // namespace wincontrollers
