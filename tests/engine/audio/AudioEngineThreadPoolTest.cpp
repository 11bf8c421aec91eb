/*
 * Checks a worker pool with closures that capture the tests' locals by reference. One test counts
 * tasks under a mutex and notes which threads ran them; the other holds the only worker inside a
 * task while a second thread shuts the pool down. Atomic flags with wait and notify order the
 * steps, so nothing sleeps for a guessed time.
 */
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
  // An upper bound only: one worker may take all eight tasks.
  EXPECT_LE(threads.size(), 2u);
}

TEST(AudioEngineThreadPoolTest, ShutdownWaitsForTheRunningTaskAndRefusesLaterOnes) {
  ax::AudioEngineThreadPool pool(1);
  std::atomic<bool> release{false};
  std::atomic<bool> started{false};
  std::atomic<bool> stopping{false};
  std::atomic<int> ran{0};
  int ranWhenShutDown = -1;
  pool.addTask([&] {
    started = true;
    started.notify_all();
    release.wait(false);
    ++ran;
  });
  started.wait(false);
  std::thread stopper([&] {
    stopping = true;
    stopping.notify_all();
    pool.shutdown();
    ranWhenShutDown = ran.load();
  });
  // Released once the stopper is on its way into shutdown(), so the shutdown usually finds the
  // task running; either way shutdown() may return only after the task has finished.
  stopping.wait(false);
  release = true;
  release.notify_all();
  stopper.join();
  EXPECT_EQ(ranWhenShutDown, 1);
  EXPECT_EQ(ran.load(), 1);
  // The count stays at 1 because this task comes after the shutdown, and a second shutdown() must
  // still return.
  pool.addTask([&] { ++ran; });
  pool.shutdown();
  EXPECT_EQ(ran.load(), 1);
}

}  // namespace
