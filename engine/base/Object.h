// Base of every engine object: an intrusive reference count.
//
// Ownership rules of the engine:
//  - a new object has count 1 (the creator's reference);
//  - `create...` factories call `autorelease`, so the frame's pool drops that reference at the
//    end of the frame unless somebody `retain`s the object first;
//  - containers retain on insertion and release on removal; a child never retains its parent.
// Reference counts belong to the main thread; an object made on a worker thread is handed to
// the main thread before anyone retains, releases or autoreleases it.
#pragma once

#include <cassert>
#include <cstdint>

namespace ax {

class Object {
public:
  virtual ~Object();

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Adds one reference.
  void retain() {
    assert(_referenceCount > 0 && "Object::retain on a deleted object");
    ++_referenceCount;
  }
  // Drops one reference; the object deletes itself when the last one goes.
  void release() {
    assert(_referenceCount > 0 && "Object::release: more releases than references");
    if (--_referenceCount == 0) {
      delete this;
    }
  }
  // Hands the caller's reference to the current autorelease pool, which drops it at the end
  // of the frame. The count does not change. Returns this object.
  Object* autorelease();

  // The current number of references.
  uint32_t getReferenceCount() const { return _referenceCount; }
  // Process-wide serial number of the object; the first object made gets 1.
  uint32_t getObjectId() const { return _id; }

protected:
  Object();

private:
  uint32_t _referenceCount = 1;
  uint32_t _id = 0;
};

}  // namespace ax
