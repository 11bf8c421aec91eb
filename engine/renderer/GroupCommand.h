// ax::GroupCommand: stands for a render queue of its own, drawn where the command sits (with
// depth test, depth write and culling off). ax::GroupCommandManager hands out the queue ids.
#pragma once

#include <unordered_map>
#include <vector>

#include "base/Object.h"
#include "renderer/RenderCommand.h"

namespace ax {

class GroupCommandManager : public Object {
public:
  // A released id when there is one (the last released first), else a new render queue's.
  int getGroupID();
  void releaseGroupID(int groupID);

private:
  std::unordered_map<int, bool> _groupMapping;
  std::vector<int> _unusedIDs;
};

class GroupCommand : public RenderCommand {
public:
  GroupCommand();
  ~GroupCommand() override;
  GroupCommand(const GroupCommand&) = delete;
  GroupCommand& operator=(const GroupCommand&) = delete;

  // Sets the global order and takes an id again (usually the same one).
  void init(float globalOrder);
  int getRenderQueueID() const { return _renderQueueID; }
  // Puts the command back to a new one's state, for reuse from the renderer's pool.
  void reset();

private:
  int _renderQueueID = 0;
};

}  // namespace ax
