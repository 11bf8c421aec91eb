// The audio module's worker threads: tasks queued with `addTask` run on the first free worker.
// Shutting down stops the workers after the task each is running; tasks still queued are
// dropped.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ax {

class AudioEngineThreadPool {
public:
  // Starts `threadCount` workers.
  explicit AudioEngineThreadPool(size_t threadCount);
  // Shuts down when still running.
  ~AudioEngineThreadPool();

  AudioEngineThreadPool(const AudioEngineThreadPool&) = delete;
  AudioEngineThreadPool& operator=(const AudioEngineThreadPool&) = delete;

  // Queues a task; ignored after shutdown.
  void addTask(std::function<void()> task);
  // Sets the stop flag, wakes every worker and joins them all; the queue is emptied.
  void shutdown();

private:
  void work();

  std::vector<std::thread> _workers;
  std::deque<std::function<void()>> _tasks;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _stop = false;
};

}  // namespace ax
