// An image file turned into pixel data a texture can take: uncompressed pixels, or a compressed
// GPU format kept compressed (with its mipmap levels) when the device samples it.
//
// Recognised files: PNG (libpng), WebP (libwebp), BMP (stb_image), PVR versions 2 and 3, ETC1 and
// ETC2 (PKM or KTX), S3TC (DDS), ATITC (KTX), ASTC and TGA, each optionally wrapped in gzip or CCZ.
// JPEG is recognised and refused. Compressed formats the device cannot sample are decoded in
// software to RGBA8.
//
// Every decoder checks the sizes it reads against the buffer and refuses images beyond the limits
// of ImageLimits.h, so hostile files fail cleanly.
//
// One image is used by one thread at a time; the loader thread and the main thread may each
// decode their own images at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Object.h"
#include "renderer/ImageLimits.h"
#include "renderer/backend/Enums.h"

namespace ax {

class Image : public Object {
public:
  // The file type, by the file's first bytes. 11 is not used.
  enum class Format : int32_t {
    JPG = 0,
    PNG = 1,
    BMP = 2,
    WEBP = 3,
    PVR = 4,
    ETC1 = 5,
    ETC2 = 6,
    S3TC = 7,
    ATITC = 8,
    TGA = 9,
    ASTC = 10,
    UNKNOWN = 12,
  };

  // Bits of the premultiplied-compressed-images setting.
  enum CompressedImagePMAFlag : uint32_t {
    PMA_ASTC = 1,
    PMA_ETC1 = 2,
    PMA_ETC2 = 4,
    PMA_PVR = 8,
  };

  // Which compressed families (and uncompressed features) the device samples. By default an
  // image asks ax::Configuration; setTextureSupport gives it a fixed answer instead.
  struct TextureSupport {
    bool npot = false;
    bool pvrtc = false;
    bool etc1 = false;
    bool etc2 = false;
    bool s3tc = false;
    bool atitc = false;
    bool astc = false;
    bool bgra8888 = false;

    // What ax::Configuration answers now.
    static TextureSupport fromConfiguration();
  };

  // One mipmap level: its bytes inside the image's own buffers.
  struct MipmapInfo {
    uint8_t* address = nullptr;
    int len = 0;
  };

  static constexpr int kMaxMipmaps = 16;

  Image();
  ~Image() override;

  // ---- Loading. Each returns false when the data is not an image it can use. ----

  // Resolves path through FileUtils (stored as the file path), reads the file and decodes it.
  bool initWithImageFile(std::string_view path);
  // As initWithImageFile with a full path and no path resolution (the loader thread's form).
  bool initWithImageFileThreadSafe(std::string_view fullPath);
  // Decodes a file held in memory. With owned true the image takes the malloc'ed buffer (keeps
  // or frees it, also on failure); otherwise the caller keeps it and the image copies what it needs.
  bool initWithImageData(const uint8_t* data, size_t length, bool owned = false);
  // An RGBA8 image of width x height copied from data (width x height x 4 bytes are read; length
  // and bitsPerComponent are not used). False for a zero width or height.
  bool initWithRawData(const uint8_t* data, size_t length, int width, int height, int bitsPerComponent,
                       bool premultiplied = false);

  // Gives the image fixed device answers instead of asking ax::Configuration (tools and tests).
  void setTextureSupport(const TextureSupport& support) { _support = support; }

  // ---- The result. ----

  // The pixels (or the compressed payload), data offset bytes into the image's buffer.
  uint8_t* getData() const { return _data ? _data + _dataOffset : nullptr; }
  // Bytes from getData() to the end of the buffer.
  size_t getDataLen() const { return _dataLength - _dataOffset; }
  // Where the pixels begin inside the buffer (non-zero when the image keeps a whole file).
  size_t getDataOffset() const { return _dataOffset; }
  Format getFileType() const { return _fileType; }
  backend::PixelFormat getPixelFormat() const { return _pixelFormat; }
  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  // The size the file declares: larger than the pixels when the image was decoded smaller to fit
  // the decoded-image budget (ImageLimits.h). A texture made from it keeps this size, so it is
  // drawn as large as the file's, only coarser.
  int getDeclaredWidth() const { return _declaredWidth > 0 ? _declaredWidth : _width; }
  int getDeclaredHeight() const { return _declaredHeight > 0 ? _declaredHeight : _height; }
  // 0 when the image has a single level described by getData().
  int getNumberOfMipmaps() const { return _mipmapCount; }
  const MipmapInfo* getMipmaps() const { return _mipmaps; }
  // True when each mipmap level has its own buffer.
  bool isLevelBuffersOwned() const { return _levelBuffersOwned; }
  bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
  const std::string& getFilePath() const { return _filePath; }
  // From the pixel format's row of the format table.
  int getBitPerPixel() const;
  bool hasAlpha() const;
  bool isCompressed() const;

  // Premultiplies RGBA8 pixels: each colour c becomes (c x (a + 1)) >> 8. Sets the flag.
  void premultiplyAlpha();

  // The file type of a buffer by its first bytes.
  static Format detectFormat(const uint8_t* data, size_t length);

  // The process-wide set of compressed families treated as premultiplied (initially PMA_ASTC).
  static void setCompressedImagesHavePMA(uint32_t flags, bool on);
  static bool isCompressedImageHavePMA(uint32_t flag);

private:
  bool decode(const uint8_t* data, size_t length, bool owned);
  bool initWithPngData(const uint8_t* data, size_t length);
  bool initWithBmpData(const uint8_t* data, size_t length);
  bool initWithWebpData(const uint8_t* data, size_t length);
  bool initWithPvrData(const uint8_t* data, size_t length, bool owned);
  bool initWithPvrv2Data(const uint8_t* data, size_t length, bool owned);
  bool initWithPvrv3Data(const uint8_t* data, size_t length, bool owned);
  bool initWithEtcData(const uint8_t* data, size_t length, bool owned, bool etc2);
  bool initWithS3tcData(const uint8_t* data, size_t length, bool owned);
  bool initWithAtitcData(const uint8_t* data, size_t length, bool owned);
  bool initWithAstcData(const uint8_t* data, size_t length, bool owned);
  bool initWithTgaData(const uint8_t* data, size_t length);

  // Keeps the compressed payload: takes the owned buffer whole (data offset = payloadOffset),
  // or copies the payload.
  bool keepPayload(const uint8_t* data, size_t length, size_t payloadOffset, bool owned);
  // A fresh malloc'ed buffer of length bytes as the image's data; null when too big.
  uint8_t* allocateData(size_t length);
  void freeBuffers();
  TextureSupport support() const;

  uint8_t* _data = nullptr;
  size_t _dataLength = 0;
  size_t _dataOffset = 0;
  int _width = 0;
  int _height = 0;
  int _declaredWidth = 0;
  int _declaredHeight = 0;
  bool _levelBuffersOwned = false;
  bool _tookBuffer = false;  // the buffer handed to initWithImageData became _data
  Format _fileType = Format::UNKNOWN;
  backend::PixelFormat _pixelFormat = backend::PixelFormat::NONE;
  MipmapInfo _mipmaps[kMaxMipmaps];
  int _mipmapCount = 0;
  bool _hasPremultipliedAlpha = false;
  std::string _filePath;
  std::optional<TextureSupport> _support;
};

}  // namespace ax
