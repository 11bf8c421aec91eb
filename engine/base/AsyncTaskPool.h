// ax::AsyncTaskPool: runs work off the main thread and reports back on it.
//
// Three independent queues, each served by one worker thread of its own, started when the
// pool is made. A task runs on its queue's worker, in the order tasks were enqueued; its
// completion callback is then posted to the main thread through the director's scheduler, so
// it runs at the end of a later scheduler update.
//
//   AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::TASK_IO,
//       [](void*) { /* main thread: use the result */ }, nullptr,
//       [] { /* worker: read the file */ });
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>

namespace ax {

class Scheduler;

class AsyncTaskPool {
public:
  // The queues; the file utilities use TASK_IO.
  enum class TaskType : int32_t {
    TASK_IO = 0,
    TASK_NETWORK = 1,
    TASK_OTHER = 2,
  };
  using TaskCallBack = std::function<void(void*)>;

  // The pool, created with its three workers on first use.
  static AsyncTaskPool* getInstance();
  // Stops the queues (2, then 1, then 0): waiting tasks are dropped without completion, a
  // running task finishes and its completion is still posted. Then deletes the pool.
  static void destroyInstance();

  // Queues the task on its queue's worker; when it has run, `callback(callbackParam)` is
  // called on the main thread. Nothing happens when the queue is stopping. Both must be
  // callable. A task that throws is logged and still completes.
  void enqueue(TaskType type, TaskCallBack callback, void* callbackParam, std::function<void()> task);

private:
  AsyncTaskPool() = default;
  ~AsyncTaskPool();

  class ThreadTasks {
  public:
    ThreadTasks();
    // Stops and joins the worker; queued tasks are dropped.
    ~ThreadTasks();
    void enqueue(Scheduler* scheduler, TaskCallBack callback, void* callbackParam, std::function<void()> task);

  private:
    struct AsyncTaskCallBack {
      TaskCallBack callback;
      void* callbackParam;
      Scheduler* scheduler;  // the director's, where the completion is posted
    };
    void run();

    std::queue<std::function<void()>> _tasks;
    std::queue<AsyncTaskCallBack> _taskCallBacks;
    std::mutex _queueMutex;
    std::condition_variable _condition;
    bool _stop = false;
    std::thread _thread;  // last: it starts running when constructed
  };

  ThreadTasks _threadTasks[3];
};

}  // namespace ax
