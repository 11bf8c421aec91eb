/*
 * Lends the ids of a renderer's queues to group commands and takes them back for reuse. A command
 * retains the manager that gave its id, so init and the destructor return the id to that manager,
 * whatever renderer the director has by then. Since init releases before it takes and the last id
 * released is lent first, an unchanged manager lends the same id again.
 */
#include "renderer/GroupCommand.h"

#include "base/Director.h"
#include "renderer/Renderer.h"

namespace ax {

int GroupCommandManager::getGroupID() {
  int id = 0;
  if (!_unusedIDs.empty()) {
    id = _unusedIDs.back();
    _unusedIDs.pop_back();
  } else if (_renderer != nullptr) {
    id = _renderer->createRenderQueue();
  } else {
    return 0;
  }
  _groupMapping[id] = true;
  return id;
}

void GroupCommandManager::releaseGroupID(int groupID) {
  _groupMapping[groupID] = false;
  _unusedIDs.push_back(groupID);
}

GroupCommand::GroupCommand() : GroupCommand(Director::getInstance()->getRenderer()) {}

GroupCommand::GroupCommand(Renderer* renderer) : RenderCommand(Type::GROUP_COMMAND) {
  takeID(renderer->getGroupCommandManager());
}

// Never asks for the director: it may have ended, or be a later one whose renderer did not make
// this id.
GroupCommand::~GroupCommand() {
  _manager->releaseGroupID(_renderQueueID);
  _manager->release();
}

void GroupCommand::init(float globalOrder) {
  _globalOrder = globalOrder;
  _manager->releaseGroupID(_renderQueueID);
  GroupCommandManager* manager = _manager;
  takeID(Director::getInstance()->getRenderer()->getGroupCommandManager());
  // Dropped after takeID has retained its manager, so one serving both never falls to zero.
  manager->release();
}

void GroupCommand::takeID(GroupCommandManager* manager) {
  manager->retain();
  _manager = manager;
  _renderQueueID = manager->getGroupID();
}

void GroupCommand::reset() {
  _globalOrder = 0.0f;
  _isTransparent = true;
  _skipBatching = false;
  _is3D = false;
  _depth = 0.0f;
}

}  // namespace ax
