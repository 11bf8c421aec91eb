#include "renderer/TextureCache.h"

#include "renderer/Texture2D.h"

namespace ax {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
  waitForQuit();
  for (auto& [key, texture] : _textures) {
    texture->release();
  }
}

Texture2D* TextureCache::getTextureForKey(std::string_view key) const {
  const auto it = _textures.find(key);
  return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(std::string_view key) {
  const auto it = _textures.find(key);
  if (it == _textures.end()) {
    return;
  }
  Texture2D* texture = it->second;
  _textures.erase(it);
  texture->release();
}

void TextureCache::waitForQuit() {
  {
    std::lock_guard<std::mutex> lock(_requestMutex);
    _needQuit = true;
  }
  _sleepCondition.notify_one();
  if (_loadingThread.joinable()) {
    _loadingThread.join();
  }
}

}  // namespace ax
