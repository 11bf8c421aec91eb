// A layout file's action section on arbitrary bytes: a file that fails verification gives no
// action; one that passes decodes, clones, binds to a node tree and plays any frame range at any
// speed without reading outside the buffer, walking without end or keeping anything alive.
#include "../../QuietFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "studio/ActionTimeline.h"
#include "studio/ComExtensionData.h"

namespace {

// A root and a chain of nodes with action tags 0 to 7, the tags the seeds animate.
ax::Node* taggedTree() {
  ax::Node* root = ax::Node::create();
  ax::Node* parent = root;
  for (int32_t tag = 0; tag < 8; ++tag) {
    ax::Node* node = ax::Node::create();
    node->setTag(tag);
    auto* data = studio::ComExtensionData::create();
    data->setActionTag(tag);
    node->addComponent(data);
    parent->addChild(node);
    parent = node;
  }
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  studio::timeline::ActionTimeline* decoded = studio::timeline::TimelineLoader::getInstance()->createFromBinary(data, size);
  if (decoded) {
    studio::timeline::ActionTimeline* action = decoded->clone();
    ax::Node* root = taggedTree();
    root->retain();
    // Bound directly, without a running scene: the action is stepped here.
    action->startWithTarget(root);
    action->setTimeSpeed(size % 3 == 0 ? 2.5f : 1.0f);
    const int32_t duration = action->getDuration();
    action->playFromFrame(0, duration < 0 ? 0 : duration % 400, true);
    for (int i = 0; i < 120; ++i) action->step(1.0f / 30);
    action->pauseAtFrame(3);
    action->playFromFrame(duration % 7, false);
    for (int i = 0; i < 30; ++i) action->step(1.0f / 60);
    action->stop();
    root->release();
  }
  ax::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
