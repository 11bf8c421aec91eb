// ax::TextureCache: the one place textures are made from image files. Keys are full paths (or
// the key given with an image); each filed texture holds one reference of the cache.
// Files load synchronously on a miss, or are decoded on one loader thread and turned into
// textures on the main thread a frame or more later (callbacks always run on the main thread).
// An ETC1 image's alpha companion ("<path>@alpha") becomes the texture's second plane.
//
// Main thread, except the loader thread, which only decodes into its own request records.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <tsl/robin_map.h>

#include "base/Object.h"
#include "renderer/backend/Enums.h"

namespace ax {

class Image;
class Texture2D;

class TextureCache : public Object {
public:
  static constexpr std::string_view kAlphaSuffix = "@alpha";

  TextureCache();
  // Releases every filed texture; waitForQuit must have run.
  ~TextureCache() override;

  std::string getDescription() const;

  Texture2D* addImage(std::string_view path);
  Texture2D* addImage(std::string_view path, backend::PixelFormat format);
  // Files the image's texture under the key exactly as given.
  Texture2D* addImage(Image* image, std::string_view key);
  Texture2D* addImage(Image* image, std::string_view key, backend::PixelFormat format);

  void addImageAsync(std::string_view path, std::function<void(Texture2D*)> callback);
  void addImageAsync(std::string_view path, std::function<void(Texture2D*)> callback, std::string_view callbackKey);
  // The pending requests under the key run no callback; their textures are still made.
  void unbindImageAsync(std::string_view callbackKey);
  void unbindAllImageAsync();

  // The key as given, then its full path; null when neither is filed.
  Texture2D* getTextureForKey(std::string_view key) const;
  Texture2D* getWhiteTexture();
  Texture2D* getWhiteTexture(std::string_view key, uint8_t value);
  Texture2D* getDummyTexture();
  bool reloadTexture(std::string_view path);

  // Releases the textures only the cache holds.
  void removeUnusedTextures();
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(std::string_view key);
  std::string getTextureFilePath(Texture2D* texture) const;
  std::string getCachedTextureInfo() const;
  size_t getTextureCount() const { return _textures.size(); }

  // Stops the loader thread, if it was started, and waits for it.
  void waitForQuit();
  // The main-thread half of asynchronous loading; scheduled each frame while loads are pending.
  void addImageAsyncCallBack(float dt);

private:
  struct AsyncStruct;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
  };

  void loadImage();
  Texture2D* fileTexture(const std::string& key, Texture2D* texture);
  static void applyNinePatch(std::string_view path, Texture2D* texture, Image* image);

  tsl::robin_map<std::string, Texture2D*, KeyHash, KeyEqual> _textures;
  std::thread _loadingThread;
  std::deque<AsyncStruct*> _asyncStructQueue;
  std::deque<AsyncStruct*> _requestQueue;
  std::deque<AsyncStruct*> _responseQueue;
  std::mutex _requestMutex;
  std::mutex _responseMutex;
  std::condition_variable _sleepCondition;
  bool _needQuit = false;
  int _asyncRefCount = 0;
};

}  // namespace ax
