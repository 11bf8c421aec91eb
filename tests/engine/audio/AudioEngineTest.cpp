#include "audio/AudioEngine.h"

#include <gtest/gtest.h>

#include "base/Director.h"

namespace {

// Nothing creates the implementation, the worker pool or the default profile, so ending,
// stopping and removing find nothing; repeated calls stay harmless.
TEST(AudioEngineTest, EndStopAndRemoveFindNothingAndChangeNothing) {
  for (int round = 0; round < 2; ++round) {
    ax::AudioEngine::end();
    ax::AudioEngine::stopAll();
    ax::AudioEngine::remove(0);
    ax::AudioEngine::remove(-1);
    ax::AudioEngine::remove(12345);
  }
  SUCCEED();
}

TEST(AudioEngineTest, ResettingTheDirectorEndsTheModuleQuietly) {
  auto* director = ax::Director::getInstance();
  director->reset();
  director->reset();
  ax::Director::destroyInstance();
  ax::AudioEngine::end();
  SUCCEED();
}

}  // namespace
