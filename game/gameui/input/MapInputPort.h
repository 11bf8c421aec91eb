// What the battle input handler tells and asks of the battle screen around the map, the seam
// between the input layer and the screen above it, and the values the input layer hands on: how a
// touch ended and the pan keys' ids. Tests hand in a recording fake.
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

// Everything around the map that the input handler tells and asks: the in-game UI, the map's taps,
// the windows over the map, the keyboard and the frame's session and simulation. The battle screen
// answers it; the handler's tests hand in a recording fake.
class MapInputPort {
public:
    // ---- The in-game UI ----
    // Once a frame while the map is active.
    virtual void update(float dt) = 0;
    virtual void mouseHover(ax::Vec2 layerPoint) = 0;
    // The end of a touch, a long press or a mouse click at `layerPoint` (the map layers' points);
    // `held`: seconds.
    virtual void mapTouched(ax::Vec2 layerPoint, TouchMotion motion, TouchSource source, float held) = 0;

    // ---- The windows over the map: pinches, hover and scrolls go to them first ----
    // A pinch while the map is not active.
    virtual void gesture(ax::Vec2 point, float scale) = 0;
    virtual void mouseMoved(ax::Vec2 point) = 0;
    // True when the console or the topmost window used the scroll (or drag).
    virtual bool mouseScrolled(ax::Vec2 point, ax::Vec2 delta) = 0;

    // ---- The keyboard ----
    virtual bool isKeyDown(ax::EventKeyboard::KeyCode key) const = 0;

    // ---- The session and the simulation ----
    // 0 when no load is under way (the session's load state).
    virtual int32_t loadState() const = 0;
    // The speed controller's simulation steps of this frame.
    virtual void stepSimulation(float dt, bool active) = 0;
    // The symbol and stats drawing re-lay themselves after a zoom change.
    virtual void zoomChanged() = 0;

protected:
    ~MapInputPort() = default;
};

} // namespace gameui
