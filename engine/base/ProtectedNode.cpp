/*
 * Keeps a second child list beside the one in Node and carries each node event over to it.
 * Lifecycle, opacity and colour overrides call the Node version first, then pass the same event to
 * the protected children. Adding or reordering only marks the list dirty; visit sorts it before
 * drawing, so several changes in one frame cost one sort. Removal goes through the detach helpers
 * on the protected list, leaving the ordinary children untouched.
 */
#include "base/ProtectedNode.h"

#include "base/Autoreleased.h"
#include "base/ChildOrder.h"
#include "base/Director.h"
#include "base/Log.h"

namespace ax {

ProtectedNode::ProtectedNode() = default;

ProtectedNode::~ProtectedNode() {
    // The list releases its children only after this body ends, and a child that someone else
    // still holds lives on, so its parent pointer is cleared first. The qualified call skips
    // overrides of setParent.
    for (Node* child : _protectedChildren) {
        child->Node::setParent(nullptr);
    }
}

ProtectedNode* ProtectedNode::create() {
    auto* node = new ProtectedNode();
    return detail::autoreleaseIf(node, node->init());
}

void ProtectedNode::addProtectedChild(Node* child) {
    addProtectedChild(child, child ? child->getLocalZOrder() : 0, child ? child->getTag() : INVALID_TAG);
}

void ProtectedNode::addProtectedChild(Node* child, int32_t localZOrder) {
    addProtectedChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

void ProtectedNode::addProtectedChild(Node* child, int32_t localZOrder, int32_t tag) {
    // The list is marked for sorting only when adoptChild reports success.
    if (adoptChild(_protectedChildren, child, localZOrder, ChildIdentity::Tag, tag, {},
                   "ProtectedNode::addProtectedChild")) {
        _reorderProtectedChildDirty = true;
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
    detachChild(_protectedChildren, child, cleanup);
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
    detachAllChildren(_protectedChildren, cleanup);
}

void ProtectedNode::reorderProtectedChild(Node* child, int32_t localZOrder) {
    if (child == nullptr) {
        return;
    }
    _reorderProtectedChildDirty = true;
    // A fresh arrival number puts the child behind siblings of equal z: with A and B both at 0,
    // reordering A to 0 gives B, A.
    child->updateOrderOfArrival();
    child->_setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
    if (!_reorderProtectedChildDirty) {
        return;
    }
    detail::sortByLocalZOrder(_protectedChildren.data());
    _reorderProtectedChildDirty = false;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Returning before pushMatrix keeps the matrix stack balanced, and a hidden node skips its
    // whole subtree.
    if (!_visible) {
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    sortAllChildren();
    sortAllProtectedChildren();

    // Each index carries over between the two passes on its list, so the Rest pass resumes where
    // the NegativeZ pass stopped. This relies on both lists being sorted by now.
    size_t i = 0;
    size_t j = 0;
    visitChildren(_protectedChildren, j, ChildRange::NegativeZ, renderer, flags);
    visitChildren(_children, i, ChildRange::NegativeZ, renderer, flags);
    // The camera check covers only this node's own draw; both child lists are visited either way.
    if (isVisitableByVisitingCamera()) {
        draw(renderer, _modelViewTransform, flags);
    }
    visitChildren(_children, i, ChildRange::Rest, renderer, flags);
    visitChildren(_protectedChildren, j, ChildRange::Rest, renderer, flags);

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ProtectedNode::forEachProtectedChild(void (Node::*operation)()) {
    forEachSafely(_protectedChildren, [operation](Node* child) { (child->*operation)(); });
}

void ProtectedNode::cleanup() {
    Node::cleanup();
    forEachProtectedChild(&Node::cleanup);
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base call comes first because the loop hands on _displayedOpacity, this node's resulting
    // value, not parentOpacity.
    Node::updateDisplayedOpacity(parentOpacity);
    if (_cascadeOpacityEnabled) {
        for (Node* child : _protectedChildren) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (_cascadeColorEnabled) {
        for (Node* child : _protectedChildren) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

void ProtectedNode::disableCascadeOpacity() {
    Node::disableCascadeOpacity();
    for (Node* child : _protectedChildren) {
        // A parent opacity of 255 is full, so this node no longer dims the child.
        child->updateDisplayedOpacity(255);
    }
}

void ProtectedNode::disableCascadeColor() {
    Node::disableCascadeColor();
    for (Node* child : _protectedChildren) {
        child->updateDisplayedColor(Color3B::WHITE);
    }
}

void ProtectedNode::onEnter() {
    Node::onEnter();
    forEachProtectedChild(&Node::onEnter);
}

void ProtectedNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    forEachProtectedChild(&Node::onEnterTransitionDidFinish);
}

void ProtectedNode::onExit() {
    Node::onExit();
    forEachProtectedChild(&Node::onExit);
}

void ProtectedNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    forEachProtectedChild(&Node::onExitTransitionDidStart);
}

}  // namespace ax
