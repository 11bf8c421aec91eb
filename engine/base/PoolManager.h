// The stack of autorelease pools. `getInstance` makes the manager and its first pool, which is
// the only pool this engine uses; the director destroys the manager when it goes.
#pragma once

#include <vector>

namespace ax {

class AutoreleasePool;

class PoolManager {
public:
  // The manager, made with its first pool on first use.
  static PoolManager* getInstance();
  // Deletes every pool from the top down (releasing what they hold) and the manager.
  static void destroyInstance();

  // The pool that `autorelease` fills: the top of the stack.
  AutoreleasePool* getCurrentPool() const;
  // Whether any pool on the stack holds the object.
  bool isObjectInPools(const class Object* object) const;

private:
  friend class AutoreleasePool;

  PoolManager();
  ~PoolManager();

  void push(AutoreleasePool* pool);
  void pop();

  std::vector<AutoreleasePool*> _releasePoolStack;
};

}  // namespace ax
