/*
 * Turns pixels from decoded images, raw memory or drawn text into one backend texture, and keeps
 * the size, format, filtering and alpha facts that go with it. The image, data and text paths all
 * end in updateWithMipmaps, which converts, describes and uploads the levels. Plane 0 decides the
 * recorded size, format and alpha; a higher plane then marks the sampler flags and replaces the
 * alpha setting, so plane 0 has to be filled first. The default alpha format is shared by all
 * textures, and so is imageTextureBytes, to which each texture adds the bytes of its plane 0 image
 * and from which its destructor takes them off.
 */
#include "renderer/Texture2D.h"

#include <cstdlib>

#include "base/Director.h"
#include "platform/Device.h"
#include "platform/FontDefinition.h"
#include "renderer/Image.h"
#include "renderer/backend/DriverBase.h"
#include "renderer/backend/PixelFormatUtils.h"
#include "renderer/backend/Texture.h"

namespace ax {

namespace {
backend::PixelFormat defaultAlphaPixelFormat = backend::PixelFormat::RGBA8;

// Rests on the numeric order of PixelFormat: values below 20 count as compressed. A format added
// to the enum must fall on the right side of 20, or it will skip the size checks and conversion,
// or wrongly go through them.
bool isCompressed(backend::PixelFormat format) { return static_cast<uint32_t>(format) < 20; }
}  // namespace

Texture2D::Texture2D() {
  // The backend object exists from construction on, with no format and no size given;
  // updateWithMipmaps describes it properly at the first upload.
  backend::TextureDescriptor descriptor;
  descriptor.textureFormat = backend::PixelFormat::NONE;
  _texture = static_cast<backend::Texture2DBackend*>(backend::DriverBase::getInstance()->newTexture(descriptor));
}

Texture2D::~Texture2D() {
  // Gives back what initWithImage counted; zero for a texture that was never filled from an image.
  imageTextureBytes -= _imageBytes;
  if (_texture != nullptr) {
    _texture->release();
  }
}

void Texture2D::setDefaultAlphaPixelFormat(backend::PixelFormat format) { defaultAlphaPixelFormat = format; }
backend::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return defaultAlphaPixelFormat; }

Size Texture2D::getContentSize() const {
  // Converts pixels to points: 200 pixels at a scale factor of 2 are 100 points.
  const float scale = Director::getInstance()->getContentScaleFactor();
  return Size(_contentSize.width / scale, _contentSize.height / scale);
}

unsigned int Texture2D::getBitsPerPixel() const { return backend::bitsPerPixel(_pixelFormat); }

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, defaultAlphaPixelFormat); }

bool Texture2D::initWithImage(Image* image, backend::PixelFormat format) {
  if (image == nullptr) {
    return false;
  }
  // Replaces any earlier path, whereas the overload taking an index only fills an empty one. An
  // alpha plane loaded second therefore does not rename the texture.
  _filePath = image->getFilePath();
  return initWithImage(image, format, 0);
}

bool Texture2D::initWithImage(Image* image, backend::PixelFormat format, int index) {
  if (image == nullptr) {
    return false;
  }
  if (_filePath.empty()) {
    _filePath = image->getFilePath();
  }
  const int maxSize = backend::DriverBase::getInstance()->getMaxTextureSize();
  // A side exactly as long as the limit is accepted.
  if (image->getWidth() > maxSize || image->getHeight() > maxSize) {
    return false;
  }
  const backend::PixelFormat imageFormat = image->getPixelFormat();
  backend::PixelFormat renderFormat = format == backend::PixelFormat::NONE ? imageFormat : format;
  // These formats are widened to four channels. As renderFormat then differs from the image's
  // format, updateWithMipmaps does the conversion.
  if (renderFormat == backend::PixelFormat::RGB8 || renderFormat == backend::PixelFormat::R8 ||
      renderFormat == backend::PixelFormat::RG8) {
    renderFormat = backend::PixelFormat::RGBA8;
  }
  MipmapLevel levels[Image::kMaxMipmaps];
  int count = image->getNumberOfMipmaps();
  if (count < 2) {
    levels[0] = {image->getData(), image->getDataLen()};
    count = 1;
    if (isCompressed(imageFormat)) {
      renderFormat = imageFormat;
    }
  } else {
    // The levels array has a fixed size, so surplus levels are dropped.
    count = std::min(count, Image::kMaxMipmaps);
    for (int i = 0; i < count; ++i) {
      // A negative length would turn into a huge size_t; it becomes 0 instead.
      levels[i] = {image->getMipmaps()[i].address, static_cast<size_t>(std::max(0, image->getMipmaps()[i].len))};
    }
  }
  updateWithMipmaps(levels, count, imageFormat, renderFormat, image->getWidth(), image->getHeight(),
                    image->hasPremultipliedAlpha(), index);
  if (index == 0) {
    // The image's pixels now live in the texture: they count against the decoded-image budget
    // until it goes.
    size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
      bytes += levels[i].length;
    }
    // Grey and RGB pixels are held as RGBA.
    const size_t imageBits = backend::bitsPerPixel(imageFormat);
    // Scales the file's byte count to the uploaded format. A 100 x 100 RGB image has 30000 bytes:
    // 30000 / 24 * 32 = 40000 bytes as RGBA. Compressed data is counted as it stands.
    if (!isCompressed(imageFormat) && imageBits > 0) {
      bytes = bytes / imageBits * backend::bitsPerPixel(renderFormat);
    }
    // The texture's earlier share comes off as the new one goes on, so filling the same texture
    // again replaces its count instead of adding to it.
    imageTextureBytes += bytes;
    imageTextureBytes -= _imageBytes;
    _imageBytes = bytes;
    // Decoded smaller than the file declares: drawn at the declared size all the same (texture
    // coordinates are fractions of the size).
    if (image->getDeclaredWidth() != image->getWidth() || image->getDeclaredHeight() != image->getHeight()) {
      // Has to follow updateWithMipmaps, which has just stored the decoded size in these fields. A
      // file declared 512 wide but decoded at 256 reports 512 here, while the backend texture
      // stays 256 wide.
      _pixelsWide = image->getDeclaredWidth();
      _pixelsHigh = image->getDeclaredHeight();
      _contentSize = Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
    }
  }
  if (index > 0) {
    // Overrides what plane 0 stored, using the Image class's ETC1 setting instead of the flag of
    // the image at hand.
    _premultipliedAlpha = Image::isCompressedImageHavePMA(Image::PMA_ETC1);
  }
  return true;
}

bool Texture2D::initWithData(const void* data, size_t dataLength, backend::PixelFormat sourceFormat,
                             backend::PixelFormat renderFormat, int pixelsWide, int pixelsHigh,
                             bool preMultipliedAlpha) {
  if (data == nullptr || pixelsWide <= 0 || pixelsHigh <= 0) {
    return false;
  }
  // Uncompressed data must cover the whole size (compressed levels are checked by the driver).
  if (!isCompressed(sourceFormat)) {
    const size_t bits = backend::bitsPerPixel(sourceFormat);
    // For 10 x 10 pixels of 32 bits this is 32 * 10 * 10 / 8 = 400 bytes. A format with 0 bits per
    // pixel is refused, as no size can be worked out for it.
    const size_t needed = bits * static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh) / 8;
    if (bits == 0 || dataLength < needed) {
      return false;
    }
  }
  const MipmapLevel level{static_cast<const uint8_t*>(data), dataLength};
  return updateWithMipmaps(&level, 1, sourceFormat, renderFormat, pixelsWide, pixelsHigh, preMultipliedAlpha, 0);
}

// Uploads the levels from largest to smallest into the plane given by index; pixelsWide and
// pixelsHigh are the size of level 0. Compressed data goes up unconverted, whatever renderFormat
// says. A level left out for want of bytes does not turn the result to false.
bool Texture2D::updateWithMipmaps(const MipmapLevel* levels, int levelCount, backend::PixelFormat sourceFormat,
                                  backend::PixelFormat renderFormat, int pixelsWide, int pixelsHigh,
                                  bool preMultipliedAlpha, int index) {
  if (levelCount < 1 || levels == nullptr || _texture == nullptr || backend::bitsPerPixel(sourceFormat) == 0 ||
      pixelsWide <= 0 || pixelsHigh <= 0) {
    return false;
  }
  if (isCompressed(sourceFormat)) {
    backend::DriverBase* driver = backend::DriverBase::getInstance();
    // One supported feature out of this list is enough to go on; the feature is not matched
    // against sourceFormat.
    bool anyCompressed = false;
    for (uint32_t feature : {0u, 1u, 2u, 3u, 4u, 11u}) {
      anyCompressed = anyCompressed || driver->checkForFeatureSupported(feature);
    }
    if (!anyCompressed) {
      return false;
    }
  }
  backend::SamplerDescriptor sampler;
  sampler.magFilter = _antialias ? backend::SamplerFilter::LINEAR : backend::SamplerFilter::NEAREST;
  // The mipmap filters are picked only when there is more than one level to choose between.
  sampler.minFilter = levelCount == 1 ? sampler.magFilter
                      : _antialias    ? backend::SamplerFilter::LINEAR_MIPMAP_LINEAR
                                      : backend::SamplerFilter::NEAREST_MIPMAP_NEAREST;
  backend::PixelFormat uploadFormat = sourceFormat;
  int width = pixelsWide;
  int height = pixelsHigh;
  for (int i = 0; i < levelCount; ++i) {
    const uint8_t* bytes = levels[i].address;
    size_t length = levels[i].length;
    uint8_t* converted = nullptr;
    uploadFormat = sourceFormat;
    if (!isCompressed(sourceFormat) && sourceFormat != renderFormat) {
      uint8_t* out = nullptr;
      size_t outLength = 0;
      // The converter returns the format it really produced, and that one, not the requested
      // renderFormat, is used for the upload and ends up in _pixelFormat.
      uploadFormat = backend::PixelFormatUtils::convertDataToFormat(bytes, length, sourceFormat, renderFormat, &out,
                                                                    &outLength);
      // The converter may hand back the input pointer itself. Only a separate block is ours to
      // free; otherwise converted stays null and the free below does nothing.
      if (out != bytes) {
        converted = out;
      }
      bytes = out;
      length = outLength;
    }
    // A level shorter than its size says is not uploaded: the backend would read past it.
    const size_t rowBytes = size_t(backend::bitsPerPixel(uploadFormat)) * static_cast<size_t>(width) / 8;
    // At 64 x 64 in 32 bits a row takes 256 bytes, so the level needs 16384.
    const bool enough = isCompressed(uploadFormat) || length >= rowBytes * static_cast<size_t>(height);
    if (uploadFormat != _texture->getTextureFormat() || i == 0) {
      backend::TextureDescriptor descriptor;
      descriptor.textureFormat = uploadFormat;
      descriptor.width = static_cast<uint32_t>(pixelsWide);
      descriptor.height = static_cast<uint32_t>(pixelsHigh);
      descriptor.samplerDescriptor = sampler;
      // Describes the texture again only if its format, size or number of planes does not fit yet,
      // so refilling with the same layout keeps the existing description. The size is that of
      // level 0, not of the current level.
      if (uploadFormat != _texture->getTextureFormat() || _texture->getWidth() != descriptor.width ||
          _texture->getHeight() != descriptor.height || _texture->getCount() <= index) {
        _texture->updateTextureDescriptor(descriptor, index);
      }
    }
    if (enough && bytes != nullptr) {
      if (isCompressed(uploadFormat)) {
        _texture->updateCompressedData(bytes, static_cast<uint32_t>(width), static_cast<uint32_t>(height), length,
                                       static_cast<uint32_t>(i), index);
      } else {
        _texture->updateData(bytes, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                             static_cast<uint32_t>(i), index);
      }
    }
    // Must stay below the upload, which reads from this block.
    std::free(converted);
    // Each level halves the one before, rounding down but never below 1: 5 x 2, then 2 x 1, then 1
    // x 1.
    width = std::max(1, width >> 1);
    height = std::max(1, height >> 1);
  }
  if (index == 0) {
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelFormat = uploadFormat;
    _maxS = 1.0f;
    _maxT = 1.0f;
    _premultipliedAlpha = preMultipliedAlpha;
  } else {
    _samplerFlags = 2;
  }
  return true;
}

// Writes to level 0 without converting or measuring the data. The caller supplies width x height
// pixels already in the texture's own format and keeps the offsets non-negative, since they are
// cast to unsigned.
bool Texture2D::updateWithSubData(const void* data, int offsetX, int offsetY, int width, int height, int index) {
  if (width <= 0 || height <= 0 || _texture == nullptr) {
    return false;
  }
  _texture->updateSubData(static_cast<uint32_t>(offsetX), static_cast<uint32_t>(offsetY), static_cast<uint32_t>(width),
                          static_cast<uint32_t>(height), 0, static_cast<const uint8_t*>(data), index);
  return true;
}

// The _antialias flag is also read by updateWithMipmaps, so the choice holds for later uploads as
// well as for the current sampler.
void Texture2D::setNearestFiltering() {
  if (!_antialias) {
    return;
  }
  _antialias = false;
  backend::SamplerDescriptor descriptor;
  descriptor.magFilter = backend::SamplerFilter::NEAREST;
  // A texture with mipmaps keeps a filter that uses them.
  descriptor.minFilter = _texture != nullptr && _texture->hasMipmaps() ? backend::SamplerFilter::NEAREST_MIPMAP_NEAREST
                                                                       : backend::SamplerFilter::NEAREST;
  descriptor.sAddressMode = backend::SamplerAddressMode::DONT_CARE;
  descriptor.tAddressMode = backend::SamplerAddressMode::DONT_CARE;
  setTexParameters(descriptor);
}

void Texture2D::setAntiAliasFiltering() {
  if (_antialias) {
    return;
  }
  _antialias = true;
  backend::SamplerDescriptor descriptor;
  descriptor.magFilter = backend::SamplerFilter::LINEAR;
  descriptor.minFilter = _texture != nullptr && _texture->hasMipmaps() ? backend::SamplerFilter::LINEAR_MIPMAP_LINEAR
                                                                       : backend::SamplerFilter::LINEAR;
  descriptor.sAddressMode = backend::SamplerAddressMode::DONT_CARE;
  descriptor.tAddressMode = backend::SamplerAddressMode::DONT_CARE;
  setTexParameters(descriptor);
}

// Leaves _antialias alone: custom filters set here do not change what isAntiAlias reports.
void Texture2D::setTexParameters(const backend::SamplerDescriptor& descriptor) {
  if (_texture != nullptr) {
    _texture->updateSamplerDescriptor(descriptor);
  }
}

bool Texture2D::initWithString(std::string_view text, const FontDefinition& definition) {
  if (text.empty()) {
    return false;
  }
  // The device's alignment code keeps the horizontal placement in the low four bits (1 left,
  // 3 centre, 2 right) and the vertical one in the high four bits (1 top, 3 centre, 2 bottom).
  uint8_t horizontal = 0;
  switch (definition._alignment) {
    case TextHAlignment::LEFT: horizontal = 0x1; break;
    case TextHAlignment::CENTER: horizontal = 0x3; break;
    case TextHAlignment::RIGHT: horizontal = 0x2; break;
    default: return false;
  }
  const uint8_t vertical = definition._vertAlignment == TextVAlignment::CENTER ? 0x3
                           : definition._vertAlignment == TextVAlignment::TOP  ? 0x1
                                                                               : 0x2;
  // Centred both ways gives 0x33, top left 0x11, bottom right 0x22.
  const auto align = static_cast<Device::TextAlign>((vertical << 4) | horizontal);

  const float scale = Director::getInstance()->getContentScaleFactor();
  FontDefinition scaled = definition;
  // The fraction is cut off: size 15 at a scale of 1.5 is 22.5 and becomes 22.
  scaled._fontSize = static_cast<int>(static_cast<float>(definition._fontSize) * scale);
  scaled._dimensions = Size(definition._dimensions.width * scale, definition._dimensions.height * scale);
  scaled._stroke._strokeSize = definition._stroke._strokeSize * scale;
  // No line is drawn taller than the view shows (no limit while there is no view).
  scaled._visibleHeight = Director::getInstance()->getWinSizeInPixels().height;

  int width = 0;
  int height = 0;
  bool premultiplied = false;
  Data bitmap = Device::getTextureDataForText(text, scaled, align, width, height, premultiplied);
  // The conversion below takes its length from width and height, so the bitmap must really hold 4
  // bytes per pixel: 100 x 20 needs 8000.
  if (bitmap.isNull() || width <= 0 || height <= 0 ||
      static_cast<size_t>(bitmap.getSize()) < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return false;
  }
  const size_t length = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  uint8_t* out = nullptr;
  size_t outLength = 0;
  const backend::PixelFormat format = backend::PixelFormatUtils::convertDataToFormat(
      bitmap.getBytes(), length, backend::PixelFormat::RGBA8, defaultAlphaPixelFormat, &out, &outLength);
  const MipmapLevel level{out, outLength};
  // The pixels are already converted, so the same format is passed as source and target and no
  // second conversion takes place.
  updateWithMipmaps(&level, 1, format, format, width, height, premultiplied, 0);
  // When no conversion was needed, out may be the bitmap's own buffer, which the bitmap frees
  // itself.
  if (out != bitmap.getBytes()) {
    std::free(out);
  }
  return true;
}

void Texture2D::addSpriteFrameCapInset(SpriteFrame* frame, const Rect& capInsets) {
  if (_ninePatchInfo == nullptr) {
    _ninePatchInfo = std::make_unique<NinePatchInfo>();
  }
  if (frame == nullptr) {
    _ninePatchInfo->capInsetSize = capInsets;
  } else {
    // The frame is a bare key and is not retained. Its entry should be removed before the frame
    // dies, or a new frame at the same address would find the old rectangle.
    _ninePatchInfo->capInsetMap[frame] = capInsets;
  }
}

Rect Texture2D::getSpriteFrameCapInset(SpriteFrame* frame) const {
  if (_ninePatchInfo == nullptr) {
    return Rect::ZERO;
  }
  if (frame != nullptr) {
    if (auto found = _ninePatchInfo->capInsetMap.find(frame); found != _ninePatchInfo->capInsetMap.end()) {
      return found->second;
    }
  }
  return _ninePatchInfo->capInsetSize;
}

// Only the entry goes; isContain9PatchInfo stays true afterwards.
void Texture2D::removeSpriteFrameCapInset(SpriteFrame* frame) {
  if (_ninePatchInfo != nullptr) {
    _ninePatchInfo->capInsetMap.erase(frame);
  }
}

}  // namespace ax
