/*
 * Delivers posted events to the callbacks registered for their listener id, in priority order.
 * Registration files a listener in a per-id entry with a fixed-priority list and a node list, and
 * marks that id dirty. A dispatch turns dirty nodes into dirty ids, sorts what is dirty, then
 * walks the lists until the event is stopped. Touch and mouse events use a second walk that goes
 * through the node listeners camera by camera, and touches add claiming and swallowing on top.
 * Callbacks may add, remove and dispatch: _inDispatch counts the nesting, and updateListeners
 * applies the queued changes.
 */
#include "base/EventDispatcher.h"

#include "base/Camera.h"
#include "base/Director.h"
#include "base/DirectorInstance.h"
#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerTouchAllAtOnce.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/EventTouch.h"
#include "base/Node.h"
#include "base/ProtectedNode.h"
#include "base/Scene.h"
#include "base/Touch.h"

#include <algorithm>

// Invariants:
//  - a registered listener is in exactly one list of its id's entry, or in _toAddedListeners;
//    a node listener is also in its node's list in _nodeListenersMap;
//  - while _inDispatch > 0 no list is shortened or grown: removals only clear `registered`
//    (and queue the listener in _toRemovedListeners), additions wait in _toAddedListeners.
//    The outermost dispatch applies both when it ends (updateListeners). The one exception
//    is an event stopped by a touch listener, which applies them at once and ends the walk.
//  - each registration owns one reference to its listener.
//
// Ordering: lists are re-sorted only when their id's dirty flag says so. Node listeners are
// numbered by a walk of the running scene in drawing order (visitTarget); the highest number,
// the front-most node, is called first.

namespace ax {

namespace {

// dispatchTouchEvent casts what it finds under each of these ids without a check, so only
// listeners of the matching touch class may carry them.
constexpr std::string_view kTouchOneByOne = "__ax_touch_one_by_one";
constexpr std::string_view kTouchAllAtOnce = "__ax_touch_all_at_once";

// Listener ids that removeAllEventListeners leaves alone.
constexpr std::string_view kInternalCustomListenerIDs[] = {
    "event_come_to_foreground",
    "event_come_to_background",
    "event_renderer_recreated",
};

// The plain walks ask this right before each call, because an earlier callback of the same
// dispatch may have disabled, paused or removed the listener. A removed one is still in its list
// at that point, with its registered flag cleared.
bool isCallable(const EventListener* listener)
{
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

// Erases the first occurrence of value; false when absent.
template <class T>
bool eraseFirst(std::vector<T>& list, T value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) {
        return false;
    }
    list.erase(it);
    return true;
}

// The running scene of the director that owns this dispatcher. Null once that director has ended
// (nodes keep its dispatcher alive and may still dispatch): another director's scene orders
// nothing here, and asking for the director would make one.
Scene* ownDirectorsRunningScene(const EventDispatcher* dispatcher)
{
    Director* director = detail::existingDirector();
    return director != nullptr && director->getEventDispatcher() == dispatcher ? director->getRunningScene() : nullptr;
}

}  // namespace

// --- EventListenerVector ---------------------------------------------------------------------

size_t EventDispatcher::EventListenerVector::size() const
{
    // Also counts listeners that were unregistered during a dispatch and still wait in their list
    // for updateListeners.
    size_t count = 0;
    if (_fixedListeners) {
        count += _fixedListeners->size();
    }
    if (_sceneGraphListeners) {
        count += _sceneGraphListeners->size();
    }
    return count;
}

bool EventDispatcher::EventListenerVector::empty() const
{
    return (!_fixedListeners || _fixedListeners->empty()) && (!_sceneGraphListeners || _sceneGraphListeners->empty());
}

// Priority 0 is the mark of a node listener, so the priority has to be set before the listener is
// filed. Each list is made on first use. The newcomer goes to the end, and the caller must set the
// dirty flag that gets it sorted.
void EventDispatcher::EventListenerVector::push_back(EventListener* listener)
{
    auto& list = listener->getFixedPriority() == 0 ? _sceneGraphListeners : _fixedListeners;
    if (!list) {
        list = std::make_unique<std::vector<EventListener*>>();
        list->reserve(100);
    }
    list->push_back(listener);
}

// --- Construction ----------------------------------------------------------------------------

EventDispatcher::EventDispatcher()
{
    _toAddedListeners.reserve(50);
    _toRemovedListeners.reserve(50);
    for (std::string_view id : kInternalCustomListenerIDs) {
        _internalCustomListenerIDs.emplace(id);
    }
}

EventDispatcher::~EventDispatcher()
{
    // Without reserved ids, removeAllEventListeners removes everything.
    _internalCustomListenerIDs.clear();
    removeAllEventListeners();
    // Both maps hold raw owning pointers, so the entries that the removal left behind are freed by
    // hand.
    for (auto& entry : _listenerMap) {
        delete entry.second;
    }
    for (auto& entry : _nodeListenersMap) {
        delete entry.second;
    }
}

// --- Registration ----------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    // A listener that is not available is ignored without notice. The node is stored before filing
    // because forceAddEventListener reads it, and priority 0 selects the node list.
    if (!listener->checkAvailable()) {
        return;
    }
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addEventListener(listener);
}

// The priority must not be 0: push_back would file the listener among the node listeners, and
// forceAddEventListener would then ask a null node whether it is running. Negative priorities are
// called before the node listeners, positive ones after them. The pause flag is cleared because
// there is no node through which this listener could be resumed later.
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int32_t fixedPriority)
{
    if (!listener->checkAvailable()) {
        return;
    }
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    listener->setPaused(false);
    addEventListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(std::string_view eventName,
                                                             const std::function<void(EventCustom*)>& callback)
{
    // Priority 1 places the callback after the node listeners and, as the sort is stable, after
    // earlier listeners of this event with the same priority.
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Takes the one reference that the registration owns, whether the listener is filed now or has to
// wait. Filing during a dispatch could reallocate a vector that a walk further up the stack is
// reading, hence the queue. A listener added by a callback is not called until updateListeners has
// filed it.
void EventDispatcher::addEventListener(EventListener* listener)
{
    if (_inDispatch == 0) {
        forceAddEventListener(listener);
    } else {
        _toAddedListeners.push_back(listener);
    }
    listener->retain();
}

// Files the listener, making the id's entry if there is none, and flags only the list it joined.
// It does not retain: addEventListener has done so, also for the queued listeners that
// updateListeners passes in.
void EventDispatcher::forceAddEventListener(EventListener* listener)
{
    const std::string& id = listener->getListenerID();
    auto it = _listenerMap.find(id);
    EventListenerVector* listeners = nullptr;
    if (it == _listenerMap.end()) {
        listeners = new EventListenerVector();
        _listenerMap.emplace(id, listeners);
    } else {
        listeners = it->second;
    }
    listeners->push_back(listener);

    if (listener->getFixedPriority() == 0) {
        setDirty(id, DirtyFlag::SCENE_GRAPH_PRIORITY);
        Node* node = listener->getAssociatedNode();
        associateNodeAndEventListener(node, listener);
        // A listener on a node that is not running starts paused and needs
        // resumeEventListenersForTarget to wake it. For a queued listener this is decided when the
        // queue is emptied, not when it was added.
        if (!node->isRunning()) {
            listener->setPaused(true);
        }
    } else {
        setDirty(id, DirtyFlag::FIXED_PRIORITY);
    }
}

// Flags are combined, so a pending fixed-priority sort survives when a node change is reported for
// the same id. sortEventListeners tests the two bits separately.
void EventDispatcher::setDirty(std::string_view listenerID, DirtyFlag flag)
{
    auto it = _priorityDirtyFlagMap.find(listenerID);
    if (it == _priorityDirtyFlagMap.end()) {
        _priorityDirtyFlagMap.emplace(std::string(listenerID), flag);
    } else {
        it.value() = static_cast<DirtyFlag>(static_cast<uint32_t>(it->second) | static_cast<uint32_t>(flag));
    }
}

// The map owns the list, but the node is not retained here. Its listeners therefore have to be
// removed before the node goes away.
void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener)
{
    auto it = _nodeListenersMap.find(node);
    if (it == _nodeListenersMap.end()) {
        auto* list = new std::vector<EventListener*>();
        list->push_back(listener);
        _nodeListenersMap.emplace(node, list);
    } else {
        it->second->push_back(listener);
    }
}

// Drops the node's entry together with its last listener, so being in _nodeListenersMap means
// having at least one; visitTarget and setDirtyForNode rely on that. The list may be freed here,
// so a loop that removes listeners must run over a copy.
void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener)
{
    auto it = _nodeListenersMap.find(node);
    if (it == _nodeListenersMap.end()) {
        return;
    }
    std::vector<EventListener*>* list = it->second;
    eraseFirst(*list, listener);
    if (list->empty()) {
        delete list;
        _nodeListenersMap.erase(it);
    }
}

EventDispatcher::EventListenerVector* EventDispatcher::getListeners(std::string_view listenerID) const
{
    auto it = _listenerMap.find(listenerID);
    return it == _listenerMap.end() ? nullptr : it->second;
}

// --- Pausing and order -----------------------------------------------------------------------

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end()) {
        for (EventListener* listener : *it->second) {
            listener->setPaused(true);
        }
    }
    // Queued listeners are paused too. The pause lasts once they are filed, because
    // forceAddEventListener can set the flag but does not clear it.
    for (EventListener* listener : _toAddedListeners) {
        if (listener->getAssociatedNode() == target) {
            listener->setPaused(true);
        }
    }
    if (recursive) {
        for (Node* child : target->getChildren()) {
            pauseEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end()) {
        for (EventListener* listener : *it->second) {
            listener->setPaused(false);
        }
    }
    for (EventListener* listener : _toAddedListeners) {
        if (listener->getAssociatedNode() == target) {
            listener->setPaused(false);
        }
    }
    // The drawing order may have changed while the listeners were paused, so they are marked for a
    // new sort. This goes down the whole subtree even when the resume itself is not recursive.
    setDirtyForNode(target);
    if (recursive) {
        for (Node* child : target->getChildren()) {
            resumeEventListenersForTarget(child, true);
        }
    }
}

// Records only nodes that have listeners, but still descends through the others, since moving a
// node moves its descendants in the drawing order as well.
void EventDispatcher::setDirtyForNode(Node* node)
{
    if (_nodeListenersMap.find(node) != _nodeListenersMap.end()) {
        _dirtyNodes.insert(node);
    }
    for (Node* child : node->getChildren()) {
        setDirtyForNode(child);
    }
}

// Translates dirty nodes into dirty listener ids at the start of a dispatch, so ten moves of one
// node between two events cost at most one sort for each id it listens to. A node whose listeners
// have gone in the meantime is looked up by pointer only and skipped.
void EventDispatcher::updateDirtyFlagForSceneGraph()
{
    if (_dirtyNodes.empty()) {
        return;
    }
    for (Node* node : _dirtyNodes) {
        auto it = _nodeListenersMap.find(node);
        if (it != _nodeListenersMap.end()) {
            for (EventListener* listener : *it->second) {
                setDirty(listener->getListenerID(), DirtyFlag::SCENE_GRAPH_PRIORITY);
            }
        }
    }
    _dirtyNodes.clear();
}

void EventDispatcher::sortEventListeners(std::string_view listenerID)
{
    auto it = _priorityDirtyFlagMap.find(listenerID);
    if (it == _priorityDirtyFlagMap.end() || it->second == DirtyFlag::NONE) {
        return;
    }
    const auto flag = static_cast<uint32_t>(it->second);
    // Cleared before the sorts because the branch for a missing scene sets the scene-graph bit
    // again; clearing afterwards would lose it. With both bits set and no running scene, the fixed
    // list is sorted now and only the scene-graph bit remains.
    it.value() = DirtyFlag::NONE;

    if ((flag & static_cast<uint32_t>(DirtyFlag::FIXED_PRIORITY)) != 0) {
        sortEventListenersOfFixedPriority(listenerID);
    }
    if ((flag & static_cast<uint32_t>(DirtyFlag::SCENE_GRAPH_PRIORITY)) != 0) {
        if (Node* root = ownDirectorsRunningScene(this)) {
            sortEventListenersOfSceneGraphPriority(listenerID, root);
        } else {
            // No scene to order by yet: sort at a later dispatch.
            setDirty(listenerID, DirtyFlag::SCENE_GRAPH_PRIORITY);
        }
    }
}

void EventDispatcher::sortEventListenersOfFixedPriority(std::string_view listenerID)
{
    EventListenerVector* listeners = getListeners(listenerID);
    if (listeners == nullptr || listeners->getFixedPriorityListeners() == nullptr) {
        return;
    }
    std::vector<EventListener*>& fixed = *listeners->getFixedPriorityListeners();
    // Ascending, with equal priorities left in order of registration: 1, -2, 5, -1 becomes -2, -1,
    // 1, 5.
    std::stable_sort(fixed.begin(), fixed.end(), [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    // Counts the leading negatives, which is where the dispatch walks break off to call the node
    // listeners. For -2, -1, 1, 5 the index is 2.
    int64_t negatives = 0;
    while (negatives < static_cast<int64_t>(fixed.size()) && fixed[negatives]->getFixedPriority() < 0) {
        ++negatives;
    }
    listeners->setGt0Index(negatives);
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(std::string_view listenerID, Node* root)
{
    EventListenerVector* listeners = getListeners(listenerID);
    if (listeners == nullptr || listeners->getSceneGraphPriorityListeners() == nullptr) {
        return;
    }
    // The numbers are rebuilt from the whole scene for each sort, since one move can shift many
    // nodes. The first node gets 1, which keeps 0 for nodes outside the running scene.
    _nodePriorityIndex = 0;
    _nodePriorityMap.clear();
    visitTarget(root, true);

    auto priorityOf = [this](const EventListener* listener) {
        auto it = _nodePriorityMap.find(listener->getAssociatedNode());
        return it == _nodePriorityMap.end() ? 0 : it->second;
    };
    std::vector<EventListener*>& list = *listeners->getSceneGraphPriorityListeners();
    // Descending: with a back node numbered 1, a front node 2 and a node outside the scene at 0,
    // the calls go 2, 1, 0. Listeners of one node share its number and keep the order they had.
    std::stable_sort(list.begin(), list.end(), [&](const EventListener* a, const EventListener* b) {
        return priorityOf(a) > priorityOf(b);
    });
}

// Collects the nodes that have listeners, in drawing order, into _globalZOrderNodeMap; only the
// outermost call, with isRoot true, turns them into numbers. The children must be sorted first,
// because the loops take the first child with a local z of 0 or more as the end of the negative
// ones. Children at -1, 0 and 2 give the order -1, the node itself, 0, 2.
void EventDispatcher::visitTarget(Node* node, bool isRoot)
{
    auto* protectedNode = dynamic_cast<ProtectedNode*>(node);
    if (protectedNode != nullptr) {
        protectedNode->sortAllProtectedChildren();
    }
    node->sortAllChildren();

    const RefVector<Node*>& children = node->getChildren();
    static const RefVector<Node*> kNoChildren;
    const RefVector<Node*>& protectedChildren =
        protectedNode != nullptr ? protectedNode->getProtectedChildren() : kNoChildren;
    const bool hasListeners = _nodeListenersMap.find(node) != _nodeListenersMap.end();

    if (children.empty() && protectedChildren.empty()) {
        if (hasListeners) {
            _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);
        }
    } else {
        // Drawing order: children with negative local z, the node itself, then the rest.
        size_t i = 0;
        for (; i < children.size(); ++i) {
            Node* child = children.at(i);
            if (child == nullptr || child->getLocalZOrder() >= 0) {
                break;
            }
            visitTarget(child, false);
        }
        // On each side of the node, ordinary children come before protected ones. Both indexes
        // keep their place, so the later loops go on at the first child not yet visited.
        size_t j = 0;
        for (; j < protectedChildren.size(); ++j) {
            Node* child = protectedChildren.at(j);
            if (child == nullptr || child->getLocalZOrder() >= 0) {
                break;
            }
            visitTarget(child, false);
        }
        if (hasListeners) {
            _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);
        }
        for (; i < children.size(); ++i) {
            if (Node* child = children.at(i)) {
                visitTarget(child, false);
            }
        }
        for (; j < protectedChildren.size(); ++j) {
            if (Node* child = protectedChildren.at(j)) {
                visitTarget(child, false);
            }
        }
    }

    if (isRoot) {
        // Lower global z values draw first; within one value, the order of the walk.
        std::vector<float> globalZOrders;
        globalZOrders.reserve(_globalZOrderNodeMap.size());
        for (const auto& entry : _globalZOrderNodeMap) {
            globalZOrders.push_back(entry.first);
        }
        std::sort(globalZOrders.begin(), globalZOrders.end());
        for (float globalZ : globalZOrders) {
            // If X with global z 0 is walked before Y with global z -1, Y still gets 1 and X gets
            // 2, so X, which is drawn later, is called first.
            for (Node* numbered : _globalZOrderNodeMap[globalZ]) {
                _nodePriorityMap[numbered] = ++_nodePriorityIndex;
            }
        }
        // Nodes left in here would be numbered again by the next sort, even if they had gone from
        // the scene.
        _globalZOrderNodeMap.clear();
    }
}

// --- Removal ---------------------------------------------------------------------------------

void EventDispatcher::unlinkListener(std::vector<EventListener*>& list, size_t index)
{
    EventListener* listener = list[index];
    // The caller must still drop the registration's own reference. If nobody else holds the
    // listener, its count outside a dispatch goes from 1 to 2 and back to 1 here, then to 0 in the
    // caller. During a dispatch it leaves here at 2, the caller takes it to 1, and updateListeners
    // drops the last one.
    listener->retain();
    listener->setRegistered(false);
    // The node is cut off at once, even during a dispatch: it may be destroyed before the queue is
    // emptied, and the walk must not reach it through this listener.
    if (Node* node = listener->getAssociatedNode()) {
        dissociateNodeAndEventListener(node, listener);
        listener->setAssociatedNode(nullptr);
    }
    if (_inDispatch == 0) {
        list.erase(list.begin() + static_cast<ptrdiff_t>(index));
        listener->release();
    } else {
        // The list keeps its reference until the outermost dispatch ends.
        _toRemovedListeners.push_back(listener);
    }
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (listener == nullptr) {
        return;
    }
    // Already removed during this dispatch. It is still in its list, so a second pass would find
    // it and drop the registration's reference twice.
    if (std::find(_toRemovedListeners.begin(), _toRemovedListeners.end(), listener) != _toRemovedListeners.end()) {
        return;
    }

    // A listener is only ever filed under its own id.
    const std::string id = listener->getListenerID();
    auto it = _listenerMap.find(id);
    if (it != _listenerMap.end()) {
        EventListenerVector* listeners = it->second;
        bool found = false;
        for (auto [list, flag] : {std::pair{listeners->getSceneGraphPriorityListeners(), DirtyFlag::SCENE_GRAPH_PRIORITY},
                                  std::pair{listeners->getFixedPriorityListeners(), DirtyFlag::FIXED_PRIORITY}}) {
            if (list == nullptr) {
                continue;
            }
            auto pos = std::find(list->begin(), list->end(), listener);
            if (pos != list->end()) {
                unlinkListener(*list, static_cast<size_t>(pos - list->begin()));
                // Outside a dispatch the list has just become shorter, so the index that separates
                // negative priorities is out of date. With -2, -1, 1 and -1 removed, the old index
                // 2 would call the listener at 1 before the node listeners; the flag has it
                // counted again before the next walk.
                setDirty(id, flag);
                found = true;
                break;
            }
        }
        // While dispatching, a listener just unlinked is still in its list, so the entry is not
        // empty and outlives the walk.
        if (listeners->empty()) {
            _priorityDirtyFlagMap.erase(id);
            delete listeners;
            _listenerMap.erase(id);
        }
        if (found) {
            // Drops the registration's reference (the list may still hold one while dispatching).
            listener->release();
            return;
        }
    }

    // Not filed yet, so the only reference to drop is the one addEventListener took when it queued
    // the listener.
    auto pending = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (pending != _toAddedListeners.end()) {
        listener->setRegistered(false);
        _toAddedListeners.erase(pending);
        listener->release();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    // Forgets the node in the priority map and the dirty set as well, so that neither keeps a
    // pointer to a node that may be about to be deleted.
    _nodePriorityMap.erase(target);
    _dirtyNodes.erase(target);

    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end()) {
        // A copy: each removal changes the node's list.
        const std::vector<EventListener*> listeners = *it->second;
        for (EventListener* listener : listeners) {
            removeEventListener(listener);
        }
    }

    // Queued listeners are not in the node's list yet and have to be matched by their node.
    // Otherwise updateListeners would later file them for a node that may no longer exist.
    for (auto pending = _toAddedListeners.begin(); pending != _toAddedListeners.end();) {
        EventListener* listener = *pending;
        if (listener->getAssociatedNode() == target) {
            listener->setAssociatedNode(nullptr);
            listener->setRegistered(false);
            pending = _toAddedListeners.erase(pending);
            listener->release();
        } else {
            ++pending;
        }
    }

    if (recursive) {
        for (Node* child : target->getChildren()) {
            removeEventListenersForTarget(child, true);
        }
    }
}

// Removes what is filed and what is queued under the id. Unlike removeEventListener, it does not
// put filed listeners in _toRemovedListeners during a dispatch: they stay in their list, are
// passed over as unregistered, and are released when an outermost updateListeners handles an event
// of this id.
void EventDispatcher::removeEventListenersForListenerID(std::string_view listenerID)
{
    auto it = _listenerMap.find(listenerID);
    if (it != _listenerMap.end()) {
        EventListenerVector* listeners = it->second;
        for (std::vector<EventListener*>* list :
             {listeners->getSceneGraphPriorityListeners(), listeners->getFixedPriorityListeners()}) {
            if (list == nullptr) {
                continue;
            }
            for (size_t i = 0; i < list->size();) {
                EventListener* listener = (*list)[i];
                listener->setRegistered(false);
                if (Node* node = listener->getAssociatedNode()) {
                    dissociateNodeAndEventListener(node, listener);
                    listener->setAssociatedNode(nullptr);
                }
                // After an erase the next listener slides into index i, so i moves on only when
                // nothing was erased.
                if (_inDispatch == 0) {
                    list->erase(list->begin() + static_cast<ptrdiff_t>(i));
                    listener->release();
                } else {
                    // Left in place, unregistered, for the walk in progress.
                    ++i;
                }
            }
        }
        _priorityDirtyFlagMap.erase(listenerID);
        if (_inDispatch == 0) {
            delete listeners;
            _listenerMap.erase(it);
        }
    }

    for (auto pending = _toAddedListeners.begin(); pending != _toAddedListeners.end();) {
        EventListener* listener = *pending;
        if (listener->getListenerID() == listenerID) {
            listener->setRegistered(false);
            pending = _toAddedListeners.erase(pending);
            listener->release();
        } else {
            ++pending;
        }
    }
}

void EventDispatcher::removeAllEventListeners()
{
    bool reservedHasEntry = false;
    // The ids are copied first because removeEventListenersForListenerID erases entries from the
    // map this loop reads.
    std::vector<std::string> ids;
    ids.reserve(_listenerMap.size());
    for (const auto& entry : _listenerMap) {
        if (_internalCustomListenerIDs.count(entry.first) != 0) {
            reservedHasEntry = true;
        } else {
            ids.push_back(entry.first);
        }
    }
    // Map order depends on the hash; sort so that listeners are released in a stable order.
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        removeEventListenersForListenerID(id);
    }
    if (_inDispatch == 0 && !reservedHasEntry) {
        for (auto& entry : _listenerMap) {
            delete entry.second;
        }
        _listenerMap.clear();
    }
}

// --- Dispatch --------------------------------------------------------------------------------

std::string_view EventDispatcher::getListenerIDForEvent(const Event* event)
{
    // For a custom event the view points into the event's own name and is valid only while the
    // event lives. Touch events end in the default branch because they have two ids, which
    // dispatchTouchEvent looks up itself.
    switch (event->getType()) {
    case Event::Type::KEYBOARD: return "__ax_keyboard";
    case Event::Type::ACCELERATION: return "__ax_acceleration";
    case Event::Type::MOUSE: return "__ax_mouse";
    case Event::Type::FOCUS: return "__ax_focus_event";
    case Event::Type::GAME_CONTROLLER: return "__ax_controller";
    case Event::Type::CUSTOM: return static_cast<const EventCustom*>(event)->getEventName();
    default: return {};
    }
}

// The event lives in this stack frame, so a listener must not keep the pointer after its callback
// returns.
void EventDispatcher::dispatchCustomEvent(std::string_view eventName, void* userData)
{
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event)
{
    // While the dispatcher is disabled, events are dropped, not kept for later.
    if (!_isEnabled) {
        return;
    }
    updateDirtyFlagForSceneGraph();

    // A callback may dispatch in turn: the count is 1 for the outermost event and 2 for one posted
    // from its callbacks.
    ++_inDispatch;
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else {
        const std::string_view id = getListenerIDForEvent(event);
        sortEventListeners(id);
        if (EventListenerVector* listeners = getListeners(id)) {
            auto onEvent = [event](EventListener* listener) {
                event->setCurrentTarget(listener->getAssociatedNode());
                listener->getOnEvent()(event);
                return event->isStopped();
            };
            // Mouse events share the camera-aware walk with touches, so their node listeners are
            // called only for cameras that see the node.
            if (event->getType() == Event::Type::MOUSE) {
                dispatchTouchEventToListeners(listeners, onEvent);
            } else {
                dispatchEventToListeners(listeners, onEvent);
            }
        }
        // Has to run before the count is lowered. Afterwards a nested dispatch would find 1 there,
        // take itself for the outermost and change lists that the outer walk is still reading.
        updateListeners(event);
    }
    --_inDispatch;
}

// Calls listeners in three stretches: negative fixed priorities, node listeners from front to
// back, then the remaining fixed ones. The index i carries over between the fixed stretches: for
// -2, -1, 1, 5 and an index of 2, the first loop calls -2 and -1 and the last one goes on at 1. A
// true result from onEvent ends the walk.
template <class F>
void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners, const F& onEvent)
{
    std::vector<EventListener*>* fixed = listeners->getFixedPriorityListeners();
    std::vector<EventListener*>* sceneGraph = listeners->getSceneGraphPriorityListeners();

    int64_t i = 0;
    if (fixed != nullptr && !fixed->empty()) {
        // Negative priorities; the bound is read again after every call.
        for (; i < listeners->getGt0Index(); ++i) {
            EventListener* listener = (*fixed)[static_cast<size_t>(i)];
            if (isCallable(listener) && onEvent(listener)) {
                return;
            }
        }
    }
    if (sceneGraph != nullptr) {
        for (size_t k = 0; k < sceneGraph->size(); ++k) {
            EventListener* listener = (*sceneGraph)[k];
            if (isCallable(listener) && onEvent(listener)) {
                return;
            }
        }
    }
    if (fixed != nullptr) {
        const auto size = static_cast<int64_t>(fixed->size());
        for (; i < size; ++i) {
            EventListener* listener = (*fixed)[static_cast<size_t>(i)];
            if (isCallable(listener) && onEvent(listener)) {
                return;
            }
        }
    }
}

// Uses the same three stretches, but tries the node listeners once per visible camera and calls
// those whose node mask contains the camera's flag. A listener whose node is seen by two cameras
// can be called twice for one event unless a call ends the walk. Without a running scene the node
// listeners are skipped, while the fixed ones still run.
template <class F>
void EventDispatcher::dispatchTouchEventToListeners(EventListenerVector* listeners, const F& onEvent)
{
    std::vector<EventListener*>* fixed = listeners->getFixedPriorityListeners();
    std::vector<EventListener*>* sceneGraph = listeners->getSceneGraphPriorityListeners();

    int64_t i = 0;
    if (fixed != nullptr && !fixed->empty()) {
        for (; i < listeners->getGt0Index(); ++i) {
            EventListener* listener = (*fixed)[static_cast<size_t>(i)];
            if (isCallable(listener) && onEvent(listener)) {
                return;
            }
        }
    }

    Scene* scene = ownDirectorsRunningScene(this);
    if (scene != nullptr && sceneGraph != nullptr) {
        // Snapshots: listeners paused or removed during the walk stay in it (the touch rules
        // check registration themselves), and cameras may change while callbacks run.
        std::vector<EventListener*> callable;
        callable.reserve(sceneGraph->size());
        for (EventListener* listener : *sceneGraph) {
            if (isCallable(listener)) {
                callable.push_back(listener);
            }
        }
        const std::vector<Camera*> cameras = scene->getCameras();
        // The camera with the greatest depth is drawn last, on top: it goes first.
        for (auto camera = cameras.rbegin(); camera != cameras.rend(); ++camera) {
            if (!(*camera)->isVisible()) {
                continue;
            }
            Camera::setVisitingCamera(*camera);
            const uint32_t cameraFlag = (*camera)->getCameraFlag();
            for (EventListener* listener : callable) {
                Node* node = listener->getAssociatedNode();
                // The node is null when an earlier callback removed this listener, because removal
                // clears it at once while the snapshot still holds the listener.
                if (node == nullptr || (node->getCameraMask() & cameraFlag) == 0) {
                    continue;
                }
                if (onEvent(listener)) {
                    // The visiting camera is shared state, so this early way out has to reset it
                    // just as the normal end of the loop does.
                    Camera::setVisitingCamera(nullptr);
                    return;
                }
            }
        }
        Camera::setVisitingCamera(nullptr);
    }

    if (fixed != nullptr) {
        const auto size = static_cast<int64_t>(fixed->size());
        for (; i < size; ++i) {
            EventListener* listener = (*fixed)[static_cast<size_t>(i)];
            if (isCallable(listener) && onEvent(listener)) {
                return;
            }
        }
    }
}

// Works in two passes. One-by-one listeners get each touch separately and may claim and swallow
// it; all-at-once listeners then get the touches that are left, as one set.
void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    sortEventListeners(kTouchOneByOne);
    sortEventListeners(kTouchAllAtOnce);
    EventListenerVector* oneByOne = getListeners(kTouchOneByOne);
    EventListenerVector* allAtOnce = getListeners(kTouchAllAtOnce);
    if (oneByOne == nullptr && allAtOnce == nullptr) {
        return;
    }

    // Swallowed touches are taken out of this copy, which the all-at-once listeners receive.
    const bool needsMutableSet = oneByOne != nullptr && allAtOnce != nullptr;
    const std::vector<Touch*>& originalTouches = event->getTouches();
    std::vector<Touch*> mutableTouches = originalTouches;
    const EventTouch::EventCode code = event->getEventCode();

    if (oneByOne != nullptr) {
        // Marks the current touch inside mutableTouches. An erase already yields the next
        // position, so the step forward is skipped after a swallow: with touches A, B, C and B
        // swallowed, it moves from B to C, and A and C are left.
        auto position = mutableTouches.begin();
        for (Touch* touch : originalTouches) {
            bool isSwallowed = false;
            auto onTouchEvent = [&](EventListener* base) {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
                // The camera walk uses a snapshot, so a listener removed by an earlier callback
                // can still arrive here.
                if (!listener->isRegistered()) {
                    return false;
                }
                event->setCurrentTarget(listener->getAssociatedNode());
                bool claimed = false;
                auto& claimedTouches = listener->_claimedTouches;
                if (code == EventTouch::EventCode::BEGAN) {
                    if (listener->onTouchBegan) {
                        claimed = listener->onTouchBegan(touch, event);
                        // The callback may have removed its own listener, in which case the claim
                        // is not recorded.
                        if (claimed && listener->isRegistered()) {
                            claimedTouches.push_back(touch);
                        }
                    }
                } else if (std::find(claimedTouches.begin(), claimedTouches.end(), touch) != claimedTouches.end()) {
                    // Only the listener that claimed a touch sees its later phases.
                    claimed = true;
                    switch (code) {
                    case EventTouch::EventCode::MOVED:
                        if (listener->onTouchMoved) {
                            listener->onTouchMoved(touch, event);
                        }
                        break;
                    case EventTouch::EventCode::ENDED:
                        if (listener->onTouchEnded) {
                            listener->onTouchEnded(touch, event);
                        }
                        if (listener->isRegistered()) {
                            // The claim ends with the touch; a pointer left behind would match
                            // again if the same Touch object were used for a later one.
                            eraseFirst(claimedTouches, touch);
                        }
                        break;
                    case EventTouch::EventCode::CANCELLED:
                        if (listener->onTouchCancelled) {
                            listener->onTouchCancelled(touch, event);
                        }
                        if (listener->isRegistered()) {
                            eraseFirst(claimedTouches, touch);
                        }
                        break;
                    default: break;
                    }
                }
                // In the outermost dispatch updateListeners may release listeners and delete their
                // entries right here. Returning true must therefore end the walk, and the check
                // behind it then leaves the whole function.
                if (event->isStopped()) {
                    updateListeners(event);
                    return true;
                }
                // A claimed touch counts as claimed in its later phases too, so a swallowing
                // listener hides moves and ends as well as the beginning. When there are no
                // all-at-once listeners the copy stays as it is, and returning true is enough to
                // keep the touch from further one-by-one listeners.
                if (claimed && listener->isRegistered() && listener->isSwallowTouches()) {
                    if (needsMutableSet) {
                        position = mutableTouches.erase(position);
                        isSwallowed = true;
                    }
                    return true;
                }
                return false;
            };
            dispatchTouchEventToListeners(oneByOne, onTouchEvent);
            if (event->isStopped()) {
                return;
            }
            if (!isSwallowed) {
                ++position;
            }
        }
    }

    // If all touches were swallowed, this pass is left out rather than run with an empty set.
    if (allAtOnce != nullptr && !mutableTouches.empty()) {
        auto onTouchesEvent = [&](EventListener* base) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (!listener->isRegistered()) {
                return false;
            }
            event->setCurrentTarget(listener->getAssociatedNode());
            const EventListenerTouchAllAtOnce::TouchesCallback* callback = nullptr;
            switch (code) {
            case EventTouch::EventCode::BEGAN: callback = &listener->onTouchesBegan; break;
            case EventTouch::EventCode::MOVED: callback = &listener->onTouchesMoved; break;
            case EventTouch::EventCode::ENDED: callback = &listener->onTouchesEnded; break;
            case EventTouch::EventCode::CANCELLED: callback = &listener->onTouchesCancelled; break;
            default: break;
            }
            if (callback != nullptr && *callback) {
                (*callback)(mutableTouches, event);
            }
            if (event->isStopped()) {
                updateListeners(event);
                return true;
            }
            // There is no swallowing in this pass: the listeners all get the same set until one of
            // them stops the event.
            return false;
        };
        dispatchTouchEventToListeners(allAtOnce, onTouchesEvent);
        if (event->isStopped()) {
            return;
        }
    }

    updateListeners(event);
}

// --- Pending changes -------------------------------------------------------------------------

void EventDispatcher::updateListeners(Event* event)
{
    // In a nested dispatch the outer walks still read these lists, so the changes stay queued
    // until the count is back at 1.
    if (_inDispatch > 1) {
        return;
    }

    auto dropUnregistered = [this](std::string_view listenerID) {
        EventListenerVector* listeners = getListeners(listenerID);
        if (listeners == nullptr) {
            return;
        }
        for (std::vector<EventListener*>* list :
             {listeners->getSceneGraphPriorityListeners(), listeners->getFixedPriorityListeners()}) {
            if (list == nullptr) {
                continue;
            }
            for (auto it = list->begin(); it != list->end();) {
                EventListener* listener = *it;
                if (listener->isRegistered()) {
                    ++it;
                    continue;
                }
                it = list->erase(it);
                // The list and the queue share one reference, so the listener has to leave both,
                // or cleanToRemovedListeners would release it again. A listener removed by id is
                // not in the queue, and then this does nothing.
                eraseFirst(_toRemovedListeners, listener);
                listener->release();
            }
        }
        if (listeners->getSceneGraphPriorityListeners() != nullptr
            && listeners->getSceneGraphPriorityListeners()->empty()) {
            listeners->clearSceneGraphListeners();
        }
        if (listeners->getFixedPriorityListeners() != nullptr && listeners->getFixedPriorityListeners()->empty()) {
            listeners->clearFixedPriorityListeners();
        }
    };

    if (event->getType() == Event::Type::TOUCH) {
        dropUnregistered(kTouchOneByOne);
        dropUnregistered(kTouchAllAtOnce);
    } else {
        dropUnregistered(getListenerIDForEvent(event));
    }

    // Covers all ids, not just the event's. An entry emptied by cleanToRemovedListeners further
    // down stays until the next pass through here.
    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        if (it->second->empty()) {
            _priorityDirtyFlagMap.erase(it->first);
            delete it->second;
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
    }

    if (!_toAddedListeners.empty()) {
        // Filing marks the ids dirty, so the newcomers are sorted in before an event of their id
        // next reaches them.
        for (EventListener* listener : _toAddedListeners) {
            forceAddEventListener(listener);
        }
        _toAddedListeners.clear();
    }
    if (!_toRemovedListeners.empty()) {
        cleanToRemovedListeners();
    }
}

// Finishes the removals that dropUnregistered did not reach because it looks only at the ids of
// the current event, such as a mouse listener removed by a keyboard callback. Each queued listener
// carries the one reference left over from unlinkListener, which is dropped once it is out of its
// list.
void EventDispatcher::cleanToRemovedListeners()
{
    for (EventListener* listener : _toRemovedListeners) {
        EventListenerVector* listeners = getListeners(listener->getListenerID());
        if (listeners == nullptr) {
            listener->release();
            continue;
        }
        bool found = false;
        std::vector<EventListener*>* sceneGraph = listeners->getSceneGraphPriorityListeners();
        std::vector<EventListener*>* fixed = listeners->getFixedPriorityListeners();
        if (sceneGraph != nullptr && eraseFirst(*sceneGraph, listener)) {
            found = true;
            listener->release();
        }
        if (fixed != nullptr && eraseFirst(*fixed, listener)) {
            found = true;
            listener->release();
        }
        // No list holds it any more, so only the leftover reference has to go.
        if (!found) {
            listener->release();
            continue;
        }
        if (sceneGraph != nullptr && sceneGraph->empty()) {
            listeners->clearSceneGraphListeners();
        }
        if (fixed != nullptr && fixed->empty()) {
            listeners->clearFixedPriorityListeners();
        }
    }
    _toRemovedListeners.clear();
}

}  // namespace ax
