/*
 * Follows the reference count of an object from construction to deletion, with and without the
 * autorelease pool. A probe adds one to a counter in the test when it is destroyed, so the counter
 * tells whether the object is gone without touching freed memory. The pool is drained by hand in
 * place of the end of a frame, and it is shared by the tests, so each one must leave it empty.
 */
#include "base/Object.h"

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"

namespace {

// Counts its own destruction so tests can see exactly when the last reference went.
class Probe : public ax::Object {
public:
  explicit Probe(int* deleted) : _deleted(deleted) {}
  ~Probe() override { ++*_deleted; }

private:
  int* _deleted;
};

void drainFrame() { ax::PoolManager::getInstance()->getCurrentPool()->clear(); }

TEST(ObjectTest, NewObjectHasOneReferenceAndReleaseDeletesIt) {
  int deleted = 0;
  auto* probe = new Probe(&deleted);
  EXPECT_EQ(probe->getReferenceCount(), 1u);
  probe->retain();
  EXPECT_EQ(probe->getReferenceCount(), 2u);
  probe->release();
  EXPECT_EQ(deleted, 0);
  probe->release();
  EXPECT_EQ(deleted, 1);
}

TEST(ObjectTest, IdsIncreaseByOnePerConstruction) {
  int deleted = 0;
  auto* first = new Probe(&deleted);
  auto* second = new Probe(&deleted);
  EXPECT_GT(first->getObjectId(), 0u);
  // Holds only while no other Object is constructed between the two probes.
  EXPECT_EQ(second->getObjectId(), first->getObjectId() + 1);
  first->release();
  second->release();
}

TEST(ObjectTest, AutoreleaseKeepsCountAndDrainDeletes) {
  int deleted = 0;
  auto* probe = new Probe(&deleted);
  EXPECT_EQ(probe->autorelease(), probe);
  // The pool takes over the existing reference instead of adding one.
  EXPECT_EQ(probe->getReferenceCount(), 1u);
  EXPECT_TRUE(ax::PoolManager::getInstance()->isObjectInPools(probe));
  drainFrame();
  EXPECT_EQ(deleted, 1);
}

TEST(ObjectTest, RetainDuringFrameSurvivesDrain) {
  int deleted = 0;
  auto* probe = new Probe(&deleted);
  probe->autorelease();
  probe->retain();
  drainFrame();
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(probe->getReferenceCount(), 1u);
  EXPECT_FALSE(ax::PoolManager::getInstance()->isObjectInPools(probe));
  probe->release();
  EXPECT_EQ(deleted, 1);
}

TEST(ObjectTest, RetainedOnceAutoreleasedTwiceIsDeletedByOneDrain) {
  int deleted = 0;
  auto* probe = new Probe(&deleted);
  // Raises the count to 2 to match the two pool entries; the drain releases once per entry, so 2
  // falls to 0 and the destructor runs once.
  probe->retain();
  probe->autorelease();
  probe->autorelease();
  EXPECT_EQ(ax::PoolManager::getInstance()->getCurrentPool()->size(), 2u);
  drainFrame();
  EXPECT_EQ(deleted, 1);
}

}  // namespace
