#include "base/Object.h"

#include <atomic>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"

namespace ax {

namespace {
// Atomic because textures and images are made on loader threads.
std::atomic<uint32_t> nextObjectId{0};
}  // namespace

Object::Object() : _id(nextObjectId.fetch_add(1, std::memory_order_relaxed) + 1) {}

Object::~Object() = default;

Object* Object::autorelease() {
  PoolManager::getInstance()->getCurrentPool()->addObject(this);
  return this;
}

}  // namespace ax
