// Registry from a class name to a creator, so that layout readers can build widgets and
// nodes by name. The first registration of a name wins.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <tsl/robin_map.h>

namespace ax {

class Object;

class ObjectFactory {
public:
  using Instance = Object* (*)();
  using InstanceFunc = std::function<Object*()>;

  // One creator, filed under a class name.
  struct TInfo {
    TInfo() = default;
    // Stores the plain creator and registers the record with the factory.
    TInfo(std::string_view type, Instance instance);
    // Stores the function creator and registers the record with the factory.
    TInfo(std::string_view type, InstanceFunc instance);

    std::string type;
    Instance fun = nullptr;
    InstanceFunc func;
  };

  // The factory, made empty on first use.
  static ObjectFactory* getInstance();
  // Deletes the factory and every record; the director's destructor calls it.
  static void destroyInstance();

  virtual ~ObjectFactory();

  // Files the record under its name unless that name is registered already.
  void registerType(const TInfo& info);
  // Runs the creator filed under the name (the plain one first). Null for an unknown name or
  // a record without creator. Creators return autoreleased objects.
  Object* createObject(std::string_view type) const;

private:
  ObjectFactory() = default;

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
  };

  tsl::robin_map<std::string, TInfo, NameHash, NameEqual> _typeMap;
};

}  // namespace ax
