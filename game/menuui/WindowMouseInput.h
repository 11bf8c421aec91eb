// The pointer's wheel and moves, as the engine's mouse events, to the window manager: the wheel
// for scrolling lists and the console, moves for button highlights and tooltips. On the battle
// map the in-game input handler routes them itself; this listener serves the menus (and both,
// since the window manager decides what consumes the wheel). Points are in design units.
// Main thread only.
#pragma once

#include "menuui/Forward.h"

namespace menuui {

class WindowManager;

class WindowMouseInput {
public:
    // Listens on `dispatcher` (retained) until destroyed.
    WindowMouseInput(ax::EventDispatcher& dispatcher, WindowManager& windows);
    ~WindowMouseInput();
    WindowMouseInput(const WindowMouseInput&) = delete;
    WindowMouseInput& operator=(const WindowMouseInput&) = delete;

private:
    ax::EventDispatcher& m_dispatcher;
    ax::EventListener* m_listener = nullptr;
};

} // namespace menuui
