// One sound file as the audio module holds it: a decoded OpenAL buffer, or the first queue
// buffers of a streamed file, with the callbacks waiting for it to load. Nothing in this
// system loads a file; destroying a cache waits for a load still running and frees its buffers.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ax {

class AudioCache {
public:
  enum class State { INITIAL = 0, LOADING = 1, READY = 2, FAILED = 3 };
  static constexpr uint32_t INVALID_AL_BUFFER_ID = 0xFFFFFFFFu;
  static constexpr int QUEUEBUFFER_NUM = 3;

  AudioCache();
  // Marks the cache destroyed for tasks still holding it, waits (5 ms steps) until its load has
  // finished or was skipped, then deletes the OpenAL buffer when it is ready, or logs that it
  // is not, and frees the queue buffers.
  ~AudioCache();

  AudioCache(const AudioCache&) = delete;
  AudioCache& operator=(const AudioCache&) = delete;

  uint32_t _alBufferId = INVALID_AL_BUFFER_ID;
  std::unique_ptr<char[]> _queBuffers[QUEUEBUFFER_NUM];
  uint32_t _queBufferSize[QUEUEBUFFER_NUM] = {};

  std::mutex _playCallbackMutex;
  std::vector<std::function<void()>> _playCallbacks;
  std::vector<std::function<void(bool)>> _loadCallbacks;

  std::mutex _readDataTaskMutex;
  std::atomic<State> _state{State::INITIAL};
  // Shared with tasks that may outlive the cache; true once it is being destroyed.
  std::shared_ptr<std::atomic<bool>> _isDestroyed = std::make_shared<std::atomic<bool>>(false);

  std::string _fileFullPath;
  unsigned int _id;
  std::atomic<bool> _isLoadingFinished{false};
  std::atomic<bool> _isSkipReadDataTask{false};
};

}  // namespace ax
