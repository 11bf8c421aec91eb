// Runs the actions of nodes, once per frame before every other update. This form holds no
// actions yet, so an update has nothing to advance.
#pragma once

#include "base/Object.h"

namespace ax {

class ActionManager : public Object {
public:
  ActionManager() = default;
  ~ActionManager() override;

  // Advances every running action by dt seconds.
  virtual void update(float dt);
};

}  // namespace ax
