#include "base/Object.h"

#include <atomic>
#include <cassert>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"

namespace ax {

namespace {
// Atomic because textures and images are made on loader threads.
std::atomic<uint32_t> nextObjectId{0};
}  // namespace

Object::Object() : _id(nextObjectId.fetch_add(1, std::memory_order_relaxed) + 1) {}

Object::~Object() = default;

void Object::retain() {
  assert(_referenceCount > 0 && "Object::retain on a deleted object");
  ++_referenceCount;
}

void Object::release() {
  assert(_referenceCount > 0 && "Object::release: more releases than references");
  if (--_referenceCount == 0) {
    delete this;
  }
}

Object* Object::autorelease() {
  PoolManager::getInstance()->getCurrentPool()->addObject(this);
  return this;
}

}  // namespace ax
