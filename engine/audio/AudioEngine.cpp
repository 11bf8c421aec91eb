/*
 * Tears down the static audio state and keeps the id table, the per-file id lists and the
 * profiles' id lists in step. end stops the players first, then frees the caches, the worker pool
 * and the implementation.
 */
#include "audio/AudioEngine.h"

#include "audio/AudioEngineImpl.h"
#include "audio/AudioEngineThreadPool.h"

namespace ax {

std::unordered_map<int, AudioEngine::AudioInfo> AudioEngine::_audioIDInfoMap;
tsl::robin_map<std::string, std::list<int>> AudioEngine::_audioPathIDMap;
tsl::robin_map<std::string, AudioEngine::ProfileHelper> AudioEngine::_audioPathProfileHelperMap;
AudioEngineImpl* AudioEngine::_audioEngineImpl = nullptr;
AudioEngineThreadPool* AudioEngine::_threadPool = nullptr;
AudioEngine::ProfileHelper* AudioEngine::_defaultProfileHelper = nullptr;

void AudioEngine::end() {
  if (_audioEngineImpl != nullptr) {
    stopAll();
    _audioEngineImpl->uncacheAll();
  }
  // The workers are joined before the implementation is deleted, so no running task can outlast
  // it.
  if (_threadPool != nullptr) {
    _threadPool->shutdown();
    delete _threadPool;
    _threadPool = nullptr;
  }
  delete _audioEngineImpl;
  _audioEngineImpl = nullptr;
  delete _defaultProfileHelper;
  _defaultProfileHelper = nullptr;
}

void AudioEngine::stopAll() {
  if (_audioEngineImpl != nullptr) {
    _audioEngineImpl->stopAll();
  }
  for (auto& [audioID, info] : _audioIDInfoMap) {
    // The profile link is read from the id table, so this must come before the table is cleared.
    if (info.profileHelper != nullptr) {
      info.profileHelper->audioIDs.remove(audioID);
    }
  }
  _audioPathIDMap.clear();
  _audioIDInfoMap.clear();
}

void AudioEngine::remove(int audioID) {
  auto found = _audioIDInfoMap.find(audioID);
  if (found == _audioIDInfoMap.end()) {
    return;
  }
  if (found->second.profileHelper != nullptr) {
    found->second.profileHelper->audioIDs.remove(audioID);
  }
  auto path = _audioPathIDMap.find(found->second.filePath);
  if (path != _audioPathIDMap.end()) {
    // A robin_map iterator gives write access only through value(). The file's list stays in the
    // map even when it becomes empty.
    path.value().remove(audioID);
  }
  _audioIDInfoMap.erase(found);
}

}  // namespace ax
