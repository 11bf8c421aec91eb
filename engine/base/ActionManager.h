// ax::ActionManager: runs the actions of every node, once per frame, through the scheduler.
//
// Each node with actions has an element holding its actions in the order added (retained) and
// whether the node is paused. The manager retains each such node while it has an element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <tsl/robin_map.h>

#include "base/Object.h"
#include "base/RefVector.h"

namespace ax {

class Action;
class Node;

// The actions of one node.
struct ActionElement {
    RefVector<Action*> actions;  // in the order added; each retained
    bool paused = false;
    Node* target = nullptr;  // retained by the manager
};

class ActionManager : public Object {
public:
    ActionManager() = default;
    ~ActionManager() override;

    // Appends the action to the node's list and starts it on the node. `paused` applies only
    // when the node gets its first element. Null arguments are ignored.
    virtual void addAction(Action* action, Node* target, bool paused);
    // Drops every action of the node (without stopping them). Null is ignored.
    virtual void removeAllActionsOfNode(Node* target);
    // Drops one action from the list of its original target. Null is ignored.
    virtual void removeAction(Action* action);
    // The first action of the node with the tag, or null.
    virtual Action* getActionByTag(int tag, const Node* target) const;
    // Number of actions listed for the node (paused ones count).
    virtual size_t countActionsOfNode(const Node* target) const;
    // A paused node's actions are not stepped and resume where they were.
    virtual void pauseTarget(Node* target);
    virtual void resumeTarget(Node* target);
    // Steps every action of every unpaused node by dt seconds and drops finished actions.
    virtual void update(float dt);

private:
    ActionElement* findElement(const Node* target) const;
    void deleteElement(Node* target);

    tsl::robin_map<const Node*, ActionElement*> _targets;
    // The nodes in order of their first action, so that update runs in a fixed order.
    std::vector<Node*> _order;
};

}  // namespace ax
