/*
 * Keeps one lazily made registry: constructing a TInfo with a creator files it by name, and
 * createObject later finds and runs it.
 */
#include "base/ObjectFactory.h"

#include <utility>

namespace ax {

namespace {
// Null before any constructor runs, so static TInfo objects elsewhere can register in whatever
// order they start.
ObjectFactory* sharedObjectFactory = nullptr;
}

ObjectFactory::TInfo::TInfo(std::string_view typeName, Instance creator) : type(typeName), fun(creator) {
  ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::TInfo(std::string_view typeName, InstanceFunc creator)
    : type(typeName), func(std::move(creator)) {
  ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory* ObjectFactory::getInstance() {
  if (sharedObjectFactory == nullptr) {
    sharedObjectFactory = new ObjectFactory();
  }
  return sharedObjectFactory;
}

void ObjectFactory::destroyInstance() {
  delete sharedObjectFactory;
  // Cleared so the next getInstance builds a new, empty factory; earlier registrations are not
  // replayed.
  sharedObjectFactory = nullptr;
}

ObjectFactory::~ObjectFactory() = default;

void ObjectFactory::registerType(const TInfo& info) {
  if (_typeMap.find(info.type) == _typeMap.end()) {
    // Stores a copy, so the TInfo passed in may be a temporary.
    _typeMap.emplace(info.type, info);
  }
}

Object* ObjectFactory::createObject(std::string_view type) const {
  const auto it = _typeMap.find(type);
  if (it == _typeMap.end()) {
    return nullptr;
  }
  const TInfo& info = it->second;
  if (info.fun != nullptr) {
    return info.fun();
  }
  if (info.func) {
    return info.func();
  }
  return nullptr;
}

}  // namespace ax
