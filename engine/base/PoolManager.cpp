#include "base/PoolManager.h"

#include <cassert>

#include "base/AutoreleasePool.h"

namespace ax {

namespace {
PoolManager* sharedPoolManager = nullptr;
}

PoolManager* PoolManager::getInstance() {
  if (sharedPoolManager == nullptr) {
    // Stored before the first pool is made: the pool's constructor pushes itself here.
    sharedPoolManager = new PoolManager();
    new AutoreleasePool("ax frame pool");
  }
  return sharedPoolManager;
}

void PoolManager::destroyInstance() {
  delete sharedPoolManager;
  sharedPoolManager = nullptr;
}

PoolManager::PoolManager() { _releasePoolStack.reserve(10); }

PoolManager::~PoolManager() {
  // Each pool pops itself off the stack when deleted.
  while (!_releasePoolStack.empty()) {
    delete _releasePoolStack.back();
  }
}

AutoreleasePool* PoolManager::getCurrentPool() const {
  assert(!_releasePoolStack.empty());
  return _releasePoolStack.back();
}

bool PoolManager::isObjectInPools(const Object* object) const {
  for (const AutoreleasePool* pool : _releasePoolStack) {
    if (pool->contains(object)) {
      return true;
    }
  }
  return false;
}

void PoolManager::push(AutoreleasePool* pool) { _releasePoolStack.push_back(pool); }

void PoolManager::pop() {
  assert(!_releasePoolStack.empty());
  _releasePoolStack.pop_back();
}

}  // namespace ax
