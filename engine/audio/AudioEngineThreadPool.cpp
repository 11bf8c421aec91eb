/*
 * Runs queued tasks on a fixed set of threads that share one queue, oldest task first. Each worker
 * sleeps until a task or the stop flag appears.
 */
#include "audio/AudioEngineThreadPool.h"

#include <utility>

namespace ax {

AudioEngineThreadPool::AudioEngineThreadPool(size_t threadCount) {
  _workers.reserve(threadCount);
  for (size_t i = 0; i < threadCount; ++i) {
    _workers.emplace_back([this] { work(); });
  }
}

AudioEngineThreadPool::~AudioEngineThreadPool() { shutdown(); }

void AudioEngineThreadPool::addTask(std::function<void()> task) {
  {
    std::lock_guard lock(_mutex);
    if (_stop) {
      return;
    }
    _tasks.push_back(std::move(task));
  }
  _wake.notify_one();
}

void AudioEngineThreadPool::shutdown() {
  {
    std::lock_guard lock(_mutex);
    // Set under the lock so that a worker about to sleep cannot miss the wake-up.
    _stop = true;
  }
  _wake.notify_all();
  for (std::thread& worker : _workers) {
    if (worker.joinable()) {
      worker.join();
    }
  }
  _workers.clear();
  std::lock_guard lock(_mutex);
  _tasks.clear();
}

void AudioEngineThreadPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stop || !_tasks.empty(); });
      if (_stop) {
        return;
      }
      task = std::move(_tasks.front());
      _tasks.pop_front();
    }
    // Runs outside the lock, so other workers can take tasks meanwhile.
    task();
  }
}

}  // namespace ax
