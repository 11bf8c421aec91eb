// Stepping calls out to actions, which may add or remove actions of any node. update therefore
// walks a retained copy of each list and re-checks membership before each step.
#include "base/ActionManager.h"

#include <algorithm>

#include "base/Action.h"
#include "base/Node.h"

namespace ax {

ActionManager::~ActionManager() {
    while (!_order.empty()) {
        deleteElement(_order.back());
    }
}

ActionElement* ActionManager::findElement(const Node* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : it->second;
}

void ActionManager::deleteElement(Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) {
        return;
    }
    ActionElement* element = it->second;
    _targets.erase(it);
    _order.erase(std::find(_order.begin(), _order.end(), target));
    delete element;  // releases the actions
    target->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) {
        return;
    }
    ActionElement* element = findElement(target);
    if (element == nullptr) {
        element = new ActionElement();
        element->paused = paused;
        element->target = target;
        target->retain();
        _targets.emplace(target, element);
        _order.push_back(target);
    }
    element->actions.pushBack(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsOfNode(Node* target) {
    if (target) {
        deleteElement(target);
    }
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) {
        return;
    }
    Node* target = action->getOriginalTarget();
    ActionElement* element = findElement(target);
    if (element && element->actions.eraseObject(action) && element->actions.empty()) {
        deleteElement(target);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (ActionElement* element = findElement(target)) {
        for (Action* action : element->actions) {
            if (action->getTag() == tag) {
                return action;
            }
        }
    }
    return nullptr;
}

size_t ActionManager::countActionsOfNode(const Node* target) const {
    ActionElement* element = findElement(target);
    return element ? element->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (ActionElement* element = findElement(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (ActionElement* element = findElement(target)) {
        element->paused = false;
    }
}

void ActionManager::update(float dt) {
    const std::vector<Node*> targets = _order;
    for (Node* target : targets) {
        ActionElement* element = findElement(target);
        if (element == nullptr || element->paused) {
            continue;
        }
        const RefVector<Action*> actions = element->actions;
        for (Action* action : actions) {
            element = findElement(target);
            if (element == nullptr || !element->actions.contains(action)) {
                continue;
            }
            action->step(dt);
            if (action->isDone()) {
                action->stop();
                removeAction(action);
            }
        }
    }
}

}  // namespace ax
