#include "2d/ProtectedNode.h"

#include "base/Autoreleased.h"
#include "base/Log.h"

#include <algorithm>

namespace ax {

ProtectedNode* ProtectedNode::create()
{
    auto* node = new ProtectedNode();
    return detail::autoreleaseIf(node, node->init());
}

ProtectedNode::~ProtectedNode()
{
    for (Node* child : _protectedChildren) {
        child->setParent(nullptr);
    }
}

void ProtectedNode::addProtectedChild(Node* child, int32_t localZOrder)
{
    if (child == nullptr || child->getParent() != nullptr) {
        log(LogLevel::Error, "{}ProtectedNode::addProtectedChild: child is null or already has a parent\n");
        return;
    }
    _protectedChildren.pushBack(child);
    child->_setLocalZOrder(localZOrder);
    child->updateOrderOfArrival();
    child->setParent(this);
    _reorderProtectedChildDirty = true;
    if (isRunning()) {
        child->onEnter();
    }
}

void ProtectedNode::sortAllProtectedChildren()
{
    if (!_reorderProtectedChildDirty) {
        return;
    }
    auto& data = _protectedChildren.data();
    std::stable_sort(data.begin(), data.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) {
            return a->getLocalZOrder() < b->getLocalZOrder();
        }
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    _reorderProtectedChildDirty = false;
}

void ProtectedNode::onEnter()
{
    Node::onEnter();
    for (Node* child : _protectedChildren) {
        child->onEnter();
    }
}

void ProtectedNode::onExit()
{
    for (Node* child : _protectedChildren) {
        child->onExit();
    }
    Node::onExit();
}

}  // namespace ax
