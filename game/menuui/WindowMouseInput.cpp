/*
 * Connects the engine's mouse events to the window manager through a single listener, which the
 * constructor registers and the destructor takes out again.
 */
#include "menuui/WindowMouseInput.h"

#include "base/EventDispatcher.h"
#include "base/EventListenerMouse.h"
#include "base/EventMouse.h"
#include "menuui/WheelAmount.h"
#include "menuui/WindowManager.h"

namespace menuui {

WindowMouseInput::WindowMouseInput(ax::EventDispatcher& dispatcher, WindowManager& windows, core::Config& config)
    : m_dispatcher(dispatcher)
{
    m_dispatcher.retain();
    auto* listener = ax::EventListenerMouse::create();
    // Both lambdas hold `windows`, and this one `config`, by reference, so those objects must
    // outlive the listener.
    listener->onMouseScroll = [&windows, &config](ax::EventMouse* event) {
        if (!windows.menuSceneActive())
            return;
        windows.mouseScrolled(event->getLocation(), wheelAmount(config, {event->getScrollX(), event->getScrollY()}));
    };
    listener->onMouseMove = [&windows](ax::EventMouse* event) { windows.mouseMoved(event->getLocation()); };
    m_dispatcher.addEventListenerWithFixedPriority(listener, 1);
    m_listener = listener;
    m_listener->retain();
}

WindowMouseInput::~WindowMouseInput()
{
    // Unregistering comes first, while the references taken in the constructor still keep both
    // objects alive.
    m_dispatcher.removeEventListener(m_listener);
    m_listener->release();
    m_dispatcher.release();
}

} // namespace menuui
