#pragma once

// EventDispatcher: the engine's one listener registry and event router.
//
// Listeners are filed by listener id. For one id they are called in this order: fixed
// priorities below 0 (lowest first), then listeners tied to nodes in the order in which the
// running scene draws them, front-most first, then fixed priorities above 0 (lowest first).
// Touches go first, touch by touch, to one-by-one listeners, which may claim and swallow
// them; what is left goes to all-at-once listeners. Touch and mouse events reach node
// listeners once per camera that sees the node, the top camera first.
//
// Listeners registered or removed while an event is being dispatched take effect when the
// outermost dispatch ends: a removed listener is skipped at once but stays alive until then.
// Everything here runs on the main thread.

#include "base/Object.h"
#include "base/StringHash.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <tsl/robin_map.h>

namespace ax {

class Event;
class EventCustom;
class EventListener;
class EventListenerCustom;
class EventTouch;
class Node;

class EventDispatcher : public Object {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // --- Registration ----------------------------------------------------------------------
    // Files a listener ordered by its node's place in the running scene. A listener whose
    // required callbacks are missing is silently not registered. The node must not be null.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Files a listener at a fixed priority, which must not be 0 (0 marks node listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int32_t fixedPriority);
    // Creates a custom listener for the event name and files it at priority 1. Returns it
    // (autoreleased; the dispatcher holds its own reference while it is registered).
    EventListenerCustom* addCustomEventListener(std::string_view eventName,
                                                const std::function<void(EventCustom*)>& callback);

    // --- Removal ---------------------------------------------------------------------------
    // Unregisters one listener; null and listeners not registered are ignored.
    void removeEventListener(EventListener* listener);
    // Unregisters every listener of the node (and of its descendants when recursive).
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    // Unregisters every listener except those filed under the reserved ids
    // "event_come_to_foreground", "event_come_to_background" and "event_renderer_recreated".
    void removeAllEventListeners();

    // --- Nodes -----------------------------------------------------------------------------
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    // The node's listeners, and those of its descendants, may have changed order.
    void setDirtyForNode(Node* node);

    // --- Dispatch --------------------------------------------------------------------------
    // While disabled (until the director has its view) every event is dropped.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    // Hands the event to its listeners now; returns when all of them have seen it.
    void dispatchEvent(Event* event);
    // Dispatches a custom event of that name carrying userData.
    void dispatchCustomEvent(std::string_view eventName, void* userData = nullptr);

    // The listener id an event is dispatched to (a custom event: its name; touches: none).
    static std::string_view getListenerIDForEvent(const Event* event);

private:
    // The listeners of one listener id: fixed priorities and node listeners in two lists.
    class EventListenerVector {
    public:
        size_t size() const;
        bool empty() const;
        // Fixed priority non-zero goes to the fixed list, anything else to the node list.
        void push_back(EventListener* listener);
        void clearSceneGraphListeners() { _sceneGraphListeners.reset(); }
        void clearFixedPriorityListeners() { _fixedListeners.reset(); }
        std::vector<EventListener*>* getFixedPriorityListeners() const { return _fixedListeners.get(); }
        std::vector<EventListener*>* getSceneGraphPriorityListeners() const { return _sceneGraphListeners.get(); }
        // After a fixed sort: the number of negative priorities, the index of the first positive.
        int64_t getGt0Index() const { return _gt0Index; }
        void setGt0Index(int64_t index) { _gt0Index = index; }

    private:
        std::unique_ptr<std::vector<EventListener*>> _fixedListeners;
        std::unique_ptr<std::vector<EventListener*>> _sceneGraphListeners;
        int64_t _gt0Index = 0;
    };

    enum class DirtyFlag : uint32_t {
        NONE = 0,
        FIXED_PRIORITY = 1,
        SCENE_GRAPH_PRIORITY = 2,
        ALL = 3,
    };


    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    void setDirty(std::string_view listenerID, DirtyFlag flag);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    EventListenerVector* getListeners(std::string_view listenerID) const;
    void removeEventListenersForListenerID(std::string_view listenerID);
    void unlinkListener(std::vector<EventListener*>& list, size_t index);

    void updateDirtyFlagForSceneGraph();
    void sortEventListeners(std::string_view listenerID);
    void sortEventListenersOfFixedPriority(std::string_view listenerID);
    void sortEventListenersOfSceneGraphPriority(std::string_view listenerID, Node* root);
    void visitTarget(Node* node, bool isRoot);

    void dispatchTouchEvent(EventTouch* event);
    // Walks the listeners in calling order; onEvent(listener) returns true to stop the walk.
    template <class F>
    void dispatchEventToListeners(EventListenerVector* listeners, const F& onEvent);
    // The same, offering node listeners once per camera that sees their node.
    template <class F>
    void dispatchTouchEventToListeners(EventListenerVector* listeners, const F& onEvent);
    void updateListeners(Event* event);
    void cleanToRemovedListeners();

    StringMap<EventListenerVector*> _listenerMap;
    StringMap<DirtyFlag> _priorityDirtyFlagMap;
    tsl::robin_map<Node*, std::vector<EventListener*>*> _nodeListenersMap;
    tsl::robin_map<Node*, int32_t> _nodePriorityMap;
    tsl::robin_map<float, std::vector<Node*>> _globalZOrderNodeMap;
    std::vector<EventListener*> _toAddedListeners;
    std::vector<EventListener*> _toRemovedListeners;
    std::set<Node*> _dirtyNodes;
    int32_t _inDispatch = 0;
    bool _isEnabled = false;
    int32_t _nodePriorityIndex = 0;
    std::set<std::string, std::less<>> _internalCustomListenerIDs;
};

}  // namespace ax
