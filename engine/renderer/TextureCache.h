// Textures by key, owned by the director. Each filed texture holds one reference of the cache.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <tsl/robin_map.h>

#include "base/Object.h"

namespace ax {

class Texture2D;

class TextureCache : public Object {
public:
  TextureCache();
  // Releases every filed texture.
  ~TextureCache() override;

  // The texture filed under the key, or null. Never loads anything.
  Texture2D* getTextureForKey(std::string_view key) const;
  // Releases and forgets the texture filed under the key; nothing when absent.
  void removeTextureForKey(std::string_view key);

  // Stops the image loader thread, if it was started, and waits for it.
  void waitForQuit();

private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
  };

  tsl::robin_map<std::string, Texture2D*, KeyHash, KeyEqual> _textures;

  std::thread _loadingThread;
  std::mutex _requestMutex;
  std::condition_variable _sleepCondition;
  bool _needQuit = false;
};

}  // namespace ax
