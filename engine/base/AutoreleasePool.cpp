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
  // Move the entries out first: releases may autorelease again, and those land in the
  // fresh array for the next clear instead of growing the one being walked.
  std::vector<Object*> releasing = std::move(_managedObjects);
  _managedObjects = {};
  for (Object* object : releasing) {
    object->release();
  }
}

bool AutoreleasePool::contains(const Object* object) const {
  return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

}  // namespace ax
