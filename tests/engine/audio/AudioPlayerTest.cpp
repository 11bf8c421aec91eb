/*
 * Checks the teardown of a player and of a cache by setting their state fields directly, without
 * playing a sound. The player test runs a loader thread against destroy() and reads the player's
 * mutex to tell when destroy() is under way. The cache test deletes caches in three states and
 * looks at what outlasts them: the log line and the destroyed flag.
 */
#include "audio/AudioPlayer.h"

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "audio/AudioCache.h"

namespace {

// No OpenAL context exists in the tests: the source calls do nothing, as on a machine
// without sound.
TEST(AudioPlayerTest, DestroyWaitsForTheLoadThenRetiresThePlayerOnce) {
  ax::AudioCache cache;
  std::atomic<bool> decoded{false};
  ax::AudioPlayer player;
  // The load finishes only once destroy() holds the player's lock, i.e. while it waits.
  std::thread loader([&] {
    while (player._play2dMutex.try_lock()) {
      player._play2dMutex.unlock();
      std::this_thread::yield();
    }
    decoded = true;
    cache._isLoadingFinished = true;
  });
  player.setCache(&cache);
  player._ready = true;
  player.destroy();
  EXPECT_TRUE(decoded.load());
  EXPECT_TRUE(player._removeByAudioEngine);
  EXPECT_FALSE(player._ready);
  // Set again by hand as a marker: a second full pass would clear it, as the first one did.
  player._ready = true;
  player.destroy();  // once only
  EXPECT_TRUE(player._ready);
  loader.join();
}

TEST(AudioCacheTest, DestroyingACacheThatNeverBecameReadyLogsAndFreesNothing) {
  struct Case {
    const char* name;
    bool finished;
    bool skipped;
    ax::AudioCache::State state;
  };
  for (const Case& c : {Case{"load failed", true, false, ax::AudioCache::State::FAILED},
                        Case{"read task skipped", false, true, ax::AudioCache::State::INITIAL},
                        Case{"ready, but no such OpenAL buffer", true, false, ax::AudioCache::State::READY}}) {
    auto* cache = new ax::AudioCache();
    cache->_isLoadingFinished = c.finished;
    cache->_isSkipReadDataTask = c.skipped;
    cache->_state = c.state;
    const unsigned int id = cache->_id;
    // The pointer is copied before the delete, since the flag is read once the cache is gone; the
    // id is saved for the same reason.
    auto destroyed = cache->_isDestroyed;
    testing::internal::CaptureStdout();
    delete cache;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(destroyed->load()) << c.name;
    EXPECT_NE(out.find("W/AudioCache (108): AudioCache (0x"), std::string::npos) << c.name << ": " << out;
    EXPECT_NE(out.find("id=" + std::to_string(id) + ", buffer isn't ready, state=" +
                       std::to_string(static_cast<int>(c.state))),
              std::string::npos)
        << c.name << ": " << out;
  }
}

}  // namespace
