// The base of every window's controller: the code that gives a layout its behaviour. The window
// manager owns each controller while its window is open, stacks windows by `order`, runs the
// window's continue and cancel actions and calls the virtual operations below; every default does
// nothing, so a controller replaces only what its window needs.
//
// The base sits with the window manager (which holds controllers) rather than with the screens'
// controllers (which call the window manager); the namespace is the screens' one.
#pragma once

#include "base/Size.h"
#include "base/Vec2.h"
#include "menuui/Forward.h"

#include <cstdint>
#include <memory>
#include <string>

namespace wincontrollers {

class TooltipCollection;

// The two commands of a window's root property ({"continueAction": ..., "cancelAction": ...}).
struct WindowActionSpec {
    std::string continueAction;
    std::string cancelAction;
};

// Reads the root property. Text that is not a JSON object, and members that are not strings,
// leave the actions empty (silently: most roots have no property at all).
WindowActionSpec parseWindowActionSpec(const std::string& text);

class WindowController {
public:
    WindowController();
    virtual ~WindowController();
    WindowController(const WindowController&) = delete;
    WindowController& operator=(const WindowController&) = delete;

    // The window is being torn down: unregister listeners, stop timers, save state. The commands
    // registered with the controller as owner are removed by the window manager before this.
    virtual void windowClosing() {}
    // The wheel over the window; true when consumed.
    virtual bool mouseScrolled(const ax::Vec2& /*point*/, const ax::Vec2& /*scroll*/) { return false; }
    // A pinch: the factor since the previous report.
    virtual void gesture(const ax::Vec2& /*point*/, float /*scale*/) {}
    // The root node the controller was built with.
    virtual ax::Node* getRootNode() = 0;
    // The window's own key bindings, or null.
    virtual vdl::utils::KeyDescriptions* getKeyBindings() { return nullptr; }
    // A label's height changed after `setControlText`.
    virtual void controlTextChanged(ax::ui::Text* /*label*/, float /*oldHeight*/, float /*newHeight*/) {}
    // A control's visibility changed through `setControlVisibility`.
    virtual void controlVisibilityChanged(ax::Node* /*node*/) {}
    // Once per frame while the window is open.
    virtual void update(float /*dt*/) {}

    // Set by the factory and the window manager.
    std::string continueAction;
    std::string cancelAction;
    std::unique_ptr<TooltipCollection> tooltips;
    int32_t order = 0;
    // The layout's own size, and how far its free controls were moved to centre it on the screen.
    ax::Size designSize;
    ax::Vec2 centring;
};

} // namespace wincontrollers
