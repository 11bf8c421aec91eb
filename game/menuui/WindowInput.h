// What the window manager asks of the key handler and of the command console, kept to two small
// interfaces so that each can be built and tested apart from the window manager.
#pragma once

#include "base/Vec2.h"
#include "menuui/Forward.h"

namespace menuui {

// The key handler's two binding slots the window manager fills: its own global bindings (grave and
// ctrl + y for the console, escape and space for the topmost window's cancel and continue), and
// the topmost window's bindings after every window change (null: the window has none).
class WindowKeyRouting {
public:
    virtual ~WindowKeyRouting() = default;
    virtual void setBaseBindings(vdl::utils::KeyDescriptions* bindings) = 0;
    virtual void setWindowBindings(vdl::utils::KeyDescriptions* bindings) = 0;
};

// The command console as the window manager drives it: once per frame, before the windows, and
// first in line for the wheel.
class ConsoleOverlay {
public:
    virtual ~ConsoleOverlay() = default;
    virtual void update(float dt) = 0;
    // True when the console consumed the wheel.
    virtual bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) = 0;
};

} // namespace menuui
