#include "base/ActionManager.h"

namespace ax {

ActionManager::~ActionManager() = default;

void ActionManager::update(float) {}

}  // namespace ax
