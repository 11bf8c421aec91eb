/*
 * Supplies an action without state, so a copy and a reverse are both just new instances.
 */
#include "base/ExtraAction.h"

namespace ax {

ExtraAction* ExtraAction::create() { return detail::autoreleaseIf(new ExtraAction(), true); }

ExtraAction* ExtraAction::clone() const { return create(); }

ExtraAction* ExtraAction::reverse() const { return create(); }

void ExtraAction::step(float) {}

void ExtraAction::update(float) {}

}  // namespace ax
