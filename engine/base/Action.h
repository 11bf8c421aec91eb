#pragma once

// Action: a small object that changes one node, its target, over time. The action manager
// steps every running action once per frame. Concrete kinds live in their own files:
// composites (Sequence, Spawn, RepeatForever), property and timing actions (MoveBy, FadeTo,
// DelayTime, ...) and the easing family (ActionEase).
//
// Creation: every concrete kind has a static `create` that returns the action autoreleased,
// or null when its settings are refused. `clone` and `reverse` build through `create` too.

#include "base/Autoreleased.h"
#include "base/Clonable.h"
#include "base/Object.h"

#include <cstdint>
#include <string>

namespace ax {

class Node;

class Action : public Object, public Clonable {
public:
    static constexpr int INVALID_TAG = -1;

    // "<Action | Tag = N" (the text has no closing bracket).
    virtual std::string description() const;
    // A new, unstarted action of the same kind and settings, or null.
    Action* clone() const override;
    // A new action that undoes or mirrors this one, or null where the kind has none.
    virtual Action* reverse() const;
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
    // Caller's bits, used by ActionManager::removeActionsByFlags.
    unsigned getFlags() const { return _flags; }
    void setFlags(unsigned flags) { _flags = flags; }

protected:
    Action() = default;

    Node* _startTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    unsigned _flags = 0;
};

}  // namespace ax
