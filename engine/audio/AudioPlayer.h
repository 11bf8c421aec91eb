// One playing sound of the audio module: an OpenAL source over a cache's buffer, or over three
// rotating buffers for a streamed file. Nothing in this system starts playback; the player's
// teardown stops and detaches its source.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace ax {

class AudioCache;

class AudioPlayer {
public:
  AudioPlayer() = default;
  // Destroys the player; a streaming player then deletes its three buffers.
  ~AudioPlayer();

  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Stops playback for good (once; later calls do nothing): waits for a load still running,
  // ends the streaming thread, stops the source and detaches its buffer. Afterwards the player
  // is marked removed by the engine and no longer ready.
  void destroy();
  // Uses `cache` from now on (null detaches); the cache is not owned.
  void setCache(AudioCache* cache) { _audioCache = cache; }

  // Whether playback has ended: the streaming thread has exited, or the source has stopped.
  bool isFinished() const;

  AudioCache* _audioCache = nullptr;
  std::function<void(int, std::string_view)> _finishCallback;
  uint32_t _alSource = 0;
  bool _streamingSource = false;
  uint32_t _bufferIds[3] = {};
  std::unique_ptr<std::thread> _rotateBufferThread;
  std::condition_variable _sleepCondition;
  std::mutex _sleepMutex;
  std::atomic<bool> _isRotateThreadExited{false};
  std::mutex _play2dMutex;
  bool _isDestroyed = false;
  bool _removeByAudioEngine = false;
  bool _ready = false;
};

}  // namespace ax
