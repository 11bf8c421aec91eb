// Node: tree, ordering, lifecycle, transforms, visiting, colour, services and components.
//
// Sections: construction · ordering and children · lookup and enumerateChildren · lifecycle ·
// transforms · visiting · colour and opacity · services · components · program state.
//
// Invariants: each child is in exactly one children list and holds a plain pointer to that
// parent; the list owns one reference per child. Every loop that calls out of the node (into a
// child's lifecycle, draw, visit or a user callback) holds a reference to the child it calls and
// re-reads the list after each call, so the tree may change under it without dangling pointers.
#include "base/Node.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include <fmt/format.h>
#include <xxhash.h>

#include "base/ActionManager.h"
#include "base/Autoreleased.h"
#include "base/Camera.h"
#include "base/ChildOrder.h"
#include "base/Component.h"
#include "base/ComponentContainer.h"
#include "base/Director.h"
#include "base/DirectorServices.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/ProgramStateReferences.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "base/Touch.h"

namespace ax {

namespace {

// π/180 as the float the transform formulas use.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
// Absolute tolerance of the anchor, normalized position and content size setters: a smaller
// difference in each component counts as no change.
constexpr float kFltEpsilon = 1.1920929e-7f;

// One counter shared by all nodes. updateOrderOfArrival increments before it assigns, so with the
// initial 0 the first number handed out is 1.
uint32_t s_globalOrderOfArrival = 0;

// An empty name gets the fixed value 0 without running the hash. The hash only filters candidates:
// getChildByName still compares the text, so a collision cannot return the wrong child.
uint64_t hashName(std::string_view name) {
    return name.empty() ? 0 : XXH3_64bits(name.data(), name.size());
}

bool equalWithinEpsilon(const Vec2& a, const Vec2& b) {
    return std::fabs(a.x - b.x) < kFltEpsilon && std::fabs(a.y - b.y) < kFltEpsilon;
}

// Runs a stored lifecycle callback from a copy, so that the callback may replace itself.
void callCallback(const std::function<void()>& callback) {
    // Calling an empty std::function throws, so an unset callback is skipped here.
    if (callback) {
        auto copy = callback;
        copy();
    }
}

}  // namespace

namespace detail {

// With z in the high half, a child with z = -1 and arrival 7 gets -4294967289 and sorts before z =
// 0, while equal z falls back to arrival. That tie-break matters because std::sort is not stable
// and could otherwise shuffle equal children between frames.
void sortByLocalZOrder(std::vector<Node*>& nodes) {
    // One key per child: local z order in the high half, arrival number in the low half.
    const auto key = [](const Node* node) {
        return (static_cast<int64_t>(node->getLocalZOrder()) << 32) | static_cast<int64_t>(node->getOrderOfArrival());
    };
    std::sort(nodes.begin(), nodes.end(), [&key](const Node* a, const Node* b) { return key(a) < key(b); });
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

// The node retains the director's services it uses after construction; the director itself it
// asks for each time, since it may be gone and made again while nodes live on (tests do so).
Node::Node() {
    // Each reference taken here is paired with a release in the destructor or in the matching
    // setter. A service may be null, and the methods that use one check for that.
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    if (_scheduler) {
        _scheduler->retain();
    }
    _actionManager = director->getActionManager();
    if (_actionManager) {
        _actionManager->retain();
    }
    _eventDispatcher = director->getEventDispatcher();
    if (_eventDispatcher) {
        _eventDispatcher->retain();
    }
}

Node* Node::create() {
    auto* node = new Node();
    return detail::autoreleaseIf(node, node->init());
}

// The order matters: whatever is registered under this node's address is removed while the node
// still holds the service concerned, and the service is released afterwards, since that release
// may drop its last reference.
Node::~Node() {
    if (_userObject) {
        _userObject->release();
        _userObject = nullptr;
    }
    // Children outlive their parent only if someone else holds them; they get no onExit.
    for (Node* child : _children) {
        // The parent link is a plain pointer, so it must be cleared before the list lets go of the
        // children; a child kept alive by another owner would otherwise point at a destroyed
        // parent.
        child->_parent = nullptr;
    }
    // Components go first, while the scheduler, action manager and event dispatcher are still
    // held.
    removeAllComponents();
    delete _componentContainer;
    _componentContainer = nullptr;
    if (_actionManager) {
        _actionManager->removeAllActionsOfNode(this);
    }
    if (_scheduler) {
        // scheduleUpdateWithPriority stores a lambda that captures this, so the entry must not
        // outlive the node.
        _scheduler->unscheduleAllForTarget(this);
    }
    if (_actionManager) {
        _actionManager->release();
        _actionManager = nullptr;
    }
    if (_scheduler) {
        _scheduler->release();
        _scheduler = nullptr;
    }
    if (_eventDispatcher) {
        // This has to precede the release below, because the dispatcher may be destroyed by it.
        _eventDispatcher->removeEventListenersForTarget(this, false);
        _eventDispatcher->release();
        _eventDispatcher = nullptr;
    }
    // setAdditionalTransform allocates a pair of matrices with new[], hence the array form of
    // delete.
    delete[] _additionalTransform;
    _additionalTransform = nullptr;
    ProgramStateReferences::release(_programState);
    _programState = nullptr;
    // Dropping the list's references may destroy children here; their parent pointers are already
    // null by then.
    _children.clear();
}

bool Node::init() {
    return true;
}

std::string Node::description() const {
    return fmt::format("<Node | Tag = {}", _tag);
}

// ---------------------------------------------------------------------------------------------
// Ordering and children
// ---------------------------------------------------------------------------------------------

void Node::updateOrderOfArrival() {
    _orderOfArrival = ++s_globalOrderOfArrival;
}

uint32_t Node::getGlobalOrderOfArrival() {
    return s_globalOrderOfArrival;
}

// Later arrivals continue from value + 1. Setting it below numbers already in use lets new
// children sort before older ones of the same z.
void Node::setGlobalOrderOfArrival(uint32_t value) {
    s_globalOrderOfArrival = value;
}

// A real change also gives the node a new arrival number through the parent. If A and B have z 0
// and arrivals 1 and 2, moving A to z 1 and back to 0 leaves it with arrival 4, so it now sorts
// after B.
void Node::setLocalZOrder(int32_t localZOrder) {
    if (_localZOrder == localZOrder) {
        return;
    }
    // Stored directly first, so that a node without a parent keeps the value too.
    _setLocalZOrder(localZOrder);
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    }
    if (_eventDispatcher) {
        _eventDispatcher->setDirtyForNode(this);
    }
}

// Writes the value alone, with no arrival number and no dirty mark. adoptChild and reorderChild
// use it because they handle those themselves.
void Node::_setLocalZOrder(int32_t localZOrder) {
    _localZOrder = localZOrder;
}

int32_t Node::getLocalZOrder() const {
    return _localZOrder;
}

// The parent's child list is sorted by local z order, so it needs no new sort here; only the
// dispatcher is told.
void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder != globalZOrder) {
        _globalZOrder = globalZOrder;
        if (_eventDispatcher) {
            _eventDispatcher->setDirtyForNode(this);
        }
    }
}

float Node::getGlobalZOrder() const {
    return _globalZOrder;
}

void Node::addChild(Node* child) {
    if (child == nullptr) {
        log(LogLevel::Error, "{}Node::addChild: child is null\n");
        return;
    }
    addChild(child, child->getLocalZOrder(), child->getName());
}

void Node::addChild(Node* child, int32_t localZOrder) {
    if (child == nullptr) {
        log(LogLevel::Error, "{}Node::addChild: child is null\n");
        return;
    }
    addChild(child, localZOrder, child->getName());
}

// Leaves the child's name as it is. The sort flag is set here and not in adoptChild, because
// adoptChild works on whichever list it is given while the flag belongs to _children.
void Node::addChild(Node* child, int32_t localZOrder, int32_t tag) {
    if (adoptChild(_children, child, localZOrder, ChildIdentity::Tag, tag, {}, "Node::addChild")) {
        _reorderChildDirty = true;
    }
}

void Node::addChild(Node* child, int32_t localZOrder, std::string_view name) {
    if (adoptChild(_children, child, localZOrder, ChildIdentity::Name, INVALID_TAG, name, "Node::addChild")) {
        _reorderChildDirty = true;
    }
}

// Common path of the addChild forms. It checks that the child can be taken, links it, sets tag or
// name, and then brings it up to this node's lifecycle state. A false result means that neither
// the list nor the child was touched.
bool Node::adoptChild(RefVector<Node*>& list, Node* child, int32_t localZOrder, ChildIdentity identity, int32_t tag,
                      std::string_view name, const char* operation) {
    if (child == nullptr) {
        log(LogLevel::Error, "{}{}: child is null\n", operation);
        return false;
    }
    if (child->_parent != nullptr) {
        log(LogLevel::Error, "{}{}: child already has a parent; remove it from that parent first\n", operation);
        return false;
    }
    // The walk starts at this node, so adding a node to itself is refused as well. As the child
    // has no parent at this point, the other possible match is the root of this node's own tree,
    // which would close a loop.
    for (const Node* ancestor = this; ancestor != nullptr; ancestor = ancestor->_parent) {
        if (ancestor == child) {
            log(LogLevel::Error, "{}{}: a node cannot be added below itself\n", operation);
            return false;
        }
    }
    // Makes room for four children at once, so the first few additions do not reallocate the list
    // one after another.
    if (list.empty() && list.capacity() < 4) {
        list.reserve(4);
    }
    // At the next visit processParentFlags turns this into FLAGS_TRANSFORM_DIRTY, which is handed
    // down to the children, so the new child computes its model-view matrix from this parent.
    _transformUpdated = true;
    // The name may be the child's own (the short forms pass it): copy it before anything changes.
    std::string nameCopy(name);
    list.pushBack(child);
    child->_setLocalZOrder(localZOrder);
    child->setParent(this);
    if (identity == ChildIdentity::Tag) {
        // The tag form keeps the name and refreshes its hash, so that getChildByName can find the
        // child. The name form below leaves the tag alone.
        child->setTag(tag);
        child->_nameHash = hashName(child->_name);
    } else {
        child->setName(nameCopy);
    }
    // Taking the number now places the child after its present siblings of equal z.
    child->updateOrderOfArrival();

    // A running parent has already passed its own onEnter, so the child must be entered here. In a
    // first onEnter, _running is still false while the node's callback runs; a child added there
    // is entered by the loop over the children instead.
    if (_running) {
        // The child's callbacks may detach it again; keep it alive until they return.
        child->retain();
        child->onEnter();
        // While the parent is still in a transition this is skipped, and the child gets the call
        // later from the parent's onEnterTransitionDidFinish.
        if (_transitionFinished) {
            child->onEnterTransitionDidFinish();
        }
        child->release();
    }
    // Recomputes this node and passes its displayed colour down, which gives the new child its
    // share. It runs after the enter callbacks, so a colour set in them is included. Opacity below
    // works the same way.
    if (_cascadeColorEnabled) {
        updateCascadeColor();
    }
    if (_cascadeOpacityEnabled) {
        updateCascadeOpacity();
    }
    return true;
}

RefVector<Node*>& Node::getChildren() {
    return _children;
}

const RefVector<Node*>& Node::getChildren() const {
    return _children;
}

size_t Node::getChildrenCount() const {
    return _children.size();
}

// Takes no reference; ownership lies with the child list. A normalized position is a fraction of
// the parent's size, so a new parent means that it has to be resolved again.
void Node::setParent(Node* parent) {
    _parent = parent;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

Node* Node::getParent() {
    return _parent;
}

const Node* Node::getParent() const {
    return _parent;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

// Does nothing for a node without a parent. The parent's list may hold the last reference, so the
// node can be destroyed before this returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) {
        _parent->removeChild(this, cleanup);
    }
}

// With cleanup false, actions and scheduled callbacks stay registered. A running child has them
// paused by onExit, so adding it to a running parent again lets them continue.
void Node::removeChild(Node* child, bool cleanup) {
    detachChild(_children, child, cleanup);
}

// Runs the exit callbacks and cleanup while the child is still linked, then unlinks it. A null
// child or one that is not in the list is ignored, without any callback.
void Node::detachChild(RefVector<Node*>& list, Node* child, bool cleanup) {
    if (list.empty() || child == nullptr) {
        return;
    }
    // Children are unique in the list; searching from the back makes the usual last-in,
    // first-out teardown cheap.
    auto findInList = [&list, child]() -> ptrdiff_t {
        const auto& data = list.data();
        auto it = std::find(data.rbegin(), data.rend(), child);
        // Turns the reverse iterator into a forward index. In a list of five with the child last,
        // rend - it is 5 and the result is 4; -1 means not found.
        return it == data.rend() ? -1 : data.rend() - it - 1;
    };
    if (findInList() < 0) {
        return;
    }
    // The callbacks below may change the list (or remove the child themselves): hold the child
    // and look it up again afterwards.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // A callback may already have removed the child or given it another parent. Then the pointer
    // no longer names this node, and unlinking it here would break the new relation.
    if (child->_parent == this) {
        child->setParent(nullptr);
        const ptrdiff_t index = findInList();
        if (index >= 0) {
            // Drops the list's reference. The child lives on until the release below, which
            // balances the retain above.
            list.erase(static_cast<size_t>(index));
        }
    }
    child->release();
}

// Removes one child at most: the first in list order with this tag. Without a match nothing
// happens.
void Node::removeChildByTag(int32_t tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    detachAllChildren(_children, cleanup);
}

// The children leave one by one in the callbacks, but the list is emptied in a single step at the
// end. Until then it still holds its references, so a child stays alive while its siblings are
// being handled.
void Node::detachAllChildren(RefVector<Node*>& list, bool cleanup) {
    forEachSafely(list, [this, cleanup](Node* child) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        if (child->_parent == this) {
            child->setParent(nullptr);
        }
    });
    list.clear();
}

// The child gets a new arrival number even when its z is unchanged, which moves it behind its
// equals in the order. setLocalZOrder returns early in that case. The list itself is sorted later,
// by sortAllChildren.
void Node::reorderChild(Node* child, int32_t localZOrder) {
    if (child == nullptr) {
        return;
    }
    _reorderChildDirty = true;
    child->updateOrderOfArrival();
    child->_setLocalZOrder(localZOrder);
}

// Sorting is deferred: many additions and z changes between two visits cost one sort. Until it
// runs, getChildren may return the list out of z order.
void Node::sortAllChildren() {
    if (!_reorderChildDirty) {
        return;
    }
    detail::sortByLocalZOrder(_children.data());
    _reorderChildDirty = false;
    if (_eventDispatcher) {
        _eventDispatcher->setDirtyForNode(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Lookup and enumerateChildren
// ---------------------------------------------------------------------------------------------

Node* Node::getChildByTag(int32_t tag) const {
    // Looks at direct children, not at deeper descendants. Tags need not be unique, so the first
    // match in the current list order wins, and null means there is none.
    for (Node* child : _children) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    // Hashing once lets the loop reject most children with an integer comparison before it
    // compares any text.
    const uint64_t hash = hashName(name);
    for (Node* child : _children) {
        if (child->_nameHash == hash && child->_name == name) {
            return child;
        }
    }
    return nullptr;
}

namespace {

// One enumeration: the callback and whether it has been told to stop.
struct Enumeration {
    // Refers to the std::function held by enumerateChildren, which outlives the search. The stop
    // flag is shared by all levels, so a stop deep in the tree ends the outer loops too.
    const std::function<bool(Node*)>& callback;
    bool stopped = false;
};

// The per-level search: children of `node` whose whole name matches the first segment of
// `pattern`; the rest of the pattern continues below each match. Returns true to stop.
bool searchLevel(Node* node, std::string_view pattern, Enumeration& enumeration) {
    auto& children = node->getChildren();
    if (children.empty()) {
        return false;
    }
    // For "a/b/c" the head is "a" and the rest "b/c". Without a slash the whole pattern is the
    // head. Since the split comes before the expression is compiled, a slash cannot be part of an
    // expression.
    const size_t slash = pattern.find('/');
    const std::string_view head = pattern.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : pattern.substr(slash + 1);
    const bool hasRest = slash != std::string_view::npos;

    std::regex expression;
    try {
        // The expression comes from the caller, and std::regex throws on bad syntax. The error
        // ends the whole enumeration, so a recursive search does not log it again for other nodes.
        expression = std::regex(head.begin(), head.end(), std::regex::ECMAScript);
    } catch (const std::regex_error& error) {
        log(LogLevel::Error, "{}Node::enumerateChildren: '{}' is not a valid regular expression ({}); nothing found\n",
            head, error.what());
        enumeration.stopped = true;
        return true;
    }

    for (size_t i = 0; i < children.size();) {
        Node* child = children[i];
        child->retain();
        // A view into the child's own name. It is used up by the match before the callback runs,
        // so the callback may rename the child.
        const std::string_view childName = child->getName();
        // The whole name has to match: "item" does not find "item1", whereas "item[0-9]+" does.
        if (std::regex_match(childName.begin(), childName.end(), expression)) {
            if (!hasRest) {
                enumeration.stopped = enumeration.callback(child);
            } else {
                // The return value is not needed, because a stop below is recorded in
                // enumeration.stopped and checked at the end of this pass.
                searchLevel(child, rest, enumeration);
            }
        }
        // Advance only if the child is still in its place. When the callback removed it, the next
        // sibling has moved to index i and would be skipped by an increment.
        if (i < children.size() && children[i] == child) {
            ++i;
        }
        child->release();
        if (enumeration.stopped) {
            return true;
        }
    }
    return false;
}

// The recursive search: the per-level search on `node`, then the same on each descendant,
// depth first in list order.
bool searchRecursively(Node* node, std::string_view pattern, Enumeration& enumeration) {
    // The node's own name is not tested, just those below it. A multi-segment pattern such as
    // "a/b" is tried from each node in turn, so the pair can be found at any depth.
    if (searchLevel(node, pattern, enumeration)) {
        return true;
    }
    auto& children = node->getChildren();
    for (size_t i = 0; i < children.size();) {
        Node* child = children[i];
        child->retain();
        searchRecursively(child, pattern, enumeration);
        if (i < children.size() && children[i] == child) {
            ++i;
        }
        child->release();
        if (enumeration.stopped) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Parses the pattern into a start node and a search mode, then runs the search. A leading "//"
// searches all levels below the start. A trailing "/.." moves the start to the parent, so
// "door/.." looks for "door" among this node's parent's children. The callback returns true to
// stop.
void Node::enumerateChildren(std::string_view name, std::function<bool(Node*)> callback) const {
    if (!callback) {
        return;
    }
    std::string_view pattern = name;
    bool recursive = false;
    if (pattern.size() > 2 && pattern.substr(0, 2) == "//") {
        recursive = true;
        pattern.remove_prefix(2);
    }
    // The method is const, but the callback receives mutable nodes, hence the cast.
    Node* start = const_cast<Node*>(this);
    if (pattern.size() > 3 && pattern.substr(pattern.size() - 3) == "/..") {
        // There is no level above a root, so nothing is searched and the callback is not called.
        if (_parent == nullptr) {
            return;
        }
        start = _parent;
        pattern.remove_suffix(3);
    }
    // The pattern is read while the callback may rename nodes; keep our own copy.
    const std::string patternCopy(pattern);
    Enumeration enumeration{callback};
    // The callback may drop the last outside reference to the start node, whose child list the
    // search is still reading.
    start->retain();
    if (recursive) {
        searchRecursively(start, patternCopy, enumeration);
    } else {
        searchLevel(start, patternCopy, enumeration);
    }
    start->release();
}

// ---------------------------------------------------------------------------------------------
// Tag, name, user data
// ---------------------------------------------------------------------------------------------

int32_t Node::getTag() const {
    return _tag;
}

void Node::setTag(int32_t tag) {
    _tag = tag;
}

// The view points into _name and becomes invalid when the node is renamed or destroyed. Copy it to
// keep it longer.
std::string_view Node::getName() const {
    return _name;
}

// Name and hash must change together, because getChildByName rejects a child whose hash differs
// before it looks at the text.
void Node::setName(std::string_view name) {
    _name.assign(name.data(), name.size());
    _nameHash = hashName(_name);
}

void* Node::getUserData() {
    return _userData;
}

const void* Node::getUserData() const {
    return _userData;
}

// A plain pointer that the node neither owns nor releases; the caller keeps the data alive. For a
// counted object use setUserObject.
void Node::setUserData(void* userData) {
    _userData = userData;
}

Object* Node::getUserObject() {
    return _userObject;
}

const Object* Node::getUserObject() const {
    return _userObject;
}

// The new object is retained before the old one is released. If both are the same object and this
// node holds the last reference, the other order would destroy it in between. Null clears the
// slot.
void Node::setUserObject(Object* userObject) {
    if (userObject) {
        userObject->retain();
    }
    if (_userObject) {
        _userObject->release();
    }
    _userObject = userObject;
}

// Climbs to the topmost ancestor and returns it if it is a Scene, otherwise null. A node without a
// parent gets null, even if it is a Scene itself.
Scene* Node::getScene() const {
    if (_parent == nullptr) {
        return nullptr;
    }
    const Node* root = _parent;
    while (root->_parent) {
        root = root->_parent;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---------------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------------

bool Node::isRunning() const {
    return _running;
}

// The callback, the components and the children run before _running is set, so isRunning() is
// still false inside them on a first entry.
void Node::onEnter() {
    callCallback(_onEnterCallback);
    if (_componentContainer && !_componentContainer->isEmpty()) {
        _componentContainer->onEnter();
    }
    // Reset on each entry, so that a child added before the transition ends does not get its
    // finish call too early.
    _transitionFinished = false;
    forEachSafely(_children, [](Node* child) { child->onEnter(); });
    // Also starts what was registered paused: runAction and scheduleUpdate called from the
    // callbacks above, while _running was false, come to life here.
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    callCallback(_onEnterTransitionDidFinishCallback);
    // Set before the children are told, so a child that one of them adds to this node gets its own
    // finish call from adoptChild.
    _transitionFinished = true;
    forEachSafely(_children, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    callCallback(_onExitTransitionDidStartCallback);
    forEachSafely(_children, [](Node* child) { child->onExitTransitionDidStart(); });
}

// This node is paused and marked as not running before its children exit, so a child's exit
// callback already sees a stopped parent. Actions and callbacks are paused here, not dropped;
// dropping them is the job of cleanup.
void Node::onExit() {
    callCallback(_onExitCallback);
    if (_componentContainer && !_componentContainer->isEmpty()) {
        _componentContainer->onExit();
    }
    pause();
    _running = false;
    forEachSafely(_children, [](Node* child) { child->onExit(); });
}

// Drops the actions and scheduled callbacks of the whole subtree for good; adding the node again
// does not bring them back. Event listeners are left alone.
void Node::cleanup() {
    if (_actionManager) {
        _actionManager->removeAllActionsOfNode(this);
    }
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
    }
    forEachSafely(_children, [](Node* child) { child->cleanup(); });
}

// ---------------------------------------------------------------------------------------------
// Transform setters and getters
// ---------------------------------------------------------------------------------------------

void Node::setScaleX(float scaleX) {
    if (_scaleX == scaleX) {
        return;
    }
    _scaleX = scaleX;
    markTransformDirty();
}

float Node::getScaleX() const {
    return _scaleX;
}

void Node::setScaleY(float scaleY) {
    if (_scaleY == scaleY) {
        return;
    }
    _scaleY = scaleY;
    markTransformDirty();
}

float Node::getScaleY() const {
    return _scaleY;
}

void Node::setScaleZ(float scaleZ) {
    if (_scaleZ == scaleZ) {
        return;
    }
    _scaleZ = scaleZ;
    markTransformDirty();
}

float Node::getScaleZ() const {
    return _scaleZ;
}

// Sets z as well, unlike the two-argument form below, which leaves _scaleZ alone.
void Node::setScale(float scale) {
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) {
        return;
    }
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

// Returns the x scale, which stands for all axes only while they are equal.
float Node::getScale() const {
    return _scaleX;
}

void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) {
        return;
    }
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setPosition(const Vec2& position) {
    setPosition(position.x, position.y);
}

void Node::setPosition(float x, float y) {
    if (_position.x == x && _position.y == y) {
        return;
    }
    _position.x = x;
    _position.y = y;
    markTransformDirty();
    // An absolute position ends normalized positioning; otherwise the next processParentFlags
    // could overwrite it with the parent-relative value.
    _usingNormalizedPosition = false;
}

// Records just the fraction. _position is filled in by processParentFlags during the next visit,
// so getPosition returns the old value until then.
void Node::setPositionNormalized(const Vec2& position) {
    if (equalWithinEpsilon(_normalizedPosition, position)) {
        return;
    }
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

const Vec2& Node::getPosition() const {
    return _position;
}

const Vec2& Node::getPositionNormalized() const {
    return _normalizedPosition;
}

void Node::getPosition(float* x, float* y) const {
    if (x) {
        *x = _position.x;
    }
    if (y) {
        *y = _position.y;
    }
}

// Goes through setPosition, so that changing one coordinate also ends normalized positioning.
void Node::setPositionX(float x) {
    setPosition(x, _position.y);
}

float Node::getPositionX() const {
    return _position.x;
}

void Node::setPositionY(float y) {
    setPosition(_position.x, y);
}

float Node::getPositionY() const {
    return _position.y;
}

// z has its own setter because setPosition handles x and y alone. Each part returns early if it is
// unchanged.
void Node::setPosition3D(const Vec3& position) {
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

Vec3 Node::getPosition3D() const {
    return Vec3(_position.x, _position.y, _positionZ);
}

void Node::setPositionZ(float positionZ) {
    if (_positionZ == positionZ) {
        return;
    }
    _positionZ = positionZ;
    markTransformDirty();
}

float Node::getPositionZ() const {
    return _positionZ;
}

void Node::setSkewX(float skewX) {
    if (_skewX == skewX) {
        return;
    }
    _skewX = skewX;
    markTransformDirty();
}

float Node::getSkewX() const {
    return _skewX;
}

void Node::setSkewY(float skewY) {
    if (_skewY == skewY) {
        return;
    }
    _skewY = skewY;
    markTransformDirty();
}

float Node::getSkewY() const {
    return _skewY;
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    if (equalWithinEpsilon(_anchorPoint, anchorPoint)) {
        return;
    }
    _anchorPoint = anchorPoint;
    // Cached in node units: a size of 200 by 100 with anchor (0.5, 0.5) gives (100, 50).
    // setContentSize repeats the product, since both factors feed it.
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

const Vec2& Node::getAnchorPoint() const {
    return _anchorPoint;
}

const Vec2& Node::getAnchorPointInPoints() const {
    return _anchorPointInPoints;
}

void Node::setContentSize(const Size& contentSize) {
    if (std::fabs(_contentSize.width - contentSize.width) < kFltEpsilon &&
        std::fabs(_contentSize.height - contentSize.height) < kFltEpsilon) {
        return;
    }
    _contentSize = contentSize;
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    // processParentFlags passes this on as FLAGS_CONTENT_SIZE_DIRTY, which makes children with a
    // normalized position resolve it against the new size.
    _contentSizeDirty = true;
    markTransformDirty();
}

const Size& Node::getContentSize() const {
    return _contentSize;
}

// Tests in the node's own space, where the content rectangle starts at (0, 0), so rotation and
// scale are accounted for by the inverse transform. Visibility is not considered.
bool Node::hitTest(const Vec2& worldPoint) const {
    const Vec2 point = convertToNodeSpace(worldPoint);
    return Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height).containsPoint(point);
}

void Node::setVisible(bool visible) {
    if (visible == _visible) {
        return;
    }
    _visible = visible;
    // A hidden node is skipped by visit and misses the dirty flags of its ancestors, so its
    // model-view matrix may be stale. Marking it dirty forces a new one on the next visit.
    if (_visible) {
        markTransformDirty();
    }
}

bool Node::isVisible() const {
    return _visible;
}

void Node::setRotation(float rotation) {
    if (_rotationZ_X == rotation) {
        return;
    }
    // Equal angles mean a plain rotation, which the quaternion can carry alone. The skew setters
    // make them differ.
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
    updateRotationQuat();
}

float Node::getRotation() const {
    return _rotationZ_X;
}

void Node::setRotation3D(const Vec3& rotation) {
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z) {
        return;
    }
    markTransformDirty();
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_Y = _rotationZ_X = rotation.z;
    updateRotationQuat();
}

Vec3 Node::getRotation3D() const {
    return Vec3(_rotationX, _rotationY, _rotationZ_X);
}

// Keeps the quaternion as given and derives the angles from it, so the angle getters agree. The
// angle setters work in the opposite direction through updateRotationQuat.
void Node::setRotationQuat(const Quaternion& quat) {
    _rotationQuat = quat;
    updateRotation3D();
    markTransformDirty();
}

Quaternion Node::getRotationQuat() const {
    return _rotationQuat;
}

void Node::setRotationSkewX(float rotationX) {
    if (_rotationZ_X == rotationX) {
        return;
    }
    _rotationZ_X = rotationX;
    markTransformDirty();
    updateRotationQuat();
}

float Node::getRotationSkewX() const {
    return _rotationZ_X;
}

void Node::setRotationSkewY(float rotationY) {
    if (_rotationZ_Y == rotationY) {
        return;
    }
    _rotationZ_Y = rotationY;
    markTransformDirty();
    // Once the two z angles differ, the quaternion is rebuilt without a z part, and
    // getNodeToParentTransform applies both angles itself.
    updateRotationQuat();
}

float Node::getRotationSkewY() const {
    return _rotationZ_Y;
}

// Combines the half angles into one quaternion. The z angle is negated, as positive node rotation
// is clockwise: 90 degrees gives halfZ = -45 degrees and the quaternion (0, 0, -0.7071, 0.7071).
// When the z angles differ, halfZ is 0, or the turn would be applied twice.
void Node::updateRotationQuat() {
    const float halfX = _rotationX * 0.5f * kDegToRad;
    const float halfY = _rotationY * 0.5f * kDegToRad;
    const float halfZ = _rotationZ_X == _rotationZ_Y ? -_rotationZ_X * 0.5f * kDegToRad : 0.0f;
    const float sx = std::sin(halfX), cx = std::cos(halfX);
    const float sy = std::sin(halfY), cy = std::cos(halfY);
    const float sz = std::sin(halfZ), cz = std::cos(halfZ);
    _rotationQuat.x = sx * cy * cz - cx * sy * sz;
    _rotationQuat.y = cx * sy * cz + sx * cy * sz;
    _rotationQuat.z = cx * cy * sz - sx * sy * cz;
    _rotationQuat.w = cx * cy * cz + sx * sy * sz;
}

void Node::updateRotation3D() {
    const float x = _rotationQuat.x, y = _rotationQuat.y, z = _rotationQuat.z, w = _rotationQuat.w;
    _rotationX = std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
    // Rounding can push the value slightly outside -1..1, where asin returns NaN; the clamp
    // prevents that.
    const float sinY = std::clamp(2.0f * (w * y - z * x), -1.0f, 1.0f);
    _rotationY = std::asin(sinY) * kRadToDeg;
    // The leading minus undoes the negation in updateRotationQuat: (0, 0, -0.7071, 0.7071) gives
    // atan2(-1, 0) = -90 degrees, and so 90. A quaternion cannot express rotation skew, so both z
    // angles become equal.
    _rotationZ_X = -std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
    _rotationZ_Y = _rotationZ_X;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) {
        return;
    }
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

bool Node::isIgnoreAnchorPointForPosition() const {
    return _ignoreAnchorPointForPosition;
}

// Without applyChildren the existing children keep their masks. With it the mask goes to the whole
// present subtree; children added later are not affected.
void Node::setCameraMask(uint16_t mask, bool applyChildren) {
    _cameraMask = mask;
    if (applyChildren) {
        for (Node* child : _children) {
            child->setCameraMask(mask, true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Transforms
// ---------------------------------------------------------------------------------------------

const Mat4& Node::getNodeToParentTransform() const {
    // Builds the matrix on demand as translation, rotation, scale, skew, then a shift by minus the
    // anchor, read from left to right. A point therefore passes through these steps in reverse.
    // The cached matrix is reused until a setter marks it dirty.
    if (_transformDirty) {
        float x = _position.x;
        float y = _position.y;
        const float z = _positionZ;
        // Adding the anchor offset offsets the subtraction at the end. With position 100 and
        // anchor 50, x becomes 150 here and, without rotation or scale, the node's origin lands at
        // 100 instead of 50.
        if (_ignoreAnchorPointForPosition) {
            x += _anchorPointInPoints.x;
            y += _anchorPointInPoints.y;
        }

        Mat4::createRotation(_rotationQuat, &_transform);
        float* m = _transform.m;

        if (_rotationZ_X != _rotationZ_Y) {
            // Rotation skew: the X and Y axes turn by different angles.
            const float radiansX = -_rotationZ_X * kDegToRad;
            const float radiansY = -_rotationZ_Y * kDegToRad;
            const float cosX = std::cos(radiansX), sinX = std::sin(radiansX);
            const float cosY = std::cos(radiansY), sinY = std::sin(radiansY);
            // Multiplies the upper two rows from the left by the two-angle matrix: the x axis
            // turns by radiansY and the y axis by radiansX. p and q are read first, since both new
            // values need both old ones. The fourth column is left out because the translation is
            // filled in afterwards.
            for (int column = 0; column < 3; ++column) {
                const float p = m[column * 4];
                const float q = m[column * 4 + 1];
                m[column * 4] = cosY * p - sinX * q;
                m[column * 4 + 1] = sinY * p + cosX * q;
            }
        }

        // Translation on the left of a pure rotation only fills the last column.
        m[12] = x;
        m[13] = y;
        m[14] = z;

        // Scaling on the right multiplies whole columns, so each axis factor touches three values.
        // The translation in m[12..14] stays unscaled.
        if (_scaleX != 1.0f) {
            m[0] *= _scaleX;
            m[1] *= _scaleX;
            m[2] *= _scaleX;
        }
        if (_scaleY != 1.0f) {
            m[4] *= _scaleY;
            m[5] *= _scaleY;
            m[6] *= _scaleY;
        }
        if (_scaleZ != 1.0f) {
            m[8] *= _scaleZ;
            m[9] *= _scaleZ;
            m[10] *= _scaleZ;
        }

        if (_skewX != 0.0f || _skewY != 0.0f) {
            Mat4 skew;
            // m[1] adds tan(skewY) times x to y, and m[4] adds tan(skewX) times y to x. With a
            // skewX of 45 degrees the tangent is 1, so the point (0, 10) moves to (10, 10).
            skew.m[1] = std::tan(_skewY * kDegToRad);
            skew.m[4] = std::tan(_skewX * kDegToRad);
            _transform = _transform * skew;
        }

        // Same result as multiplying by a translation of minus the anchor, so that the anchor ends
        // up on the position. With position 100, scale 2 and anchor 50, m[12] becomes 100 - 50 · 2
        // = 0, and the anchor maps to 50 · 2 + 0 = 100.
        if (_anchorPointInPoints.x != 0.0f || _anchorPointInPoints.y != 0.0f) {
            const float px = _anchorPointInPoints.x;
            const float py = _anchorPointInPoints.y;
            m[12] -= px * m[0] + py * m[4];
            m[13] -= px * m[1] + py * m[5];
            m[14] -= px * m[2] + py * m[6];
        }
    }

    // Slot 0 holds the extra matrix and slot 1 the node's own one without it. The product is
    // always formed from slot 1, so repeated calls while _transformUpdated is set do not apply the
    // extra matrix again and again. The extra matrix acts on a point before the node's own.
    if (_additionalTransform) {
        if (_transformDirty) {
            _additionalTransform[1] = _transform;
        }
        if (_transformUpdated) {
            _transform = _additionalTransform[1] * _additionalTransform[0];
        }
    }
    _additionalTransformDirty = false;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    AffineTransform result;
    AffineTransformFromMat4(getNodeToParentTransform(), &result);
    return result;
}

Mat4 Node::getNodeToParentTransform(Node* ancestor) const {
    Mat4 result = getNodeToParentTransform();
    // Multiplies each parent's matrix on the left, up to but excluding the ancestor. A node at x =
    // 5 in a parent at x = 10 maps local x = 1 to 16. With null, or a node that is not above this
    // one, the walk goes on to the root.
    for (const Node* p = _parent; p != nullptr && p != ancestor; p = p->_parent) {
        result = p->getNodeToParentTransform() * result;
    }
    return result;
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const {
    AffineTransform result = getNodeToParentAffineTransform();
    for (const Node* p = _parent; p != nullptr && p != ancestor; p = p->_parent) {
        result = AffineTransformConcat(result, p->getNodeToParentAffineTransform());
    }
    return result;
}

// Installs a finished matrix in place of the computed one. Position, scale and rotation are not
// updated from it, and the next setter that marks the transform dirty causes it to be rebuilt from
// them.
void Node::setNodeToParentTransform(const Mat4& transform) {
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
    if (_additionalTransform) {
        // Keeps slot 1 in step, because the combined matrix is formed from it.
        _additionalTransform[1] = transform;
    }
}

const Mat4& Node::getParentToNodeTransform() const {
    if (_inverseDirty) {
        // A singular matrix, for example after a scale of 0, has no inverse; getInversed then
        // returns an unchanged copy, so the result does not undo the transform.
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const {
    AffineTransform result;
    AffineTransformFromMat4(getParentToNodeTransform(), &result);
    return result;
}

// Walks to the root on each call, as the world matrix is not cached. Keep the result when
// converting many points.
Mat4 Node::getNodeToWorldTransform() const {
    return getNodeToParentTransform(nullptr);
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    return getNodeToParentAffineTransform(nullptr);
}

Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Mat4 Node::transform(const Mat4& parentTransform) {
    return parentTransform * getNodeToParentTransform();
}

// Stores a copy of the matrix, so the caller's may go away. Null removes the extra transform and
// puts the node's own matrix back.
void Node::setAdditionalTransform(const Mat4* additionalTransform) {
    if (additionalTransform == nullptr) {
        if (_additionalTransform) {
            _transform = _additionalTransform[1];
            delete[] _additionalTransform;
            _additionalTransform = nullptr;
        }
    } else {
        if (_additionalTransform == nullptr) {
            _additionalTransform = new Mat4[2];
            // If _transform is out of date here, getNodeToParentTransform refreshes this slot when
            // it rebuilds the matrix.
            _additionalTransform[1] = _transform;
        }
        _additionalTransform[0] = *additionalTransform;
    }
    _inverseDirty = true;
    _additionalTransformDirty = true;
    // Makes getNodeToParentTransform form the product again without rebuilding the node's own
    // matrix, and lets the next visit update the subtree.
    _transformUpdated = true;
}

void Node::setAdditionalTransform(const Mat4& additionalTransform) {
    setAdditionalTransform(&additionalTransform);
}

void Node::updateTransform() {
    for (Node* child : _children) {
        child->updateTransform();
    }
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    const Mat4 worldToNode = getWorldToNodeTransform();
    Vec3 result;
    // w = 1 makes this a point, so translations count. The z of the result is dropped.
    worldToNode.transformVector(worldPoint.x, worldPoint.y, 0.0f, 1.0f, &result);
    return Vec2(result.x, result.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    const Mat4 nodeToWorld = getNodeToWorldTransform();
    Vec3 result;
    nodeToWorld.transformVector(nodePoint.x, nodePoint.y, 0.0f, 1.0f, &result);
    return Vec2(result.x, result.y);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::getAnchorWorldPosition() const {
    return convertToWorldSpace(Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height));
}

// Given in the parent's coordinates and covering this node's content size alone; children that
// reach beyond it are not included.
Rect Node::getBoundingBox() const {
    const Rect rect(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

// Sends a ray through the screen point, brings it into local space and intersects it with the
// plane of the rectangle at z = 0. An empty rectangle is refused first, because the plane normal
// is built from its sides and would be zero.
bool Node::isScreenPointInRect(const Vec2& screenPoint, const Camera* camera, const Mat4& worldToLocal,
                               const Rect& rect, Vec3* hitPoint) {
    if (camera == nullptr || rect.size.width <= 0.0f || rect.size.height <= 0.0f) {
        return false;
    }
    Vec3 nearPoint = camera->unprojectGL(Vec3(screenPoint.x, screenPoint.y, -1.0f));
    Vec3 farPoint = camera->unprojectGL(Vec3(screenPoint.x, screenPoint.y, 1.0f));
    worldToLocal.transformPoint(&nearPoint);
    worldToLocal.transformPoint(&farPoint);

    const Vec3 ray(farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z);
    const Vec3 a(rect.origin.x, rect.origin.y, 0.0f);
    const Vec3 b(rect.size.width, 0.0f, 0.0f);
    const Vec3 c(0.0f, rect.size.height, 0.0f);
    Vec3 normal;
    Vec3::cross(b, c, &normal);
    const float normalDotRay = normal.dot(ray);
    // The ray runs parallel to the plane, so there is no single hit point and the division below
    // would be by zero. hitPoint stays untouched.
    if (normalDotRay == 0.0f) {
        return false;
    }
    // Solves normal · (near + t · ray) = normal · a. With near z = 10 and far z = -10, ray.z is
    // -20 and t is 0.5, halfway between them. The normal's length cancels out.
    const float t = (normal.dot(a) - normal.dot(nearPoint)) / normalDotRay;
    const Vec3 point(nearPoint.x + t * ray.x, nearPoint.y + t * ray.y, nearPoint.z + t * ray.z);
    // Written before the containment test, so the caller also gets the point when the plane is hit
    // outside the rectangle.
    if (hitPoint) {
        *hitPoint = point;
    }
    return rect.containsPoint(Vec2(point.x, point.y));
}

// ---------------------------------------------------------------------------------------------
// Visiting
// ---------------------------------------------------------------------------------------------

bool Node::isVisitableByVisitingCamera() const {
    // Without a visiting camera every node counts as visible. Otherwise the node's mask must share
    // a bit with the camera's flag.
    const Camera* camera = Camera::getVisitingCamera();
    return camera == nullptr || (static_cast<uint32_t>(_cameraMask) & camera->getCameraFlag()) != 0;
}

void Node::visitChildren(RefVector<Node*>& list, size_t& index, ChildRange range, Renderer* renderer,
                         uint32_t flags) {
    // Walk by index and hold each child while it is visited: a draw may change the tree.
    while (index < list.size()) {
        Node* child = list[index];
        // Ends the first pass at the first child with z >= 0 and leaves index on it, so the second
        // call continues there. This relies on the list having been sorted just before.
        if (range == ChildRange::NegativeZ && child->_localZOrder >= 0) {
            return;
        }
        child->retain();
        child->visit(renderer, _modelViewTransform, flags);
        // Step on only when the child is still where it was; otherwise the list shifted.
        if (index < list.size() && list[index] == child) {
            ++index;
        }
        child->release();
    }
}

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    // Resolves the fraction against the parent's size: (0.5, 0.5) in a parent of 400 by 200 gives
    // (200, 100). It is repeated only after a change of the fraction, the parent or the parent's
    // size.
    if (_usingNormalizedPosition && ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || _normalizedPositionDirty)) {
        const Size& parentSize = _parent->getContentSize();
        _position.x = _normalizedPosition.x * parentSize.width;
        _position.y = _normalizedPosition.y * parentSize.height;
        markTransformDirty();
        _normalizedPositionDirty = false;
    }
    // A node the camera does not see keeps its dirty marks for the pass of a camera that does.
    if (!isVisitableByVisitingCamera()) {
        return parentFlags;
    }
    uint32_t flags = parentFlags;
    // Inherited and own changes are merged and handed to the children, so a moved parent makes its
    // whole visited subtree recompute. With neither flag set, the model-view matrix of the last
    // visit is kept.
    flags |= _transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0;
    flags |= _contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0;
    if (flags & (FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY)) {
        _modelViewTransform = transform(parentTransform);
    }
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

// Draws nothing; a subclass with content overrides it. The parameterless form below forwards to
// this one.
void Node::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {}

void Node::draw() {
    draw(Director::getInstance()->getRenderer(), _modelViewTransform, FLAGS_TRANSFORM_DIRTY);
}

void Node::visit() {
    Director* director = Director::getInstance();
    // Entry point without a parent visit: the current top of the model-view stack acts as the
    // parent matrix, and the dirty flag forces a fresh computation, since that matrix may have
    // changed.
    visit(director->getRenderer(), director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), FLAGS_TRANSFORM_DIRTY);
}

// Draws the subtree back to front: children with negative z, the node itself, then the rest. With
// children at -1, 0 and 2 the order is -1, node, 0, 2. An invisible node hides its whole subtree.
void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) {
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Asked once per visit: the director lives through the frame that visits the node.
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // Governs just this node's own draw. The children are visited either way, because each has its
    // own camera mask.
    const bool visibleByCamera = isVisitableByVisitingCamera();
    if (_children.empty()) {
        if (visibleByCamera) {
            draw(renderer, _modelViewTransform, flags);
        }
    } else {
        // Must come before the first pass, which stops at the first child whose z is not negative.
        sortAllChildren();
        // Shared by both passes and advanced through a reference, so no child is visited by both.
        size_t i = 0;
        visitChildren(_children, i, ChildRange::NegativeZ, renderer, flags);
        if (visibleByCamera) {
            draw(renderer, _modelViewTransform, flags);
        }
        visitChildren(_children, i, ChildRange::Rest, renderer, flags);
    }

    // Balances the push above, so that siblings visited next find the parent's matrix on top
    // again.
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// ---------------------------------------------------------------------------------------------
// Colour and opacity
// ---------------------------------------------------------------------------------------------

uint8_t Node::getOpacity() const {
    return _realOpacity;
}

uint8_t Node::getDisplayedOpacity() const {
    return _displayedOpacity;
}

void Node::setOpacity(uint8_t opacity) {
    // The displayed value is provisional; updateCascadeOpacity replaces it with the share the
    // parent allows.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Starts from the node's real opacity, not the previous displayed one, so repeated updates do
    // not fade it further. The fraction is cut off: 128 under a parent of 128 gives 64.25, stored
    // as 64.
    _displayedOpacity = static_cast<uint8_t>(static_cast<double>(_realOpacity) * parentOpacity / 255.0);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

bool Node::isCascadeOpacityEnabled() const {
    return _cascadeOpacityEnabled;
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) {
        return;
    }
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        disableCascadeOpacity();
    }
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    // The parent's value counts only if the parent cascades; otherwise 255 leaves the node's own
    // opacity unscaled.
    if (_parent != nullptr && _parent->isCascadeOpacityEnabled()) {
        parentOpacity = _parent->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) {
        // 255 is the neutral factor: the children return to their own opacity and pass it on below
        // if they cascade themselves.
        child->updateDisplayedOpacity(255);
    }
}

const Color3B& Node::getColor() const {
    return _realColor;
}

const Color3B& Node::getDisplayedColor() const {
    return _displayedColor;
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled like the opacity: 200 under a parent value of 100 gives 78.43, stored
    // as 78. White, 255 in each channel, leaves the colour unchanged.
    _displayedColor.r = static_cast<uint8_t>(static_cast<double>(_realColor.r) * parentColor.r / 255.0);
    _displayedColor.g = static_cast<uint8_t>(static_cast<double>(_realColor.g) * parentColor.g / 255.0);
    _displayedColor.b = static_cast<uint8_t>(static_cast<double>(_realColor.b) * parentColor.b / 255.0);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

bool Node::isCascadeColorEnabled() const {
    return _cascadeColorEnabled;
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) {
        return;
    }
    _cascadeColorEnabled = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        disableCascadeColor();
    }
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent != nullptr && _parent->isCascadeColorEnabled()) {
        parentColor = _parent->getDisplayedColor();
    }
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    // White removes this node's influence from the children, which then show their own colours.
    for (Node* child : _children) {
        child->updateDisplayedColor(Color3B::WHITE);
    }
}

void Node::setOpacityModifyRGB(bool value) {}

bool Node::isOpacityModifyRGB() const {
    return false;
}

// Called after the displayed colour or opacity has been recomputed. Empty here; a subclass can
// override it to carry the new values into its own data.
void Node::updateColor() {}

// ---------------------------------------------------------------------------------------------
// Services: event dispatcher, actions, scheduler
// ---------------------------------------------------------------------------------------------

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher) {
        return;
    }
    // Listeners are not moved to the new dispatcher. They are removed while the old one is still
    // held, and must be registered again after the switch.
    if (_eventDispatcher) {
        _eventDispatcher->removeEventListenersForTarget(this, false);
    }
    if (dispatcher) {
        dispatcher->retain();
    }
    if (_eventDispatcher) {
        _eventDispatcher->release();
    }
    _eventDispatcher = dispatcher;
}

EventDispatcher* Node::getEventDispatcher() const {
    return _eventDispatcher;
}

// Actions running in the old manager are dropped, not transferred. Null is accepted and leaves the
// node without actions: runAction then starts nothing.
void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager) {
        return;
    }
    if (_actionManager) {
        _actionManager->removeAllActionsOfNode(this);
    }
    if (actionManager) {
        actionManager->retain();
    }
    if (_actionManager) {
        _actionManager->release();
    }
    _actionManager = actionManager;
}

ActionManager* Node::getActionManager() {
    return _actionManager;
}

const ActionManager* Node::getActionManager() const {
    return _actionManager;
}

Action* Node::runAction(Action* action) {
    if (action == nullptr) {
        log(LogLevel::Error, "{}Node::runAction: action is null\n");
        return nullptr;
    }
    if (_actionManager) {
        // The last argument starts the action paused if the node is not running; resume, called
        // from onEnter, sets it going.
        _actionManager->addAction(action, this, !_running);
    }
    return action;
}

void Node::stopAction(Action* action) {
    if (_actionManager) {
        _actionManager->removeAction(action);
    }
}

void Node::stopAllActions() {
    if (_actionManager) {
        _actionManager->removeAllActionsOfNode(this);
    }
}

Action* Node::getActionByTag(int32_t tag) {
    return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr;
}

// As with the other services, the node's entries in the old scheduler are lost, including its
// per-frame update, which has to be scheduled again.
void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler) {
        return;
    }
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
    }
    if (scheduler) {
        scheduler->retain();
    }
    if (_scheduler) {
        _scheduler->release();
    }
    _scheduler = scheduler;
}

Scheduler* Node::getScheduler() {
    return _scheduler;
}

const Scheduler* Node::getScheduler() const {
    return _scheduler;
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int32_t priority) {
    if (_scheduler) {
        // The lambda holds a bare this and no reference. The registration under this as target is
        // what lets cleanup and the destructor remove it in time. For a node that is not running
        // it starts paused.
        _scheduler->schedulePerFrame([this](float dt) { update(dt); }, this, priority, !_running);
    }
}

void Node::unscheduleUpdate() {
    if (_scheduler) {
        _scheduler->unscheduleUpdate(this);
    }
}

void Node::unscheduleAllCallbacks() {
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
    }
}

// Affects this node's own callbacks, actions and listeners; children are reached through their own
// onEnter. pause is the counterpart, called by onExit.
void Node::resume() {
    if (_scheduler) {
        _scheduler->resumeTarget(this);
    }
    if (_actionManager) {
        _actionManager->resumeTarget(this);
    }
    if (_eventDispatcher) {
        _eventDispatcher->resumeEventListenersForTarget(this, false);
    }
}

void Node::pause() {
    if (_scheduler) {
        _scheduler->pauseTarget(this);
    }
    if (_actionManager) {
        _actionManager->pauseTarget(this);
    }
    if (_eventDispatcher) {
        _eventDispatcher->pauseEventListenersForTarget(this, false);
    }
}

// The components get their frame time here, so an override that does not call Node::update leaves
// them without it.
void Node::update(float dt) {
    if (_componentContainer && !_componentContainer->isEmpty()) {
        _componentContainer->visit(dt);
    }
}

// ---------------------------------------------------------------------------------------------
// Components
// ---------------------------------------------------------------------------------------------

bool Node::addComponent(Component* component) {
    // Created with the first component, so nodes without any carry just a null pointer.
    if (_componentContainer == nullptr) {
        _componentContainer = new ComponentContainer(this);
    }
    // Components are driven by Node::update, which runs per frame only when scheduled.
    scheduleUpdate();
    const bool added = _componentContainer->add(component);
    // The node's own onEnter has already passed, so a late component gets its call here. On a node
    // that is not running, onEnter delivers it later.
    if (added && _running) {
        component->onEnter();
    }
    return added;
}

bool Node::removeComponent(std::string_view name) {
    return _componentContainer ? _componentContainer->remove(name) : false;
}

void Node::removeComponent(Component* component) {
    if (_componentContainer && component) {
        // Removal goes by name, so this takes out whatever component is registered under that
        // name.
        _componentContainer->remove(component->getName());
    }
}

void Node::removeAllComponents() {
    if (_componentContainer) {
        _componentContainer->removeAll();
    }
}

Component* Node::getComponent(std::string_view name) const {
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Program state
// ---------------------------------------------------------------------------------------------

bool Node::setProgramState(backend::ProgramState* programState, bool ownPS) {
    // Because equal pointers end here, the release below cannot hit the very state that is about
    // to be stored.
    if (programState == _programState) {
        return false;
    }
    ProgramStateReferences::release(_programState);
    _programState = programState;
    // With ownPS true the node takes over the caller's reference and adds none; with false it adds
    // its own and the caller keeps theirs. In both cases the node later releases one.
    if (!ownPS) {
        ProgramStateReferences::retain(_programState);
    }
    return _programState != nullptr;
}

bool Node::setBuiltinProgram(uint32_t programType) {
    RenderServices* services = Director::getServices().render;
    // Without render services or a matching state the method returns false and the current program
    // state stays in place.
    backend::ProgramState* state = services != nullptr ? services->createBuiltinProgramState(programType) : nullptr;
    if (state == nullptr) {
        return false;
    }
    // The newly created state is handed over with its reference, hence true: an extra retain would
    // keep it alive after the node lets go.
    setProgramState(state, true);
    return true;
}

}  // namespace ax
