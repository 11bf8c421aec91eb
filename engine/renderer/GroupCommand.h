// ax::GroupCommand: stands for a render queue of its own, drawn where the command sits (with
// depth test, depth write and culling off). ax::GroupCommandManager hands out the queue ids.
#pragma once

#include <unordered_map>
#include <vector>

#include "base/Object.h"
#include "renderer/RenderCommand.h"

namespace ax {

class Renderer;

// One per renderer: its ids name that renderer's queues only.
class GroupCommandManager : public Object {
public:
  explicit GroupCommandManager(Renderer* renderer) : _renderer(renderer) {}

  // A released id when there is one (the last released first), else a new render queue's;
  // 0 (the main queue) once the renderer has ended.
  int getGroupID();
  void releaseGroupID(int groupID);

private:
  friend class Renderer;
  // Null once the renderer has ended; the commands holding ids keep the manager alive till then.
  Renderer* _renderer;
  std::unordered_map<int, bool> _groupMapping;
  std::vector<int> _unusedIDs;
};

class GroupCommand : public RenderCommand {
public:
  // Takes an id from the director's renderer.
  GroupCommand();
  // Takes an id from the given renderer.
  explicit GroupCommand(Renderer* renderer);
  ~GroupCommand() override;
  GroupCommand(const GroupCommand&) = delete;
  GroupCommand& operator=(const GroupCommand&) = delete;

  // Sets the global order, gives the id back and takes one from the director's renderer (usually
  // the same one).
  void init(float globalOrder);
  int getRenderQueueID() const { return _renderQueueID; }
  // Puts the command back to a new one's state, for reuse from the renderer's pool.
  void reset();

private:
  void takeID(GroupCommandManager* manager);

  int _renderQueueID = 0;
  // The manager that gave the id, retained: the id goes back there alone, even after the director
  // or the renderer has ended (a command may outlive both).
  GroupCommandManager* _manager = nullptr;
};

}  // namespace ax
