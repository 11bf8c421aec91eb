// ax::Action: a small object that changes one node, its target, over time. The action manager
// steps every running action once per frame.
#pragma once

#include "base/Object.h"

namespace ax {

class Node;

class Action : public Object {
public:
    static constexpr int INVALID_TAG = -1;

    // Whether the action has finished; the action manager then stops and drops it.
    virtual bool isDone() const;
    // Binds the action to its node and (re)arms it.
    virtual void startWithTarget(Node* target);
    // Detaches the action from its node; the original target stays recorded.
    virtual void stop();
    // Advances by one frame of dt seconds; called by the action manager.
    virtual void step(float dt);
    // Applies progress t (normally 0 to 1) to the target.
    virtual void update(float t);

    // The node being driven; null before start and after stop.
    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    // The node given to the last startWithTarget; the action manager files the action under it.
    Node* getOriginalTarget() const { return _startTarget; }
    void setOriginalTarget(Node* target) { _startTarget = target; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _startTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

}  // namespace ax
