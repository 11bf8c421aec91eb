/*
 * Gives each cache its own id and, on destruction, blocks until loading has ended before deleting
 * the OpenAL buffer.
 */
#include "audio/AudioCache.h"

#include <chrono>
#include <thread>

#include "audio/OpenAlFunctions.h"

#include "base/Log.h"

namespace ax {

namespace {
std::atomic<unsigned int> nextCacheId{0};
}

AudioCache::AudioCache() : _id(nextCacheId++) {}

AudioCache::~AudioCache() {
  *_isDestroyed = true;
  // One of the two flags must become true for this wait to end.
  while (!_isLoadingFinished && !_isSkipReadDataTask) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::lock_guard lock(_readDataTaskMutex);
  const OpenAlFunctions* al = OpenAlFunctions::get();
  // Without loaded OpenAL functions, even a ready cache takes the logging branch.
  if (_state == State::READY && al != nullptr && al->alIsBuffer(_alBufferId) == AL_TRUE) {
    al->alDeleteBuffers(1, &_alBufferId);
    _alBufferId = INVALID_AL_BUFFER_ID;
  } else {
    log(LogLevel::Warn, "{}W/AudioCache (108): AudioCache ({}), id={}, buffer isn't ready, state={}\n",
        static_cast<const void*>(this), _id, static_cast<int>(_state.load()));
  }
}

}  // namespace ax
