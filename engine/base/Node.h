// ax::Node: an element of the scene graph. This form holds only the life cycle the director
// drives: entering and leaving the running scene and the final cleanup.
#pragma once

#include "base/Object.h"

namespace ax {

class Node : public Object {
public:
  ~Node() override;

  // Called when the node enters the running scene.
  virtual void onEnter();
  // Called when the entering transition has finished.
  virtual void onEnterTransitionDidFinish() {}
  // Called when the leaving transition starts.
  virtual void onExitTransitionDidStart() {}
  // Called when the node leaves the running scene.
  virtual void onExit();
  // Stops everything the node scheduled; called when it is dropped for good.
  virtual void cleanup() {}

  // Whether the node is in the running scene (between onEnter and onExit).
  bool isRunning() const { return _running; }

protected:
  Node() = default;

  bool _running = false;
};

}  // namespace ax
