// The pointer's wheel and moves, as the engine's mouse events, to the window manager: the wheel
// for scrolling lists and the console, in points by the mouse settings (WheelAmount.h), moves for
// button highlights and tooltips. On the battle map the in-game input handler routes the wheel
// itself, so this listener passes it on only while the menus' scene runs; moves it passes on in
// both (the window manager decides what they touch). Points are in design units.
// Main thread only.
#pragma once

#include "menuui/Forward.h"

namespace menuui {

class WindowManager;

class WindowMouseInput {
public:
    // Listens on `dispatcher` (retained) until destroyed.
    WindowMouseInput(ax::EventDispatcher& dispatcher, WindowManager& windows, core::Config& config);
    ~WindowMouseInput();
    WindowMouseInput(const WindowMouseInput&) = delete;
    WindowMouseInput& operator=(const WindowMouseInput&) = delete;

private:
    ax::EventDispatcher& m_dispatcher;
    ax::EventListener* m_listener = nullptr;
};

} // namespace menuui
