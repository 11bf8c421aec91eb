/*
 * Hands work to one of three worker threads and sends each completion back through the scheduler.
 * The enqueuing thread pushes a task and its completion record under the queue's mutex; the worker
 * pops both together, runs the task unlocked and posts the callback.
 */
#include "base/AsyncTaskPool.h"

#include <exception>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"

namespace ax {
namespace {

AsyncTaskPool* sharedTaskPool = nullptr;

}  // namespace

AsyncTaskPool* AsyncTaskPool::getInstance() {
  if (sharedTaskPool == nullptr) sharedTaskPool = new AsyncTaskPool();
  return sharedTaskPool;
}

void AsyncTaskPool::destroyInstance() {
  delete sharedTaskPool;
  sharedTaskPool = nullptr;
}

AsyncTaskPool::~AsyncTaskPool() {
  // Members are destroyed in reverse order: queue 2, then 1, then 0.
}

void AsyncTaskPool::enqueue(TaskType type, TaskCallBack callback, void* callbackParam, std::function<void()> task) {
  const int index = int(type);
  // An enum class can hold values outside its named ones, and this one indexes a fixed array of
  // three.
  if (index < 0 || index > 2) {
    ax::log(LogLevel::Error, "{}AsyncTaskPool: no queue of type {}; task dropped\n", index);
    return;
  }
  // The scheduler is looked up here, on the enqueuing (main) thread, so a worker never makes
  // the director.
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  _threadTasks[index].enqueue(scheduler, std::move(callback), callbackParam, std::move(task));
}

AsyncTaskPool::ThreadTasks::ThreadTasks() : _thread([this] { run(); }) {}


AsyncTaskPool::ThreadTasks::~ThreadTasks() {
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    _stop = true;
    _tasks = {};
    _taskCallBacks = {};
  }
  // The lock is released by now, so the woken worker can take it. The join has to come before the
  // members go, since the worker still uses them, and it lasts as long as a task already running.
  _condition.notify_all();
  _thread.join();
}

void AsyncTaskPool::ThreadTasks::enqueue(Scheduler* scheduler, TaskCallBack callback, void* callbackParam,
                                         std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    // The worker leaves only once _tasks is empty, so a task accepted after the clearing would
    // still be run.
    if (_stop) return;
    // Both pushes share one lock, which keeps the two fronts belonging to the same request.
    _tasks.push(std::move(task));
    _taskCallBacks.push({std::move(callback), callbackParam, scheduler});
  }
  _condition.notify_one();
}

void AsyncTaskPool::ThreadTasks::run() {
  for (;;) {
    // Local to each pass, so whatever the task captured is released on the worker, possibly after
    // the callback has run.
    std::function<void()> task;
    AsyncTaskCallBack completion;
    {
      std::unique_lock<std::mutex> lock(_queueMutex);
      _condition.wait(lock, [this] { return _stop || !_tasks.empty(); });
      if (_tasks.empty()) return;  // stopping, nothing left
      task = std::move(_tasks.front());
      _tasks.pop();
      completion = std::move(_taskCallBacks.front());
      _taskCallBacks.pop();
    }
    // An exception leaving the thread function would end the whole program. The callback gets no
    // sign that the task failed.
    try {
      task();
    } catch (const std::exception& error) {
      ax::log(LogLevel::Error, "{}AsyncTaskPool: task failed: {}\n", error.what());
    } catch (...) {
      ax::log(LogLevel::Error, "{}AsyncTaskPool: task failed with an unknown exception\n");
    }
    Scheduler* scheduler = completion.scheduler;
    scheduler->runOnMainThread(
        [completion = std::move(completion)] { completion.callback(completion.callbackParam); });
  }
}

}  // namespace ax
