// ax::AsyncTaskPool: order of tasks and completions, completions on the main thread,
// destruction with tasks waiting.
#include "base/AsyncTaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/Director.h"
#include "base/Scheduler.h"

namespace {

using ax::AsyncTaskPool;

// Runs scheduler updates (which deliver completions) until `done` holds, yielding to the
// workers in between; gives up after a generous number of rounds.
template <typename Predicate>
bool pumpUntil(Predicate done) {
  ax::Scheduler* scheduler = ax::Director::getInstance()->getScheduler();
  for (int i = 0; i < 10'000'000 && !done(); ++i) {
    scheduler->update(1.0f / 60);
    std::this_thread::yield();
  }
  return done();
}

TEST(AsyncTaskPool, TasksRunInOrderAndCompleteOnTheMainThread) {
  const auto mainThread = std::this_thread::get_id();
  std::mutex mutex;
  std::vector<int> ran;
  std::vector<intptr_t> completed;
  std::vector<std::thread::id> workerIds;
  bool completionsOnMain = true;
  for (int i = 0; i < 5; ++i) {
    AsyncTaskPool::getInstance()->enqueue(
        AsyncTaskPool::TaskType::TASK_IO,
        [&](void* param) {
          completionsOnMain = completionsOnMain && std::this_thread::get_id() == mainThread;
          completed.push_back(reinterpret_cast<intptr_t>(param));
        },
        reinterpret_cast<void*>(intptr_t(i)),
        [&, i] {
          std::lock_guard<std::mutex> lock(mutex);
          ran.push_back(i);
          workerIds.push_back(std::this_thread::get_id());
        });
  }
  ASSERT_TRUE(pumpUntil([&] { return completed.size() == 5; }));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(completed, (std::vector<intptr_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(completionsOnMain);
  for (const auto& id : workerIds) {
    EXPECT_NE(id, mainThread);
    EXPECT_EQ(id, workerIds.front());  // one worker per queue
  }
  AsyncTaskPool::destroyInstance();
}

TEST(AsyncTaskPool, CompletionWaitsForASchedulerUpdate) {
  std::atomic<bool> laterTaskRan{false};
  bool completed = false;
  AsyncTaskPool::getInstance()->enqueue(
      AsyncTaskPool::TaskType::TASK_OTHER, [&](void*) { completed = true; }, nullptr, [] {});
  // The queue's worker posts a task's completion before it starts the next task, so once a
  // later task has run, the first completion is waiting in the scheduler.
  AsyncTaskPool::getInstance()->enqueue(
      AsyncTaskPool::TaskType::TASK_OTHER, [](void*) {}, nullptr, [&] {
        laterTaskRan = true;
        laterTaskRan.notify_all();
      });
  laterTaskRan.wait(false);
  EXPECT_FALSE(completed);  // nothing runs on the main thread until the scheduler updates
  ASSERT_TRUE(pumpUntil([&] { return completed; }));
  AsyncTaskPool::destroyInstance();
}

// Sets its promise when destroyed: the waiting tasks' captures are destroyed when the pool
// drops them, which is what lets the running task finish.
struct ReleaseWhenDropped {
  explicit ReleaseWhenDropped(std::promise<void>* promise) : release(promise) {}
  ~ReleaseWhenDropped() { release->set_value(); }
  std::promise<void>* release;
};

TEST(AsyncTaskPool, DestroyingDropsWaitingTasksButFinishesTheRunningOne) {
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool firstCompleted = false;
  std::atomic<int> laterRan{0};
  int laterCompleted = 0;
  AsyncTaskPool* pool = AsyncTaskPool::getInstance();
  pool->enqueue(
      AsyncTaskPool::TaskType::TASK_IO, [&](void*) { firstCompleted = true; }, nullptr,
      [&, released] {
        started.set_value();
        released.wait();
      });
  auto guard = std::make_shared<ReleaseWhenDropped>(&release);
  for (int i = 0; i < 3; ++i)
    pool->enqueue(
        AsyncTaskPool::TaskType::TASK_IO, [&, guard](void*) { ++laterCompleted; }, nullptr,
        [&, guard] { ++laterRan; });
  guard.reset();
  started.get_future().wait();
  AsyncTaskPool::destroyInstance();  // drops the three, then joins the worker
  ASSERT_TRUE(pumpUntil([&] { return firstCompleted; }));
  EXPECT_EQ(laterRan, 0);
  EXPECT_EQ(laterCompleted, 0);
}

TEST(AsyncTaskPool, AThrowingTaskIsLoggedAndStillCompletes) {
  bool completed = false;
  testing::internal::CaptureStderr();
  AsyncTaskPool::getInstance()->enqueue(
      AsyncTaskPool::TaskType::TASK_NETWORK, [&](void*) { completed = true; }, nullptr,
      [] { throw std::runtime_error("disk on fire"); });
  EXPECT_TRUE(pumpUntil([&] { return completed; }));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("AsyncTaskPool: task failed: disk on fire"), std::string::npos);
  AsyncTaskPool::destroyInstance();
}

}  // namespace
