#pragma once

// Event: what the event dispatcher hands to listeners. Events are usually built on the stack
// by the code that posts them and live for one dispatch. The dispatcher routes each event to
// the listeners filed under the listener id of its type (a custom event: its own name).

#include "base/Object.h"

#include <cstdint>

namespace ax {

class Node;

class Event : public Object {
public:
    enum class Type : int32_t {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        GAME_CONTROLLER = 5,
        CUSTOM = 6,
    };

    Type getType() const { return _type; }

    // Stops the dispatcher from handing the event to any further listener.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }

    // The node of the listener being called; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }

protected:
    explicit Event(Type type) : _type(type) {}

    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace ax
