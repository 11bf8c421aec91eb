// The platform side of the audio module over OpenAL: the playing players by audio id, the
// caches by file path and the pool of free sources. Nothing in this system creates one; what is
// present stops players, frees caches and retires finished players.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <tsl/robin_map.h>

namespace ax {

class AudioCache;
class AudioPlayer;
class Scheduler;

class AudioEngineImpl {
public:
  AudioEngineImpl() = default;
  // Deletes the players left and the caches.
  ~AudioEngineImpl();

  AudioEngineImpl(const AudioEngineImpl&) = delete;
  AudioEngineImpl& operator=(const AudioEngineImpl&) = delete;

  // Destroys every player, then retires them without running their finish callbacks.
  void stopAll();
  // Detaches every player from its cache, then deletes every cache.
  void uncacheAll();
  // The scheduler's callback: retires removed and finished players and runs the finish
  // callbacks they left.
  void update(float dt);

private:
  // Retires each player removed by the engine or finished playing: forgets its id, deletes it
  // and returns its source to the pool, queueing its finish callback. Outside a stop the queued
  // callbacks run in order, and the update is unscheduled once no player is left.
  void _updatePlayers(bool forStop);
  void unscheduleUpdate();

  std::recursive_mutex _threadMutex;
  std::map<int, AudioPlayer*> _alPlayers;
  tsl::robin_map<std::string, std::unique_ptr<AudioCache>> _audioCaches;
  std::vector<std::function<void()>> _finishCallbacks;
  std::vector<uint32_t> _unusedSourcesPool;
  bool _scheduled = false;
  Scheduler* _scheduler = nullptr;
};

}  // namespace ax
