#pragma once

#include "base/Event.h"
#include "base/Vec2.h"

#include <cstdint>

namespace ax {

// A mouse button, move or wheel event. Nothing on the device builds one; ports with a mouse
// fill it. The cursor position is in view coordinates.
class EventMouse : public Event {
public:
    enum class MouseEventType : int32_t {
        MOUSE_NONE = 0,
        MOUSE_DOWN = 1,
        MOUSE_UP = 2,
        MOUSE_MOVE = 3,
        MOUSE_SCROLL = 4,
    };

    explicit EventMouse(MouseEventType mouseEventType) : Event(Type::MOUSE), _mouseEventType(mouseEventType) {}

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    int32_t getMouseButton() const { return _mouseButton; }
    void setMouseButton(int32_t button) { _mouseButton = button; }

    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }
    void setScrollData(float scrollX, float scrollY)
    {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }

    void setCursorPosition(float x, float y) { _cursor = Vec2(x, y); }
    const Vec2& getLocationInView() const { return _cursor; }
    // The cursor position converted to the engine's coordinates by the director.
    Vec2 getLocation() const;

private:
    MouseEventType _mouseEventType;
    int32_t _mouseButton = -1;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
    Vec2 _cursor;
};

}  // namespace ax
