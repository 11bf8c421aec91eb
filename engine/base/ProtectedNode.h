// ax::ProtectedNode: a node with a second list of children, the protected children.
//
// Protected children belong to the node itself (the decorations of a UI widget, say): they
// are not among getChildren, so removeAllChildren and lookups leave them alone, but they
// enter, exit, clean up and are drawn with the node. Each has its own local z order and is
// ordered, like ordinary children, by local z order and then order of arrival. When drawing,
// the protected children with a negative z order come first, then the ordinary ones with a
// negative z order, the node itself, the other ordinary children, and the other protected ones.
#pragma once

#include "base/Node.h"

namespace ax {

class ProtectedNode : public Node {
public:
    // A new protected node, autoreleased.
    static ProtectedNode* create();

    ~ProtectedNode() override;

    // The child must have no parent. Adds with the child's own z order, or the given one, and
    // the given tag when there is one.
    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int32_t localZOrder);
    virtual void addProtectedChild(Node* child, int32_t localZOrder, int32_t tag);
    // The first protected child with the tag, or null.
    virtual Node* getProtectedChildByTag(int32_t tag) const;
    // Detaches the protected child (onExit first when running, cleanup when asked) and
    // releases it; nothing when it is not one.
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int32_t tag, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    // Gives the protected child a new z order and arrival number; sorted at the next use.
    virtual void reorderProtectedChild(Node* child, int32_t localZOrder);
    // Sorts the protected children by z order then arrival when they were marked for it; does
    // not notify the event dispatcher.
    virtual void sortAllProtectedChildren();

    RefVector<Node*>& getProtectedChildren() { return _protectedChildren; }
    const RefVector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void cleanup() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    // Cascading reaches the protected children as it reaches the ordinary ones: a widget's
    // decorations fade and tint with it.
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

protected:
    ProtectedNode();

    // Calls the operation on each protected child, in order, robust to changes of the list.
    void forEachProtectedChild(void (Node::*operation)());

    RefVector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;
};

}  // namespace ax
