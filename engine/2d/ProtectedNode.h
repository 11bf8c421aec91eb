// ax::ProtectedNode: a node that holds, besides its ordinary children, a second list of
// protected children (each with its own local z order) that widgets use for their own parts.
// The event dispatcher orders their listeners like those of ordinary children.
#pragma once

#include "base/Node.h"
#include "base/RefVector.h"

#include <cstdint>

namespace ax {

class ProtectedNode : public Node {
public:
    static ProtectedNode* create();
    ~ProtectedNode() override;

    // Adds a protected child (retained) at the local z order; it enters the scene with this
    // node. A child that already has a parent is refused.
    virtual void addProtectedChild(Node* child, int32_t localZOrder = 0);
    const RefVector<Node*>& getProtectedChildren() const { return _protectedChildren; }
    // When the list is marked dirty: sorts it by local z order, then arrival, and clears the
    // mark. The event dispatcher is not notified.
    virtual void sortAllProtectedChildren();

    void onEnter() override;
    void onExit() override;

protected:
    ProtectedNode() = default;

    RefVector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;
};

}  // namespace ax
