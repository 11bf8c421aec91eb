/*
 * Retires audio players and recycles their OpenAL sources. A single walk over the player map,
 * _updatePlayers, serves both the scheduled update and stopAll. Finish callbacks are collected
 * during the walk and run after it.
 */
#include "audio/AudioEngineImpl.h"

#include <utility>

#include "audio/AudioCache.h"
#include "audio/AudioEngine.h"
#include "audio/AudioPlayer.h"
#include "base/Scheduler.h"

namespace ax {

AudioEngineImpl::~AudioEngineImpl() {
  for (auto& [audioID, player] : _alPlayers) {
    delete player;
  }
  _alPlayers.clear();
  _audioCaches.clear();
}

void AudioEngineImpl::stopAll() {
  std::lock_guard lock(_threadMutex);
  for (auto& [audioID, player] : _alPlayers) {
    player->destroy();
  }
  _updatePlayers(true);
}

void AudioEngineImpl::uncacheAll() {
  // Players are detached first, since the caches they use are destroyed right after.
  for (auto& [audioID, player] : _alPlayers) {
    player->setCache(nullptr);
  }
  _audioCaches.clear();
}

void AudioEngineImpl::update(float) {
  // The mutex is recursive, so a finish callback run under it may call stopAll on the same thread.
  std::lock_guard lock(_threadMutex);
  _updatePlayers(false);
}

void AudioEngineImpl::_updatePlayers(bool forStop) {
  for (auto it = _alPlayers.begin(); it != _alPlayers.end();) {
    const int audioID = it->first;
    AudioPlayer* player = it->second;
    // Read now because the player is deleted before its source returns to the pool.
    const uint32_t source = player->_alSource;
    if (player->_removeByAudioEngine) {
      AudioEngine::remove(audioID);
      it = _alPlayers.erase(it);
      delete player;
      _unusedSourcesPool.push_back(source);
    } else if (player->_ready && player->isFinished()) {
      std::string filePath;
      auto callback = std::move(player->_finishCallback);
      if (callback) {
        // The path must be fetched before AudioEngine::remove erases the record; with no record it
        // stays empty.
        auto info = AudioEngine::_audioIDInfoMap.find(audioID);
        if (info != AudioEngine::_audioIDInfoMap.end()) {
          filePath = info->second.filePath;
        }
      }
      AudioEngine::remove(audioID);
      it = _alPlayers.erase(it);
      if (callback) {
        // Queued instead of called here, because a callback that changes the player map would
        // disturb this walk.
        _finishCallbacks.push_back(
            [callback = std::move(callback), audioID, filePath = std::move(filePath)] { callback(audioID, filePath); });
      }
      player->setCache(nullptr);
      delete player;
      _unusedSourcesPool.push_back(source);
    } else {
      ++it;
    }
  }

  if (!forStop) {
    // Moved to a local list so that a callback re-entering this method cannot alter the list being
    // looped over.
    auto callbacks = std::move(_finishCallbacks);
    _finishCallbacks.clear();
    for (auto& callback : callbacks) {
      callback();
    }
    if (_alPlayers.empty()) {
      unscheduleUpdate();
    }
  } else if (!_alPlayers.empty() && !_finishCallbacks.empty()) {
    unscheduleUpdate();
  }
}

void AudioEngineImpl::unscheduleUpdate() {
  if (!_scheduled) {
    return;
  }
  _scheduled = false;
  if (_scheduler != nullptr) {
    _scheduler->unschedule("AudioEngine", this);
  }
}

}  // namespace ax
