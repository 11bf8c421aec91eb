#include "audio/AudioEngineThreadPool.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(AudioEngineThreadPoolTest, TasksRunOnTheWorkers) {
  ax::AudioEngineThreadPool pool(2);
  std::mutex mutex;
  std::condition_variable done;
  std::set<std::thread::id> threads;
  int finished = 0;
  for (int i = 0; i < 8; ++i) {
    pool.addTask([&] {
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
      ++finished;
      done.notify_all();
    });
  }
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return finished == 8; });
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
  EXPECT_LE(threads.size(), 2u);
}

TEST(AudioEngineThreadPoolTest, ShutdownJoinsTheWorkersAndDropsWaitingTasks) {
  ax::AudioEngineThreadPool pool(1);
  std::atomic<bool> release{false};
  std::atomic<bool> started{false};
  std::atomic<int> ran{0};
  pool.addTask([&] {
    started = true;
    while (!release) {
      std::this_thread::yield();
    }
    ++ran;
  });
  while (!started) {
    std::this_thread::yield();
  }
  pool.addTask([&] { ++ran; });  // queued behind the running task
  std::thread stopper([&] { pool.shutdown(); });
  release = true;
  stopper.join();
  // The running task finished; the queued one never ran, and later ones are refused.
  EXPECT_EQ(ran.load(), 1);
  pool.addTask([&] { ++ran; });
  pool.shutdown();
  EXPECT_EQ(ran.load(), 1);
}

}  // namespace
