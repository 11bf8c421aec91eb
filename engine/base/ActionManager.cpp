#include "base/ActionManager.h"

#include "base/Action.h"
#include "base/Node.h"

// Removal during an update is deferred in two places:
//  - an action removed inside its own step gets one extra retain (currentActionRemoved) that
//    the update loop drops after the step;
//  - the element being stepped (_currentTarget) is never erased mid-pass; emptying it only sets
//    _currentTargetEmptied and the loop erases it when the pass is over.
// Other elements can be erased at any time: their slot in _order becomes a hole, skipped by the
// loop and squeezed out when no update is running.

namespace ax {

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionElement* ActionManager::findElement(const Node* target) const
{
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (action == nullptr || target == nullptr) {
        return;
    }
    ActionElement* element = findElement(target);
    if (element == nullptr) {
        if (!_updating && _holes > 16 && _holes * 2 > _order.size()) {
            compactOrder();
        }
        element = new ActionElement();
        element->paused = paused;
        element->target = target;
        element->slot = _order.size();
        target->retain();
        _targets.emplace(target, element);
        _order.push_back(element);
    }
    RefVector<Action*>& actions = element->actions;
    if (actions.capacity() == 0) {
        actions.reserve(4);
    } else if (actions.size() == actions.capacity()) {
        actions.reserve(actions.capacity() * 2);
    }
    actions.pushBack(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions()
{
    for (size_t i = 0; i < _order.size(); ++i) {
        if (ActionElement* element = _order[i]) {
            deleteElement(element);
        }
    }
    if (!_updating) {
        compactOrder();
    }
}

void ActionManager::removeAllActionsOfNode(Node* target)
{
    if (target == nullptr) {
        return;
    }
    if (ActionElement* element = findElement(target)) {
        deleteElement(element);
    }
}

void ActionManager::removeAction(Action* action)
{
    if (action == nullptr) {
        return;
    }
    ActionElement* element = findElement(action->getOriginalTarget());
    if (element == nullptr) {
        return;
    }
    const ptrdiff_t index = element->actions.getIndex(action);
    if (index >= 0) {
        removeActionAtIndex(static_cast<size_t>(index), element);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    if (target == nullptr) {
        return;
    }
    ActionElement* element = findElement(target);
    if (element == nullptr) {
        return;
    }
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions.at(i);
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, element);
            return;
        }
    }
}

template <typename Match>
void ActionManager::removeActionsMatching(Node* target, Match matches)
{
    ActionElement* element = findElement(target);
    if (element == nullptr) {
        return;
    }
    // The element may be erased by the last removal, so the size is read through the map.
    for (size_t i = 0; findElement(target) == element && i < element->actions.size();) {
        Action* action = element->actions.at(i);
        if (matches(action) && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, element);
        } else {
            ++i;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    if (target == nullptr) {
        return;
    }
    removeActionsMatching(target, [tag](const Action* action) { return action->getTag() == tag; });
}

void ActionManager::removeActionsByFlags(unsigned flags, Node* target)
{
    if (flags == 0 || target == nullptr) {
        return;
    }
    removeActionsMatching(target, [flags](const Action* action) { return (action->getFlags() & flags) != 0; });
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (const ActionElement* element = findElement(target)) {
        for (Action* action : element->actions) {
            if (action->getTag() == tag) {
                return action;
            }
        }
    }
    return nullptr;
}

size_t ActionManager::countActionsOfNode(const Node* target) const
{
    const ActionElement* element = findElement(target);
    return element == nullptr ? 0 : element->actions.size();
}

size_t ActionManager::countAllActions() const
{
    size_t count = 0;
    for (const ActionElement* element : _order) {
        if (element != nullptr) {
            count += element->actions.size();
        }
    }
    return count;
}

size_t ActionManager::countActionsOfNodeByTag(const Node* target, int tag) const
{
    size_t count = 0;
    if (const ActionElement* element = findElement(target)) {
        for (const Action* action : element->actions) {
            if (action->getTag() == tag) {
                ++count;
            }
        }
    }
    return count;
}

void ActionManager::pauseTarget(Node* target)
{
    if (ActionElement* element = findElement(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target)
{
    if (ActionElement* element = findElement(target)) {
        element->paused = false;
    }
}

RefVector<Node*> ActionManager::pauseAll()
{
    RefVector<Node*> paused;
    for (ActionElement* element : _order) {
        if (element != nullptr) {
            element->paused = true;
            paused.pushBack(element->target);
        }
    }
    return paused;
}

void ActionManager::resumeNodes(const RefVector<Node*>& targets)
{
    for (Node* target : targets) {
        resumeTarget(target);
    }
}

void ActionManager::removeActionAtIndex(size_t index, ActionElement* element)
{
    Action* action = element->actions.at(index);
    if (action == element->currentAction && !element->currentActionRemoved) {
        // Removed inside its own step: it must outlive that step.
        action->retain();
        element->currentActionRemoved = true;
    }
    element->actions.erase(index);
    if (element->actionIndex >= static_cast<int32_t>(index)) {
        // The loop's next increment then lands on the action that followed the removed one.
        --element->actionIndex;
    }
    if (element->actions.empty()) {
        if (_currentTarget == element) {
            _currentTargetEmptied = true;
        } else {
            eraseElement(element);
        }
    }
}

void ActionManager::deleteElement(ActionElement* element)
{
    if (element->currentAction != nullptr && !element->currentActionRemoved
        && element->actions.contains(element->currentAction)) {
        element->currentAction->retain();
        element->currentActionRemoved = true;
    }
    element->actions.clear();
    if (_currentTarget == element) {
        _currentTargetEmptied = true;
    } else {
        eraseElement(element);
    }
}

void ActionManager::eraseElement(ActionElement* element)
{
    Node* target = element->target;
    _targets.erase(target);
    _order[element->slot] = nullptr;
    ++_holes;
    // The element goes first: releasing the node may destroy it, and its destructor may ask
    // this manager about the node again.
    delete element;
    target->release();
}

void ActionManager::compactOrder()
{
    if (_holes == 0) {
        return;
    }
    size_t kept = 0;
    for (ActionElement* element : _order) {
        if (element != nullptr) {
            element->slot = kept;
            _order[kept++] = element;
        }
    }
    _order.resize(kept);
    _holes = 0;
}

void ActionManager::update(float dt)
{
    const bool outermost = !_updating;
    _updating = true;
    // The bound is read on every pass: nodes that get their first action meanwhile are
    // visited in this update too.
    for (size_t i = 0; i < _order.size(); ++i) {
        ActionElement* element = _order[i];
        if (element == nullptr) {
            continue;
        }
        _currentTarget = element;
        _currentTargetEmptied = false;
        if (!element->paused) {
            for (element->actionIndex = 0;
                 element->actionIndex < static_cast<int32_t>(element->actions.size());
                 ++element->actionIndex) {
                Action* action = element->actions.at(static_cast<size_t>(element->actionIndex));
                element->currentAction = action;
                if (action == nullptr) {
                    continue;
                }
                element->currentActionRemoved = false;
                action->step(dt);
                if (element->currentActionRemoved) {
                    // Removed during its own step: drop the retain taken at its removal.
                    element->currentAction = nullptr;
                    action->release();
                } else if (action->isDone()) {
                    action->stop();
                    // Cleared first, so the removal does not take it for an action inside its step.
                    element->currentAction = nullptr;
                    removeAction(action);
                }
                element->currentAction = nullptr;
            }
            if (_currentTargetEmptied && element->actions.empty()) {
                _currentTarget = nullptr;
                eraseElement(element);
                continue;
            }
        }
        if (element->target->getReferenceCount() == 1) {
            // Only the manager still holds the node: let it go, with its remaining actions.
            _currentTarget = nullptr;
            eraseElement(element);
        }
    }
    _currentTarget = nullptr;
    _currentTargetEmptied = false;
    if (outermost) {
        _updating = false;
        compactOrder();
    }
}

}  // namespace ax
