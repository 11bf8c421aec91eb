/*
 * Turns image files and ready images into textures and files them in a map, so a second request
 * for a key returns the first texture. A synchronous load resolves, decodes, uploads and files in
 * one call. An asynchronous one puts a request into _asyncStructQueue, which owns it, and into
 * _requestQueue; loadImage decodes it on the loader thread and hands it on through _responseQueue,
 * and addImageAsyncCallBack makes the texture, runs the callback and deletes the request. Each
 * hand-over queue has its own mutex, while _textures, _asyncStructQueue and _asyncRefCount belong
 * to the main thread and take no lock.
 */
#include "renderer/TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/Director.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/NinePatchImageParser.h"
#include "renderer/Texture2D.h"
#include "renderer/backend/Texture.h"

namespace ax {

// One asynchronous load. While it is pending, the loader thread reads filename and writes the
// images and loadSuccess, and the main thread touches just callback and callbackKey, so the two
// sides need no lock on the record itself.
struct TextureCache::AsyncStruct {
  std::string filename;
  std::function<void(Texture2D*)> callback;
  std::string callbackKey;
  Image* image = nullptr;
  Image* imageAlpha = nullptr;
  backend::PixelFormat pixelFormat = backend::PixelFormat::NONE;
  bool loadSuccess = false;

  ~AsyncStruct() {
    if (image != nullptr) {
      image->release();
    }
    if (imageAlpha != nullptr) {
      imageAlpha->release();
    }
  }
};

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
  // The loader must have stopped before the requests are deleted, since it may still be decoding
  // into one of them.
  waitForQuit();
  for (auto& [key, texture] : _textures) {
    texture->release();
  }
  // A request stays in this queue until its response is handled, so this also covers those still
  // in the request or response queue.
  for (AsyncStruct* request : _asyncStructQueue) {
    delete request;
  }
}

std::string TextureCache::getDescription() const {
  return "<TextureCache | Number of textures = " + std::to_string(_textures.size()) + ">";
}

// Takes over the caller's reference: the one from `new Texture2D` becomes the cache's. emplace
// leaves an existing entry alone, so callers look the key up first; otherwise the new texture
// would be returned but not filed.
Texture2D* TextureCache::fileTexture(const std::string& key, Texture2D* texture) {
  _textures.emplace(key, texture);
  return texture;
}

void TextureCache::applyNinePatch(std::string_view path, Texture2D* texture, Image* image) {
  if (!NinePatchImageParser::isNinePatchImage(path)) {
    return;
  }
  // The parser reads the cap insets from the decoded pixels, so this has to run while the image is
  // still alive.
  const NinePatchImageParser parser(
      image, Rect(0.0f, 0.0f, static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight())), false);
  texture->addSpriteFrameCapInset(nullptr, parser.getRecognizedCapInset());
}

Texture2D* TextureCache::addImage(std::string_view path) {
  return addImage(path, Texture2D::getDefaultAlphaPixelFormat());
}

Texture2D* TextureCache::addImage(std::string_view path, backend::PixelFormat format) {
  FileUtils* files = FileUtils::getInstance();
  const std::string fullPath = files->fullPathForFilename(path);
  if (fullPath.empty()) {
    return nullptr;
  }
  // A hit ignores the format asked for: the texture keeps the format it was first made with. The
  // returned pointer is the cache's, so a caller that keeps it needs a reference of its own.
  if (auto found = _textures.find(fullPath); found != _textures.end()) {
    return found->second;
  }
  auto* image = new Image();
  if (!image->initWithImageFile(fullPath)) {
    image->release();
    return nullptr;
  }
  auto* texture = new Texture2D();
  if (!texture->initWithImage(image, format)) {
    texture->release();
    image->release();
    return nullptr;
  }
  fileTexture(fullPath, texture);
  // ETC1 carries no alpha channel, hence the second file. When that file is absent or does not
  // decode, the colour texture stays filed and is returned without it.
  if (image->getFileType() == Image::Format::ETC1 && !kAlphaSuffix.empty()) {
    const std::string alphaPath = std::string(path) + std::string(kAlphaSuffix);
    if (files->isFileExist(alphaPath)) {
      auto* alpha = new Image();
      if (alpha->initWithImageFile(alphaPath)) {
        texture->initWithImage(alpha, format, 1);
      }
      alpha->release();
    }
  }
  applyNinePatch(path, texture, image);
  image->release();
  return texture;
}

Texture2D* TextureCache::addImage(Image* image, std::string_view key) {
  return addImage(image, key, Texture2D::getDefaultAlphaPixelFormat());
}

Texture2D* TextureCache::addImage(Image* image, std::string_view key, backend::PixelFormat format) {
  // The lookup comes before the null check, so a null image still yields a texture already filed
  // under the key.
  if (auto found = _textures.find(key); found != _textures.end()) {
    return found->second;
  }
  if (image == nullptr) {
    return nullptr;
  }
  auto* texture = new Texture2D();
  if (!texture->initWithImage(image, format)) {
    texture->release();
    return nullptr;
  }
  return fileTexture(std::string(key), texture);
}

void TextureCache::addImageAsync(std::string_view path, std::function<void(Texture2D*)> callback) {
  // The path as given, not the resolved full path, becomes the callback key, so unbindImageAsync
  // has to be called with the same spelling.
  addImageAsync(path, std::move(callback), path);
}

void TextureCache::addImageAsync(std::string_view path, std::function<void(Texture2D*)> callback,
                                 std::string_view callbackKey) {
  FileUtils* files = FileUtils::getInstance();
  const std::string fullPath = files->fullPathForFilename(path);
  if (auto found = _textures.find(fullPath); !fullPath.empty() && found != _textures.end()) {
    // For a texture already filed, as for a missing file below, the callback runs before this call
    // returns, so callers must be ready for it at once.
    if (callback) {
      callback(found->second);
    }
    return;
  }
  if (fullPath.empty() || !files->isFileExist(fullPath)) {
    if (callback) {
      callback(nullptr);
    }
    return;
  }
  // The thread starts with the first real load, and again after waitForQuit has joined it. No
  // loader is running at this point, so _needQuit can be reset without the lock.
  if (!_loadingThread.joinable()) {
    _needQuit = false;
    _loadingThread = std::thread(&TextureCache::loadImage, this);
  }
  // The count goes from zero to one here, so the per-frame callback is scheduled once however many
  // loads follow; addImageAsyncCallBack unschedules it when the count is back at zero.
  if (_asyncRefCount == 0) {
    Director::getInstance()->getScheduler()->schedule(
        [this](float dt) { addImageAsyncCallBack(dt); }, this, 0.0f, false, "TextureCache::addImageAsyncCallBack");
  }
  ++_asyncRefCount;
  auto* request = new AsyncStruct();
  request->filename = fullPath;
  request->callback = std::move(callback);
  request->callbackKey = std::string(callbackKey);
  // The default format is read now, on the main thread; changing the default later does not affect
  // this request.
  request->pixelFormat = Texture2D::getDefaultAlphaPixelFormat();
  // Ownership is recorded before the loader can see the request, so the main thread finds the
  // entry when the response arrives.
  _asyncStructQueue.push_back(request);
  std::lock_guard<std::mutex> lock(_requestMutex);
  _requestQueue.push_back(request);
  _sleepCondition.notify_one();
}

void TextureCache::loadImage() {
  while (true) {
    AsyncStruct* request = nullptr;
    {
      std::unique_lock<std::mutex> lock(_requestMutex);
      // The predicate is tested under the mutex before sleeping, so a request or quit signal sent
      // earlier is not lost.
      _sleepCondition.wait(lock, [this] { return _needQuit || !_requestQueue.empty(); });
      // Quitting wins over queued work: a decode in progress is finished first, but requests still
      // in _requestQueue stay there undecoded.
      if (_needQuit) {
        return;
      }
      request = _requestQueue.front();
      _requestQueue.pop_front();
    }
    request->image = new Image();
    request->loadSuccess = request->image->initWithImageFileThreadSafe(request->filename);
    if (request->loadSuccess && request->image->getFileType() == Image::Format::ETC1 && !kAlphaSuffix.empty()) {
      const std::string alphaPath = request->filename + std::string(kAlphaSuffix);
      auto* alpha = new Image();
      if (alpha->initWithImageFileThreadSafe(alphaPath)) {
        request->imageAlpha = alpha;
      } else {
        alpha->release();
      }
    }
    // Failed loads are passed on too, so that the main thread can run their callback with null and
    // lower the count. The lock also makes the loader's writes to the request visible to the main
    // thread.
    std::lock_guard<std::mutex> lock(_responseMutex);
    _responseQueue.push_back(request);
  }
}

void TextureCache::addImageAsyncCallBack(float) {
  // Handles every response that is ready in a single frame. The lock covers just the pop, so
  // uploads and callbacks do not hold up the loader.
  while (true) {
    AsyncStruct* response = nullptr;
    {
      std::lock_guard<std::mutex> lock(_responseMutex);
      if (_responseQueue.empty()) {
        break;
      }
      response = _responseQueue.front();
      _responseQueue.pop_front();
    }
    // Responses come in request order: the pending queue's first entry is this one.
    if (!_asyncStructQueue.empty() && _asyncStructQueue.front() == response) {
      // The request leaves the pending queue before its callback runs, so a callback that calls
      // unbindAllImageAsync cannot clear the function being executed.
      _asyncStructQueue.pop_front();
    } else {
      _asyncStructQueue.erase(std::remove(_asyncStructQueue.begin(), _asyncStructQueue.end(), response),
                              _asyncStructQueue.end());
    }
    Texture2D* texture = nullptr;
    // Looked up again because the file may have been filed since the request was made, by a
    // synchronous load or by an earlier request for the same path. The duplicate's decoded image
    // is then dropped with the request.
    if (auto found = _textures.find(response->filename); found != _textures.end()) {
      texture = found->second;
    } else if (response->loadSuccess) {
      texture = new Texture2D();
      if (texture->initWithImage(response->image, response->pixelFormat)) {
        applyNinePatch(response->filename, texture, response->image);
        fileTexture(response->filename, texture);
        if (response->imageAlpha != nullptr && response->imageAlpha->getFileType() == Image::Format::ETC1) {
          texture->initWithImage(response->imageAlpha, response->pixelFormat, 1);
        }
      } else {
        texture->release();
        texture = nullptr;
      }
    }
    if (response->callback) {
      response->callback(texture);
    }
    delete response;
    // Lowered after the callback: if the callback starts another load, the count is still above
    // zero and the per-frame function is not scheduled a second time.
    --_asyncRefCount;
  }
  if (_asyncRefCount == 0) {
    Director::getInstance()->getScheduler()->unschedule("TextureCache::addImageAsyncCallBack", this);
  }
}

void TextureCache::unbindImageAsync(std::string_view callbackKey) {
  // Reaches requests at any stage, even ones already decoded, because they stay in this queue
  // until their response is taken up.
  for (AsyncStruct* request : _asyncStructQueue) {
    if (request->callbackKey == callbackKey) {
      request->callback = nullptr;
    }
  }
}

void TextureCache::unbindAllImageAsync() {
  for (AsyncStruct* request : _asyncStructQueue) {
    request->callback = nullptr;
  }
}

Texture2D* TextureCache::getTextureForKey(std::string_view key) const {
  if (auto found = _textures.find(key); found != _textures.end()) {
    return found->second;
  }
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(key);
  if (auto found = _textures.find(fullPath); !fullPath.empty() && found != _textures.end()) {
    return found->second;
  }
  return nullptr;
}

Texture2D* TextureCache::getWhiteTexture() { return getWhiteTexture("/white-texture", 255); }

// Makes a 2 x 2 opaque grey, 4 pixels of 4 bytes, with value in red, green and blue. The value
// counts only when the key is new: asking for 128 under a key filed with 255 returns the 255
// texture.
Texture2D* TextureCache::getWhiteTexture(std::string_view key, uint8_t value) {
  if (auto found = _textures.find(key); found != _textures.end()) {
    return found->second;
  }
  const uint8_t pixels[16] = {value, value, value, 255, value, value, value, 255,
                              value, value, value, 255, value, value, value, 255};
  auto* image = new Image();
  Texture2D* texture = nullptr;
  if (image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8, false)) {
    texture = addImage(image, key, Texture2D::getDefaultAlphaPixelFormat());
  }
  image->release();
  return texture;
}

Texture2D* TextureCache::getDummyTexture() {
  constexpr std::string_view kKey = "/dummy-texture";
  if (auto found = _textures.find(kKey); found != _textures.end()) {
    return found->second;
  }
  const uint8_t pixels[4] = {0, 0, 0, 0};
  auto* image = new Image();
  Texture2D* texture = nullptr;
  if (image->initWithRawData(pixels, sizeof(pixels), 1, 1, 8, false)) {
    texture = addImage(image, kKey, Texture2D::getDefaultAlphaPixelFormat());
  }
  image->release();
  return texture;
}

bool TextureCache::reloadTexture(std::string_view path) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  if (fullPath.empty()) {
    return false;
  }
  auto found = _textures.find(fullPath);
  if (found == _textures.end()) {
    // A file that is not filed yet is simply loaded, so true can also mean a first load.
    return addImage(fullPath) != nullptr;
  }
  auto* image = new Image();
  const bool decoded = image->initWithImageFile(fullPath);
  if (decoded) {
    // The same texture object is initialised again, so pointers held elsewhere stay valid. When
    // decoding fails, this is not reached and the old contents remain.
    found->second->initWithImage(image, Texture2D::getDefaultAlphaPixelFormat());
  }
  image->release();
  return decoded;
}

void TextureCache::removeUnusedTextures() {
  for (auto it = _textures.begin(); it != _textures.end();) {
    // A count of 1 is the cache's own reference; a texture that one other owner also holds has 2
    // and stays.
    if (it->second->getReferenceCount() == 1) {
      it->second->release();
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (texture == nullptr) {
    return;
  }
  for (auto it = _textures.begin(); it != _textures.end(); ++it) {
    if (it->second == texture) {
      texture->release();
      _textures.erase(it);
      return;
    }
  }
}

void TextureCache::removeTextureForKey(std::string_view key) {
  auto found = _textures.find(key);
  if (found == _textures.end()) {
    // The key as given comes first, since keys such as "/white-texture" are not files; the full
    // path is tried after that.
    found = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
  }
  if (found == _textures.end()) {
    return;
  }
  // The pointer is saved because erasing the entry invalidates the iterator.
  Texture2D* texture = found->second;
  _textures.erase(found);
  texture->release();
}

// Searches the whole map by value. The result is the key, which is a path just for textures loaded
// from files; it is empty when the texture is not filed.
std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
  for (const auto& [key, value] : _textures) {
    if (value == texture) {
      return key;
    }
  }
  return {};
}

std::string TextureCache::getCachedTextureInfo() const {
  std::string report;
  uint32_t totalBytes = 0;
  char line[4096];
  // In key order, so the report reads the same from run to run.
  std::vector<std::pair<std::string, Texture2D*>> entries(_textures.begin(), _textures.end());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, texture] : entries) {
    const uint32_t bpp = texture->getBitsPerPixel();
    // Width times height times bits per pixel, over 8: 512 x 256 at 32 bpp is 524288 bytes, shown
    // as 512 KB. Whole-number division shows textures under 1024 bytes as 0 KB.
    const uint32_t bytes = static_cast<uint32_t>(texture->getPixelsWide()) *
                           static_cast<uint32_t>(texture->getPixelsHigh()) * bpp / 8;
    totalBytes += bytes;
    std::snprintf(line, sizeof(line), "\"%s\" rc=%d id=%p %d x %d @ %d bpp => %d KB\n", key.c_str(),
                  static_cast<int>(texture->getReferenceCount()), static_cast<void*>(texture->getBackendTexture()),
                  texture->getPixelsWide(), texture->getPixelsHigh(), static_cast<int>(bpp),
                  static_cast<int>(bytes / 1024));
    report += line;
  }
  std::snprintf(line, sizeof(line), "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                static_cast<long>(_textures.size()), static_cast<unsigned long>(totalBytes / 1024),
                static_cast<double>(totalBytes) / (1024.0 * 1024.0));
  report += line;
  return report;
}

void TextureCache::waitForQuit() {
  {
    std::lock_guard<std::mutex> lock(_requestMutex);
    // Set under the mutex so that the loader cannot miss it between testing the predicate and
    // going to sleep.
    _needQuit = true;
  }
  _sleepCondition.notify_one();
  if (_loadingThread.joinable()) {
    _loadingThread.join();
  }
}

}  // namespace ax
