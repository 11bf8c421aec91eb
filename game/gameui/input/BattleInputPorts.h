// What the battle input and camera handlers ask of the layers around them, each as a small
// interface that the in-game UI, the map's taps, the camera handler, the window manager, the key handler and the
// composition implement. Tests hand in recording fakes.
#pragma once

#include "base/EventKeyboard.h"
#include "base/Vec2.h"

#include <cstdint>

namespace gameui {

// The action ids of the camera pan keys in the key bindings (0: a binding that runs a command).
enum class PanAction : int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

// Whether a touch stayed within its 16-unit circle until it ended, or left it (a drag of the map).
enum class TouchMotion { Stayed, Moved };
// What made a touch: a finger (or the left mouse button), or a click of the right mouse button.
enum class TouchSource { Finger, MouseClick };

// The taps on the map as the input handler hands them on (`MapTaps` carries them out).
class MapTouches {
public:
    // The end of a touch, a long press or a mouse click at `layerPoint` (the map layers' points);
    // `held`: seconds.
    virtual void mapTouched(ax::Vec2 layerPoint, TouchMotion motion, TouchSource source, float held) = 0;

protected:
    ~MapTouches() = default;
};

// The in-game UI as the input handler reaches it: the frame update and hover.
class InGameUIInput {
public:
    virtual void update(float dt) = 0;
    virtual void mouseHover(ax::Vec2 layerPoint) = 0;

protected:
    ~InGameUIInput() = default;
};

// The camera's bookkeeping as the input handler reaches it (zoomed points, the view in points).
class MapCamera {
public:
    // Keeps `position` within the map and its borders for a view of `viewport`.
    virtual void clampPosition(ax::Vec2& position, ax::Vec2 viewport) = 0;
    // The view moved to `position`; returns the view centre in map units.
    virtual ax::Vec2 storePosition(ax::Vec2 position) = 0;
    // The zoom at which the whole map fills the viewport; 0 without a map.
    virtual float minimumZoom(ax::Vec2 viewport) const = 0;
    // After a zoom: the position that keeps `anchor` (visible units, y from the top) in place.
    virtual void anchoredZoomPosition(ax::Vec2& position, ax::Vec2 viewport, ax::Vec2 anchor) = 0;

protected:
    ~MapCamera() = default;
};

// The windows over the map: pinches, hover and scrolls go to them first.
class MapWindows {
public:
    // A pinch while the map is not active.
    virtual void gesture(ax::Vec2 point, float scale) = 0;
    virtual void mouseMoved(ax::Vec2 point) = 0;
    // True when the console or the topmost window used the scroll (or drag).
    virtual bool mouseScrolled(ax::Vec2 point, ax::Vec2 delta) = 0;

protected:
    ~MapWindows() = default;
};

// The key handler's state.
class MapKeys {
public:
    virtual bool isKeyDown(ax::EventKeyboard::KeyCode key) const = 0;
    // Whether either key bound to the pan is held; false while a text entry has the keyboard.
    virtual bool isActionHeld(PanAction action) const = 0;

protected:
    ~MapKeys() = default;
};

// The session and the simulation as the frame sees them.
class BattleFrame {
public:
    // 0 when no load is under way (the session's load state).
    virtual int32_t loadState() const = 0;
    // The speed controller's simulation steps of this frame.
    virtual void stepSimulation(float dt, bool active) = 0;
    // The symbol and stats drawing re-lay themselves after a zoom change.
    virtual void zoomChanged() = 0;

protected:
    ~BattleFrame() = default;
};

} // namespace gameui
