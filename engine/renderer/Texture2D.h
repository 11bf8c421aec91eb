// ax::Texture2D: the engine's 2D texture: one backend texture (with up to two planes) and the
// size, pixel format, sampling and alpha handling sprites and labels rely on.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/Object.h"
#include "base/Rect.h"
#include "base/Size.h"
#include "renderer/backend/Types.h"

namespace ax {

class Image;
class SpriteFrame;
struct FontDefinition;

namespace backend {
class Texture2DBackend;
}

class Texture2D : public Object {
public:
  // One mipmap level's bytes.
  struct MipmapLevel {
    const uint8_t* address = nullptr;
    size_t length = 0;
  };

  Texture2D();
  ~Texture2D() override;

  // Fills plane 0 from a decoded image in the default alpha pixel format (or the given one;
  // NONE keeps the image's own). False for no image or one beyond the device's texture size.
  bool initWithImage(Image* image);
  bool initWithImage(Image* image, backend::PixelFormat format);
  bool initWithImage(Image* image, backend::PixelFormat format, int index);

  // Fills one level from data in sourceFormat, converted to renderFormat where it differs.
  // False (and nothing uploaded) for no data, a size below 1, or data shorter than the size.
  bool initWithData(const void* data, size_t dataLength, backend::PixelFormat sourceFormat,
                    backend::PixelFormat renderFormat, int pixelsWide, int pixelsHigh, bool preMultipliedAlpha = false);
  // The same kept in its own format.
  bool initWithData(const void* data, size_t dataLength, backend::PixelFormat format, int pixelsWide, int pixelsHigh) {
    return initWithData(data, dataLength, format, format, pixelsWide, pixelsHigh);
  }
  bool updateWithMipmaps(const MipmapLevel* levels, int levelCount, backend::PixelFormat sourceFormat,
                         backend::PixelFormat renderFormat, int pixelsWide, int pixelsHigh, bool preMultipliedAlpha,
                         int index = 0);
  bool updateWithSubData(const void* data, int offsetX, int offsetY, int width, int height, int index = 0);

  // Fills plane 0 with `text` drawn in a system font as `definition` describes (sizes in
  // points, scaled by the director's content scale factor), converted to the default alpha
  // pixel format. False for empty text, an unknown alignment or text that draws nothing.
  bool initWithString(std::string_view text, const FontDefinition& definition);

  // Nine-patch cap insets: a null frame sets the texture's own rectangle, any other frame its
  // own entry (replacing an earlier one).
  void addSpriteFrameCapInset(SpriteFrame* frame, const Rect& capInsets);
  bool isContain9PatchInfo() const { return _ninePatchInfo != nullptr; }
  // The frame's rectangle, or the texture's own for a null or unknown frame (zero when none).
  Rect getSpriteFrameCapInset(SpriteFrame* frame) const;
  void removeSpriteFrameCapInset(SpriteFrame* frame);

  void setNearestFiltering();
  void setAntiAliasFiltering();
  void setTexParameters(const backend::SamplerDescriptor& descriptor);

  backend::PixelFormat getPixelFormat() const { return _pixelFormat; }
  int getPixelsWide() const { return _pixelsWide; }
  int getPixelsHigh() const { return _pixelsHigh; }
  backend::Texture2DBackend* getBackendTexture() const { return _texture; }
  float getMaxS() const { return _maxS; }
  float getMaxT() const { return _maxT; }
  const Size& getContentSizeInPixels() const { return _contentSize; }
  Size getContentSize() const;
  bool hasPremultipliedAlpha() const { return _premultipliedAlpha; }
  bool isAntiAlias() const { return _antialias; }
  // The sampler flags; 2 marks a separate alpha plane.
  int getSamplerFlags() const { return _samplerFlags; }
  unsigned int getBitsPerPixel() const;
  const std::string& getPath() const { return _filePath; }
  void setPath(std::string path) { _filePath = std::move(path); }

  static void setDefaultAlphaPixelFormat(backend::PixelFormat format);
  static backend::PixelFormat getDefaultAlphaPixelFormat();

private:
  backend::Texture2DBackend* _texture = nullptr;
  backend::PixelFormat _pixelFormat = backend::PixelFormat::NONE;
  int _pixelsWide = 0;
  // The pixels of the image the texture was made from, counted in the decoded-image budget.
  size_t _imageBytes = 0;
  int _pixelsHigh = 0;
  float _maxS = 0.0f;
  float _maxT = 0.0f;
  Size _contentSize;
  bool _antialias = true;
  bool _premultipliedAlpha = false;
  int _samplerFlags = 0;
  std::string _filePath;

  struct NinePatchInfo {
    Rect capInsetSize;
    // Looked up by frame only; never iterated.
    std::unordered_map<SpriteFrame*, Rect> capInsetMap;
  };
  std::unique_ptr<NinePatchInfo> _ninePatchInfo;
};

}  // namespace ax
