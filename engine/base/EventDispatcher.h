// ax::EventDispatcher: routes events to listeners registered for nodes or by priority.
//
// This form keeps the operations the node tree calls; it holds no listeners yet, so each of
// them has nothing to act on.
#pragma once

#include "base/Object.h"

namespace ax {

class Event;
class Node;

class EventDispatcher : public Object {
public:
    EventDispatcher() = default;
    ~EventDispatcher() override = default;

    // Records that the node's listeners, and those of its subtree, may have changed order.
    void setDirtyForNode(Node* node);
    // Unregisters every listener of the node (and of its subtree when recursive).
    void removeEventListenersForTarget(Node* target, bool recursive);
    // Pauses or resumes the node's listeners (and its subtree's when recursive).
    void pauseEventListenersForTarget(Node* target, bool recursive);
    void resumeEventListenersForTarget(Node* target, bool recursive);

    // Whether events are delivered at all; the director enables it when it gets a view.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    // Delivers the event to its listeners.
    void dispatchEvent(Event* event);
    // Unregisters every listener.
    void removeAllEventListeners();

private:
    bool _isEnabled = false;
};

}  // namespace ax
