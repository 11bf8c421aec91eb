/*
 * Supplies the defaults of an action that does nothing over time: it records its target, reports
 * itself done at once, and has no copy or reverse.
 */
#include "base/Action.h"

#include <fmt/format.h>

namespace ax {

std::string Action::description() const { return fmt::format("<Action | Tag = {}", _tag); }

Action* Action::clone() const { return nullptr; }

Action* Action::reverse() const { return nullptr; }

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target)
{
    _startTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

}  // namespace ax
