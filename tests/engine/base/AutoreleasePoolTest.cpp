/*
 * Tests the autorelease pool and its manager with objects that report their own deletion: the
 * order in which a drain releases them, what becomes of objects queued during a drain, and how
 * nested pools stack. The manager is global state, so the fixture points deletionOrder at its own
 * vector before each test and destroys the manager afterwards.
 */
#include "base/AutoreleasePool.h"

#include <vector>

#include <gtest/gtest.h>

#include "base/Object.h"
#include "base/PoolManager.h"

namespace {

std::vector<int>* deletionOrder = nullptr;

class Numbered : public ax::Object {
public:
  explicit Numbered(int number) : _number(number) {}
  ~Numbered() override { deletionOrder->push_back(_number); }

private:
  int _number;
};

// Autoreleases a fresh object from its destructor, as a node dropping a child might.
class Spawner : public ax::Object {
public:
  explicit Spawner(int* spawnedDeleted) : _spawnedDeleted(spawnedDeleted) {}
  ~Spawner() override {
    class Spawned : public ax::Object {
    public:
      explicit Spawned(int* deleted) : _deleted(deleted) {}
      ~Spawned() override { ++*_deleted; }

    private:
      int* _deleted;
    };
    (new Spawned(_spawnedDeleted))->autorelease();
  }

private:
  int* _spawnedDeleted;
};

class AutoreleasePoolTest : public ::testing::Test {
protected:
  void SetUp() override { deletionOrder = &order; }
  void TearDown() override {
    // This has to come before the pointer is cleared, because destroying the manager can delete
    // Numbered objects that are still queued, and their destructors write through it.
    ax::PoolManager::destroyInstance();
    deletionOrder = nullptr;
  }
  ax::AutoreleasePool* pool() { return ax::PoolManager::getInstance()->getCurrentPool(); }
  std::vector<int> order;
};

TEST_F(AutoreleasePoolTest, ClearReleasesInOrderOfAddition) {
  for (int i = 0; i < 5; ++i) {
    (new Numbered(i))->autorelease();
  }
  pool()->clear();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(pool()->size(), 0u);
}

TEST_F(AutoreleasePoolTest, ObjectAutoreleasedDuringDrainWaitsForNextDrain) {
  int spawnedDeleted = 0;
  (new Spawner(&spawnedDeleted))->autorelease();
  // The drain deletes the Spawner, whose destructor queues a new object. That object is left as
  // the pool's only entry until the second clear.
  pool()->clear();
  EXPECT_EQ(spawnedDeleted, 0);
  EXPECT_EQ(pool()->size(), 1u);
  pool()->clear();
  EXPECT_EQ(spawnedDeleted, 1);
}

TEST_F(AutoreleasePoolTest, DestroyingManagerReleasesEverythingStillQueued) {
  int spawnedDeleted = 0;
  (new Numbered(7))->autorelease();
  (new Spawner(&spawnedDeleted))->autorelease();
  // The Spawner queues one more object while it is being deleted, so a single destroy has to
  // release that late arrival as well.
  ax::PoolManager::destroyInstance();
  EXPECT_EQ(order, (std::vector<int>{7}));
  EXPECT_EQ(spawnedDeleted, 1);
}

TEST_F(AutoreleasePoolTest, ManagerIsRemadeWithAFreshPoolAfterDestroy) {
  ax::AutoreleasePool* first = pool();
  EXPECT_FALSE(first->getName().empty());
  // The pool behind first is gone after this call. The next autorelease brings up a new manager
  // and pool without any setup.
  ax::PoolManager::destroyInstance();
  (new Numbered(1))->autorelease();
  EXPECT_EQ(pool()->size(), 1u);
  pool()->clear();
  EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST_F(AutoreleasePoolTest, PoolPushesAndPopsItselfOnTheStack) {
  ax::AutoreleasePool* outer = pool();
  {
    ax::AutoreleasePool inner("inner");
    EXPECT_EQ(pool(), &inner);
    (new Numbered(3))->autorelease();
  }
  EXPECT_EQ(order, (std::vector<int>{3}));
  EXPECT_EQ(pool(), outer);
}

}  // namespace
