#pragma once

// EventListener: binds callbacks to one kind of event. The event dispatcher files each
// listener under its listener id and calls it for events that map to that id. Listeners are
// made by their kind's `create` (autoreleased); the dispatcher keeps its own reference while a
// listener is registered. The caller assigns the public callback fields after creation.

#include "base/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ax {

class Event;
class Node;

class EventListener : public Object {
public:
    // The listener's kind; informational, the dispatcher routes by listener id.
    enum class Type : int32_t {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        CUSTOM = 8,
    };

    // Whether the listener may be registered (its required callbacks are set). The base body
    // checks the routing callback.
    virtual bool checkAvailable() = 0;
    // A new, unregistered, autoreleased listener of the same kind with the same callbacks.
    virtual EventListener* clone() = 0;

    // A disabled listener receives nothing.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    // A paused listener receives nothing; the dispatcher pauses the listeners of nodes that
    // are not in the running scene.
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    void setRegistered(bool registered) { _isRegistered = registered; }
    bool isRegistered() const { return _isRegistered; }

    Type getType() const { return _type; }
    const std::string& getListenerID() const { return _listenerID; }
    // 0 for a listener ordered by its node's place in the scene; the priority otherwise.
    int32_t getFixedPriority() const { return _fixedPriority; }
    void setFixedPriority(int32_t priority) { _fixedPriority = priority; }
    // The node of a scene-graph listener; null for fixed-priority listeners. Not retained.
    Node* getAssociatedNode() const { return _node; }
    void setAssociatedNode(Node* node) { _node = node; }

    // The routing callback the dispatcher calls (all kinds except the touch kinds).
    const std::function<void(Event*)>& getOnEvent() const { return _onEvent; }

protected:
    EventListener() = default;

    bool init(Type type, std::string_view listenerID, std::function<void(Event*)> callback);

    std::function<void(Event*)> _onEvent;
    Type _type = Type::UNKNOWN;
    std::string _listenerID;
    bool _isRegistered = false;
    int32_t _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = false;
    bool _isEnabled = true;
};

}  // namespace ax
