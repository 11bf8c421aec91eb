/*
 * Ends one sound's playback and reports whether it is over, for a single-buffer source or a
 * streamed one. Teardown has a fixed order: wait for the cache's load, let the streaming thread
 * exit and join it, let the queue drain, then stop and detach the source. The destructor takes the
 * same path before deleting buffers.
 */
#include "audio/AudioPlayer.h"

#include <chrono>

#include "audio/OpenAlFunctions.h"

#include "audio/AudioCache.h"

namespace ax {

AudioPlayer::~AudioPlayer() {
  destroy();
  // Comes after destroy(), because OpenAL refuses to delete a buffer still attached to a source.
  if (_streamingSource && OpenAlFunctions::get() != nullptr) {
    openAl().alDeleteBuffers(3, _bufferIds);
  }
}

bool AudioPlayer::isFinished() const {
  if (_streamingSource) {
    return _isRotateThreadExited;
  }
  // Without OpenAL this stays 0, which is not AL_STOPPED, so the result is false.
  ALint state = 0;
  if (const OpenAlFunctions* al = OpenAlFunctions::get()) {
    al->alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
  }
  return state == AL_STOPPED;
}

void AudioPlayer::destroy() {
  std::lock_guard lock(_play2dMutex);
  if (_isDestroyed) {
    return;
  }
  _isDestroyed = true;
  while (_audioCache != nullptr && !_audioCache->_isLoadingFinished) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (OpenAlFunctions::get() == nullptr) {
    _removeByAudioEngine = true;  // without OpenAL no source ever played
    _ready = false;
    return;
  }
  if (_streamingSource) {
    if (_rotateBufferThread != nullptr) {
      while (!_isRotateThreadExited) {
        // Repeated each round, because a notification sent while the thread is not waiting is
        // lost.
        _sleepCondition.notify_one();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (_rotateBufferThread->joinable()) {
        _rotateBufferThread->join();
      }
      _rotateBufferThread.reset();
    }
    ALint state = 0;
    openAl().alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
      ALint processed = 0;
      // Only processed buffers can be unqueued, so this waits for all three.
      while (processed <= 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ALint before = processed;
        openAl().alGetSourcei(_alSource, AL_BUFFERS_PROCESSED, &processed);
        // A source that stops advancing (device lost) would keep this loop waiting forever.
        openAl().alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
        if (processed == before && state != AL_PLAYING) {
          break;
        }
      }
      openAl().alSourceUnqueueBuffers(_alSource, 3, _bufferIds);
    }
  }
  openAl().alSourceStop(_alSource);
  openAl().alSourcei(_alSource, AL_BUFFER, 0);
  _removeByAudioEngine = true;
  _ready = false;
}

}  // namespace ax
