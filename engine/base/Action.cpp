#include "base/Action.h"

namespace ax {

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    _startTarget = target;
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

void Action::step(float dt) {}

void Action::update(float t) {}

}  // namespace ax
