#include "base/AutoreleasePool.h"

#include <algorithm>
#include <utility>

#include "base/Object.h"
#include "base/PoolManager.h"

namespace ax {

AutoreleasePool::AutoreleasePool(std::string_view name) : _name(name) {
  _managedObjects.reserve(150);
  PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
  // A release during the last clear may autorelease again; nothing drains this pool later.
  while (!_managedObjects.empty()) {
    clear();
  }
  PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Object* object) { _managedObjects.push_back(object); }

void AutoreleasePool::clear() {
  // Take the entries out first: releases may autorelease again, and those land in a fresh
  // array for the next clear instead of the one being walked. The two arrays swap roles from
  // drain to drain, so a steady frame reuses their storage instead of regrowing it (growing
  // and freeing big arrays every frame made the heap several times slower to free into).
  std::vector<Object*> releasing = std::move(_managedObjects);
  _managedObjects = std::move(_spareObjects);
  _managedObjects.clear();
  _spareObjects = {};
  for (Object* object : releasing) {
    object->release();
  }
  releasing.clear();
  if (_spareObjects.capacity() < releasing.capacity()) {
    _spareObjects = std::move(releasing);
  }
}

bool AutoreleasePool::contains(const Object* object) const {
  return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

}  // namespace ax
