/*
 * Keeps a second, private list of children beside the ordinary ones and runs both through one life
 * cycle. Adding a child sets its order, tag and parent and, on a running node, enters it at once;
 * the enter, exit and cleanup overrides call the base first and then pass the event on to the
 * protected list. Adding and reordering mark the list dirty, and visit sorts it before drawing.
 * Protected children with a negative z order are drawn beneath everything else here, the rest of
 * them on top of everything.
 */
#include "2d/ProtectedNode.h"

#include <algorithm>

#include "base/Director.h"
#include "base/Log.h"

namespace ax {

namespace {

// Equal z orders fall back to arrival, because std::sort does not keep the order of equal
// elements. For example (z 0, arrival 5), (z -1, arrival 9), (z 0, arrival 2) sorts to arrivals 9,
// 2, 5.
bool sortsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    }
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

}  // namespace

ProtectedNode::ProtectedNode() = default;

ProtectedNode::~ProtectedNode() {
    // A child that someone else still retains outlives this node, so its parent pointer is cleared
    // before it can dangle. The qualified call runs Node's own setParent and bypasses overrides.
    for (Node* child : _protectedChildren) {
        child->Node::setParent(nullptr);
    }
}

ProtectedNode* ProtectedNode::create() {
    auto* node = new ProtectedNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

void ProtectedNode::addProtectedChild(Node* child) {
    if (child == nullptr) {
        log(LogLevel::Error, "{}ProtectedNode::addProtectedChild: child is null\n");
        return;
    }
    addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int32_t localZOrder) {
    if (child == nullptr) {
        log(LogLevel::Error, "{}ProtectedNode::addProtectedChild: child is null\n");
        return;
    }
    addProtectedChild(child, localZOrder, child->getTag());
}

// The shorter overloads end here, after filling in the child's present z order and tag.
void ProtectedNode::addProtectedChild(Node* child, int32_t localZOrder, int32_t tag) {
    if (child == nullptr) {
        log(LogLevel::Error, "{}ProtectedNode::addProtectedChild: child is null\n");
        return;
    }
    // A node has one parent at a time, so a child that is still attached is refused and neither
    // list changes.
    if (child->getParent() != nullptr) {
        log(LogLevel::Error,
            "{}ProtectedNode::addProtectedChild: child already has a parent; remove it from that parent first\n");
        return;
    }
    if (_protectedChildren.empty() && _protectedChildren.capacity() < 4) {
        _protectedChildren.reserve(4);
    }
    _transformUpdated = true;
    _reorderProtectedChildDirty = true;
    _protectedChildren.pushBack(child);
    child->_setLocalZOrder(localZOrder);
    child->setTag(tag);
    child->setParent(this);
    // A fresh arrival number places the child after siblings of the same z order.
    child->updateOrderOfArrival();
    if (_running) {
        // onEnter may remove the child again; the extra reference keeps it alive for the calls
        // that follow.
        child->retain();
        child->onEnter();
        if (_transitionFinished) {
            child->onEnterTransitionDidFinish();
        }
        child->release();
    }
    // The new child was not there when the colour and opacity were last passed down, so they are
    // passed down again.
    if (_cascadeColorEnabled) {
        updateCascadeColor();
    }
    if (_cascadeOpacityEnabled) {
        updateCascadeOpacity();
    }
}

Node* ProtectedNode::getProtectedChildByTag(int32_t tag) const {
    for (Node* child : _protectedChildren) {
        if (child->getTag() == tag) {
            return child;
        }
    }
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    if (child == nullptr || !_protectedChildren.contains(child)) {
        return;
    }
    // Erasing the child from the list may drop its last reference, and it is still used after the
    // callbacks.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The exit and cleanup callbacks may already have detached the child or given it another
    // parent; in that case it is left as it is.
    if (child->getParent() == this) {
        child->setParent(nullptr);
        _protectedChildren.eraseObject(child);
    }
    child->release();
}

void ProtectedNode::removeProtectedChildByTag(int32_t tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag)) {
        removeProtectedChild(child, cleanup);
    }
}

void ProtectedNode::removeAllProtectedChildren() {
    removeAllProtectedChildrenWithCleanup(true);
}

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    forEachSafely(_protectedChildren, [this, cleanup](Node* child) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        if (child->getParent() == this) {
            child->setParent(nullptr);
        }
    });
    // The list is emptied after the loop, so the children stay listed while their callbacks run.
    _protectedChildren.clear();
}

void ProtectedNode::reorderProtectedChild(Node* child, int32_t localZOrder) {
    if (child == nullptr) {
        return;
    }
    // Nothing moves yet: the next sort applies the change. The new arrival number puts the child
    // last among equals, so reordering to the same z order still brings it in front of its
    // siblings there.
    _reorderProtectedChildDirty = true;
    child->updateOrderOfArrival();
    child->_setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
    if (!_reorderProtectedChildDirty) {
        return;
    }
    auto& data = _protectedChildren.data();
    std::sort(data.begin(), data.end(), sortsBefore);
    _reorderProtectedChildDirty = false;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) {
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // Both lists must be sorted before the walk, since the first two loops stop at the first child
    // whose z order is not negative.
    sortAllChildren();
    sortAllProtectedChildren();

    // Walk both lists by index, holding each child while it is visited: a draw may change them.
    size_t i = 0;
    size_t j = 0;
    auto visitAt = [&](RefVector<Node*>& list, size_t& index) {
        Node* child = list[index];
        child->retain();
        child->visit(renderer, _modelViewTransform, flags);
        // The index advances when the child still stands in its place. If A in A, B, C removes
        // itself at index 0, B slides into index 0 and is visited next instead of being skipped.
        if (index < list.size() && list[index] == child) {
            ++index;
        }
        child->release();
    };
    while (j < _protectedChildren.size() && _protectedChildren[j]->getLocalZOrder() < 0) {
        visitAt(_protectedChildren, j);
    }
    while (i < _children.size() && _children[i]->getLocalZOrder() < 0) {
        visitAt(_children, i);
    }
    if (isVisitableByVisitingCamera()) {
        draw(renderer, _modelViewTransform, flags);
    }
    while (i < _children.size()) {
        visitAt(_children, i);
    }
    // j carries on from the first loop, so the protected children from z order 0 up come last,
    // over the ordinary ones.
    while (j < _protectedChildren.size()) {
        visitAt(_protectedChildren, j);
    }

    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ProtectedNode::cleanup() {
    Node::cleanup();
    forEachSafely(_protectedChildren, [](Node* child) { child->cleanup(); });
}

void ProtectedNode::onEnter() {
    Node::onEnter();
    forEachSafely(_protectedChildren, [](Node* child) { child->onEnter(); });
}

void ProtectedNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    forEachSafely(_protectedChildren, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void ProtectedNode::onExit() {
    Node::onExit();
    forEachSafely(_protectedChildren, [](Node* child) { child->onExit(); });
}

void ProtectedNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    forEachSafely(_protectedChildren, [](Node* child) { child->onExitTransitionDidStart(); });
}

}  // namespace ax
