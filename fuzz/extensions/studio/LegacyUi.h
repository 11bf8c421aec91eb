// What the older UI files' fuzz targets do with a tree once it is read: apply and play every
// action stored for the file, then let go of the tree and the actions and empty the autorelease
// pool, so that nothing outlives the input.
#pragma once

#include <limits>

#include <rapidjson/document.h>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "studiolegacy/ActionManagerEx.h"
#include "studiolegacy/ActionNode.h"
#include "studiolegacy/ActionObject.h"
#include "ui/Widget.h"

namespace studio_fuzz {

inline void exerciseLegacyTree(ax::ui::Widget* root, const char* fileName) {
  // Damaged files earn warnings by the thousand.
  ax::setLogOutput(static_cast<ax::LogLevel>(5), false);
  if (root) root->retain();
  studio::ActionManagerEx* store = studio::ActionManagerEx::getInstance();
  if (const auto* actions = store->findActions(fileName)) {
    for (studio::ActionObject* action : *actions) {
      for (studio::ActionNode* node : action->getActionNodes()) {
        for (float time : {0.0f, 0.05f, 0.5f, 1e9f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
          node->applyAtTime(time);
        }
        node->play();
        node->stop();
      }
    }
  }
  // A file of the same name with no actions replaces them.
  store->loadFromJson(fileName, rapidjson::Value(), nullptr, 1600);
  if (root) root->release();
  ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace studio_fuzz
