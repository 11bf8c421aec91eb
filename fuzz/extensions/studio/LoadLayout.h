// What the studio fuzz targets do with a layout file's bytes: load it as the game would, let go
// of whatever it built, and empty the autorelease pool, so that nothing outlives the input. As in
// the game, the director has a view (of the game's default window size) while layouts load.
#pragma once

#include <stdexcept>

#include "base/AutoreleasePool.h"
#include "base/Data.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "platform/GLViewImpl.h"
#include "studio/SceneLoader.h"

namespace studio_fuzz {

inline void giveDirectorAView() {
  ax::Director* director = ax::Director::getInstance();
  if (director->getOpenGLView() == nullptr) {
    director->setOpenGLView(ax::GLViewImpl::createWithRect("fuzz", ax::Rect(0, 0, 1024, 768)));
  }
}

inline void loadLayout(const ax::Data& buffer) {
  giveDirectorAView();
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
