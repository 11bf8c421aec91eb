#pragma once

// ActionManager: runs every action of every node, once per frame.
//
// The director makes one manager and the scheduler calls its `update` before every other
// per-frame callback. Each node with actions has an element holding its actions in the order
// they were added; the manager retains the node from its first action until its element goes.
// Actions, nodes and elements may be removed at any time, also from inside an action's own
// step: the running action and the node being stepped are kept alive until their pass ends.
// Once running, a frame allocates nothing.

#include "base/Object.h"
#include "base/RefVector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <tsl/robin_map.h>

namespace ax {

class Action;
class Node;

// The actions of one node and the state of its pass through ActionManager::update.
struct ActionElement {
    RefVector<Action*> actions;  // in the order added; each retained
    int32_t actionIndex = 0;     // position of the action being stepped
    Action* currentAction = nullptr;
    bool currentActionRemoved = false;  // removed during its own step; holds one extra retain
    bool paused = false;
    Node* target = nullptr;  // retained by the manager
    size_t slot = 0;         // position in the manager's visiting order
};

class ActionManager : public Object {
public:
    ActionManager() = default;
    ~ActionManager() override;

    // Appends the action to the node's list and starts it on the node. `paused` applies only
    // when the node gets its first element. Null arguments are ignored.
    virtual void addAction(Action* action, Node* target, bool paused);

    // Drops every action of every node (without stopping them).
    virtual void removeAllActions();
    // Drops every action of the node (without stopping them). Null is ignored.
    virtual void removeAllActionsOfNode(Node* target);
    // Drops one action from the list of its original target. Null is ignored.
    virtual void removeAction(Action* action);
    // Drops the first action of the node with the tag.
    virtual void removeActionByTag(int tag, Node* target);
    // Drops every action of the node with the tag.
    virtual void removeAllActionsByTag(int tag, Node* target);
    // Drops every action of the node whose flags share a bit with `flags` (0 removes nothing).
    virtual void removeActionsByFlags(unsigned flags, Node* target);

    // The first action of the node with the tag, or null.
    virtual Action* getActionByTag(int tag, const Node* target) const;
    // Number of actions listed for the node (paused ones count).
    virtual size_t countActionsOfNode(const Node* target) const;
    // Number of actions listed for all nodes.
    virtual size_t countAllActions() const;
    // Number of the node's actions with the tag.
    virtual size_t countActionsOfNodeByTag(const Node* target, int tag) const;

    // A paused node's actions are not stepped and resume where they were.
    virtual void pauseTarget(Node* target);
    virtual void resumeTarget(Node* target);
    // Pauses every node and returns them all (also those already paused).
    virtual RefVector<Node*> pauseAll();
    // Resumes every node of the list.
    virtual void resumeNodes(const RefVector<Node*>& targets);

    // Steps every action of every unpaused node by dt seconds; drops finished actions and
    // nodes that nobody but the manager holds any more.
    virtual void update(float dt);

private:
    ActionElement* findElement(const Node* target) const;
    void removeActionAtIndex(size_t index, ActionElement* element);
    // Removes every action of `target` that `matches` accepts; the element may vanish midway.
    template <typename Match>
    void removeActionsMatching(Node* target, Match matches);
    void deleteElement(ActionElement* element);
    void eraseElement(ActionElement* element);
    void compactOrder();

    // Lookup by node; the elements are owned here and visited in `_order`.
    tsl::robin_map<const Node*, ActionElement*> _targets;
    // Elements in the order their nodes got their first action. Erased elements leave a null
    // hole until the next compaction, so an update in progress can keep its position.
    std::vector<ActionElement*> _order;
    size_t _holes = 0;
    ActionElement* _currentTarget = nullptr;
    bool _currentTargetEmptied = false;
    bool _updating = false;
};

}  // namespace ax
