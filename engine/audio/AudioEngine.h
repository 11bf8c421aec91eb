// The engine's own audio front end, of which only the teardown is present: nothing creates the
// platform implementation, the worker pool or the default profile (the game plays its sounds
// through its own sound manager), so `end`, which the director calls when it resets, finds
// nothing and returns. Main thread only.
#pragma once

#include <list>
#include <string>
#include <unordered_map>

#include <tsl/robin_map.h>

namespace ax {

class AudioEngineImpl;
class AudioEngineThreadPool;

// Limits shared by the sounds played under one profile name.
struct AudioProfile {
  std::string name;
  unsigned int maxInstances = 0;
  double minDelay = 0.0;
};

class AudioEngine {
public:
  enum class AudioState { ERROR = -1, INITIALIZING, PLAYING, PAUSED };

  // A profile and the audio ids currently playing under it.
  struct ProfileHelper {
    AudioProfile profile;
    std::list<int> audioIDs;
  };

  // What the front end knows of one playing audio id.
  struct AudioInfo {
    std::string filePath;
    ProfileHelper* profileHelper = nullptr;  // not owned
    AudioState state = AudioState::INITIALIZING;
  };

  // Stops everything and frees the implementation, the worker pool and the default profile,
  // each when it exists; with none of them (always, here) nothing happens.
  static void end();
  // Stops every player of the implementation (if any) and forgets every playing id.
  static void stopAll();
  // Forgets one playing id: out of its profile's list, its file's list and the id table.
  // Nothing for an id that is not playing.
  static void remove(int audioID);

private:
  friend class AudioEngineImpl;

  static std::unordered_map<int, AudioInfo> _audioIDInfoMap;
  static tsl::robin_map<std::string, std::list<int>> _audioPathIDMap;
  static tsl::robin_map<std::string, ProfileHelper> _audioPathProfileHelperMap;
  static AudioEngineImpl* _audioEngineImpl;
  static AudioEngineThreadPool* _threadPool;
  static ProfileHelper* _defaultProfileHelper;
};

}  // namespace ax
