// What the studio fuzz targets do with a layout file's bytes: load it as the game would, let go
// of whatever it built, and empty the autorelease pool, so that nothing outlives the input.
#pragma once

#include <stdexcept>

#include "base/AutoreleasePool.h"
#include "base/Data.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "studio/SceneLoader.h"

namespace studio_fuzz {

inline void loadLayout(const ax::Data& buffer) {
  try {
    if (ax::Node* root = ax::SceneLoader::getInstance()->createNodeFromBinaryData(buffer)) {
      root->retain();
      root->release();
    }
  } catch (const std::logic_error&) {
    // A type without reader: the loader's own refusal.
  }
  ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace studio_fuzz
