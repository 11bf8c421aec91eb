#include "renderer/GroupCommand.h"

#include "base/Director.h"
#include "renderer/Renderer.h"

namespace ax {

int GroupCommandManager::getGroupID() {
  int id = 0;
  if (!_unusedIDs.empty()) {
    id = _unusedIDs.back();
    _unusedIDs.pop_back();
  } else {
    id = Director::getInstance()->getRenderer()->createRenderQueue();
  }
  _groupMapping[id] = true;
  return id;
}

void GroupCommandManager::releaseGroupID(int groupID) {
  _groupMapping[groupID] = false;
  _unusedIDs.push_back(groupID);
}

GroupCommand::GroupCommand() : RenderCommand(Type::GROUP_COMMAND) {
  _renderQueueID = Director::getInstance()->getRenderer()->getGroupCommandManager()->getGroupID();
}

GroupCommand::~GroupCommand() {
  if (Renderer* renderer = Director::getInstance()->getRenderer()) {
    renderer->getGroupCommandManager()->releaseGroupID(_renderQueueID);
  }
}

void GroupCommand::init(float globalOrder) {
  _globalOrder = globalOrder;
  GroupCommandManager* manager = Director::getInstance()->getRenderer()->getGroupCommandManager();
  manager->releaseGroupID(_renderQueueID);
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
