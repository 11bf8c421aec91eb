// A list of objects waiting for one deferred release each. The director clears the current
// pool after drawing every frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ax {

class Object;

class AutoreleasePool {
public:
  // Pushes the new pool on the pool manager's stack (making the manager if needed).
  explicit AutoreleasePool(std::string_view name);
  // Clears the pool, then pops it off the pool manager's stack.
  ~AutoreleasePool();

  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

  // Queues one release of the object; adding an object twice queues two.
  void addObject(Object* object);
  // Releases every queued object once, in the order they were added. Objects autoreleased
  // while this runs (by destructors, say) wait for the next clear.
  void clear();

  // Whether the object is queued; for diagnostics and tests.
  bool contains(const Object* object) const;
  // Number of queued releases.
  size_t size() const { return _managedObjects.size(); }
  const std::string& getName() const { return _name; }

private:
  std::vector<Object*> _managedObjects;
  std::vector<Object*> _spareObjects;  // empty; the storage of the previous drain
  std::string _name;
};

}  // namespace ax
