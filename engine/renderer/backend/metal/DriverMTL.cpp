/*
 * Owns the Metal device and its command queue and creates the backend's GPU objects from them. The
 * constructor picks the device, finds its highest feature set and derives limits and format
 * support from that number. The drawable of the current frame and the default depth-stencil
 * texture live outside the driver object, in shared static state reached through static methods.
 * Frame code gets one drawable through getCurrentDrawable, and it stays the same until
 * resetCurrentDrawable at the end of the frame. Changes of the presenting layer arrive through a
 * handler installed for the driver's lifetime.
 */
#include "renderer/backend/metal/DriverMTL.h"

#include <string>

#include "base/Log.h"
#include "platform/PresentingLayer.h"
#include "platform/linux/metal/Metal.h"
#include "renderer/backend/metal/CommandBufferMTL.h"
#include "renderer/backend/metal/ResourcesMTL.h"
#include "renderer/backend/metal/ShaderModuleMTL.h"

namespace ax::backend {

namespace {

DriverBase* instance = nullptr;
// The value before a device is found; the constructor switches it to the 32-bit float format.
// toMTLPixelFormat and the default depth-stencil texture both read it, so the two agree.
mtl::PixelFormat depthStencilFormat = mtl::PixelFormat::Depth24Unorm_Stencil8;

// GPU objects held across frames; never destroyed at exit, where the GL library may be gone
// (destroyInstance drops them while it is still there).
struct Held {
  std::shared_ptr<mtl::MetalDrawable> currentDrawable;
  std::shared_ptr<mtl::Texture> defaultDepthStencilTexture;
};
Held& held() {
  static auto* objects = new Held();
  return *objects;
}

// Maps a feature set number to its name. iOS sets count from 0 and macOS sets from 10000, so 10003
// becomes index 3, macOS_GPUFamily1_v3. Other numbers, such as the negative one of a driver with
// no match, give an empty string.
const char* featureSetName(int featureSet) {
  static constexpr const char* kIOS[] = {
      "iOS_GPUFamily1_v1", "iOS_GPUFamily2_v1", "iOS_GPUFamily1_v2", "iOS_GPUFamily2_v2",
      "iOS_GPUFamily3_v1", "iOS_GPUFamily1_v3", "iOS_GPUFamily2_v3", "iOS_GPUFamily3_v2",
      "iOS_GPUFamily1_v4", "iOS_GPUFamily2_v4", "iOS_GPUFamily3_v3", "iOS_GPUFamily4_v1",
      "iOS_GPUFamily1_v5", "iOS_GPUFamily2_v5", "iOS_GPUFamily3_v4", "iOS_GPUFamily4_v2"};
  static constexpr const char* kMacOS[] = {"macOS_GPUFamily1_v1", "macOS_GPUFamily1_v2", "macOS_ReadWriteTextureTier2",
                                           "macOS_GPUFamily1_v3", "macOS_GPUFamily1_v4", "macOS_GPUFamily2_v1"};
  if (featureSet >= 0 && featureSet < 16) {
    return kIOS[featureSet];
  }
  if (featureSet >= 10000 && featureSet <= 10005) {
    return kMacOS[featureSet - 10000];
  }
  return "";
}

bool isIOS(int featureSet) { return featureSet >= 0 && featureSet < 16; }
bool isMacOS(int featureSet) { return featureSet >= 10000 && featureSet <= 10005; }

// A new layer (or none): the drawable of the old one is dropped, the new one gets the device.
void onPresentingLayerChanged(mtl::MetalLayer* layer) {
  held().currentDrawable.reset();
  // The instance pointer is assigned only after the constructor returns, so the constructor itself
  // gives the device to a layer that is already present.
  if (layer != nullptr && instance != nullptr) {
    layer->setDevice(static_cast<DriverMTL*>(instance)->getMTLDevice());
  }
}

}  // namespace

DriverBase* DriverBase::getInstance() {
  if (instance == nullptr) {
    instance = new DriverMTL();
  }
  return instance;
}

// Deleting null does nothing, so a second call is harmless. A later getInstance builds a new
// driver.
void DriverBase::destroyInstance() {
  delete instance;
  instance = nullptr;
}

void DriverMTL::setCAMetalLayer(mtl::MetalLayer* layer) {
  PresentingLayer::set(layer);
  // Without a driver no handler is installed; the drawable of the old layer still goes.
  held().currentDrawable.reset();
}

mtl::MetalLayer* DriverMTL::getCAMetalLayer() { return PresentingLayer::get(); }

// Acquires a drawable on first use and then returns the cached one, so rendering, depth texture
// and presentation refer to the same image. The result is null without a layer or when the layer
// yields none, and callers must check for it.
std::shared_ptr<mtl::MetalDrawable> DriverMTL::getCurrentDrawable() {
  mtl::MetalLayer* layer = PresentingLayer::get();
  if (held().currentDrawable == nullptr && layer != nullptr) {
    held().currentDrawable = layer->nextDrawable();
  }
  return held().currentDrawable;
}

void DriverMTL::resetCurrentDrawable() { held().currentDrawable.reset(); }

// Returns a depth-stencil texture as large as the current drawable, or null without a device or
// drawable. It may create the driver and acquire the frame's drawable as a side effect.
std::shared_ptr<mtl::Texture> DriverMTL::getDefaultDepthStencilTexture() {
  const auto* driver = static_cast<const DriverMTL*>(getInstance());
  auto drawable = getCurrentDrawable();
  if (driver->getMTLDevice() == nullptr || drawable == nullptr) {
    return nullptr;
  }
  const auto color = drawable->texture();
  // The texture is kept across frames while the size matches; going from a 1280x720 drawable to
  // 1920x1080 replaces it. Depth and colour attachments of one pass need to fit each other.
  if (held().defaultDepthStencilTexture == nullptr || held().defaultDepthStencilTexture->width() != color->width() ||
      held().defaultDepthStencilTexture->height() != color->height()) {
    mtl::TextureDescriptor descriptor;
    descriptor.pixelFormat = depthStencilFormat;
    descriptor.width = color->width();
    descriptor.height = color->height();
    descriptor.usage = mtl::TextureUsageRenderTarget;
    // Private storage is reachable by the GPU only, which is enough for an attachment the CPU does
    // not read.
    descriptor.storageMode = mtl::StorageMode::Private;
    held().defaultDepthStencilTexture = driver->getMTLDevice()->newTexture(descriptor);
  }
  return held().defaultDepthStencilTexture;
}

void DriverMTL::resizeDefaultAttachmentTexture(uint32_t width, uint32_t height) {
  if (mtl::MetalLayer* layer = PresentingLayer::get()) {
    layer->setDrawableSize(width, height);
  }
  // Nothing is allocated here. The next getDefaultDepthStencilTexture builds the texture from the
  // size of the drawable, not from the width and height passed in.
  held().defaultDepthStencilTexture.reset();
}

mtl::PixelFormat DriverMTL::toMTLPixelFormat(PixelFormat format) {
  // Indexed by the numeric value of PixelFormat, so the order must follow that enum and a new
  // enumerator needs its entry at the same position. Invalid marks a format that has no
  // counterpart here.
  static constexpr mtl::PixelFormat kTable[] = {
      mtl::PixelFormat::PVRTC_RGB_4BPP, mtl::PixelFormat::PVRTC_RGBA_4BPP, mtl::PixelFormat::PVRTC_RGB_2BPP,
      mtl::PixelFormat::PVRTC_RGBA_2BPP, mtl::PixelFormat::ETC2_RGB8,      mtl::PixelFormat::ETC2_RGB8,
      mtl::PixelFormat::EAC_RGBA8,       mtl::PixelFormat::BC1_RGBA,       mtl::PixelFormat::BC2_RGBA,
      mtl::PixelFormat::BC3_RGBA,        mtl::PixelFormat::Invalid,        mtl::PixelFormat::Invalid,
      mtl::PixelFormat::Invalid,         mtl::PixelFormat::ASTC_4x4_LDR,   mtl::PixelFormat::ASTC_5x5_LDR,
      mtl::PixelFormat::ASTC_6x6_LDR,    mtl::PixelFormat::ASTC_8x5_LDR,   mtl::PixelFormat::ASTC_8x6_LDR,
      mtl::PixelFormat::ASTC_8x8_LDR,    mtl::PixelFormat::ASTC_10x5_LDR,  mtl::PixelFormat::RGBA8Unorm,
      mtl::PixelFormat::BGRA8Unorm,      mtl::PixelFormat::Invalid,        mtl::PixelFormat::B5G6R5Unorm,
      mtl::PixelFormat::ABGR4Unorm,      mtl::PixelFormat::A1BGR5Unorm,    mtl::PixelFormat::R8Unorm,
      mtl::PixelFormat::RG8Unorm,        mtl::PixelFormat::RGBA32Float,    mtl::PixelFormat::Depth24Unorm_Stencil8};
  const auto index = static_cast<size_t>(format);
  if (index >= std::size(kTable)) {
    return mtl::PixelFormat::Invalid;
  }
  // The depth format depends on the device, so the table entry of D32FS8 is overridden by the
  // format the constructor chose.
  return format == PixelFormat::D32FS8 ? depthStencilFormat : kTable[index];
}

DriverMTL::DriverMTL() {
  mtl::setDiagnosticSink([](const std::string& text) { log(LogLevel::Warn, "{}{}\n", text); });
  _device = mtl::Device::systemDefault();
  if (_device == nullptr) {
    log(LogLevel::Warn, "{}DriverMTL: no GPU device, nothing will be drawn\n");
    // Queue and device stay null and no layer handler is installed. Command buffers made from this
    // driver check for the null queue and encode nothing.
    return;
  }
  _queue = _device->newCommandQueue();
  _deviceName = _device->name();
  // Goes from the highest number down and stops at the first match: if 15, 14 and 13 are refused
  // and 12 is accepted, 12 is kept. The macOS search below runs only if this one found nothing.
  for (int featureSet = 15; featureSet >= 0 && _featureSet < 0; --featureSet) {
    if (_device->supportsFeatureSet(featureSet)) {
      _featureSet = featureSet;
    }
  }
  // This platform's device answers to a macOS family only.
  for (int featureSet = 10005; featureSet >= 10000 && _featureSet < 0; --featureSet) {
    if (_device->supportsFeatureSet(featureSet)) {
      _featureSet = featureSet;
    }
  }
  depthStencilFormat = mtl::PixelFormat::Depth32Float_Stencil8;
  if (isIOS(_featureSet)) {
    maxAttributes = 31;
    maxTextureUnits = 31;
    maxSamplesAllowed = 16;
    // Largest texture side for each iOS feature set, indexed by its number: 0 and 1 give 4096, and
    // the sets of families 3 and 4, such as 4 or 15, give 16384.
    static constexpr int kSizes[] = {4096, 4096, 8192, 8192, 16384, 8192, 8192, 16384,
                                     8192, 8192, 16384, 16384, 8192, 8192, 16384, 16384};
    maxTextureSize = kSizes[_featureSet];
  } else if (isMacOS(_featureSet)) {
    maxAttributes = 31;
    maxTextureUnits = 128;
    maxSamplesAllowed = 16;
    // The device's own limit, capped at 16384: 32768 becomes 16384, while 8192 stays.
    maxTextureSize = static_cast<int>(std::min<uint32_t>(16384, _device->maxTextureSize()));
  }
  if (mtl::MetalLayer* layer = PresentingLayer::get()) {
    layer->setDevice(_device);
  }
  PresentingLayer::setChangeHandler(&onPresentingLayerChanged);
}

DriverMTL::~DriverMTL() {
  // Removed first, so that a layer change during teardown cannot reach a driver that is being
  // destroyed.
  PresentingLayer::setChangeHandler(nullptr);
  // The drawable and the depth texture were made with this device and would otherwise outlive it
  // in the static holder. They go before the queue and the device.
  held().currentDrawable.reset();
  held().defaultDepthStencilTexture.reset();
  if (mtl::MetalLayer* layer = PresentingLayer::get()) {
    layer->setDevice(nullptr);
  }
  _queue.reset();
  _device.reset();
  mtl::Device::destroySystemDefault();
  mtl::setDiagnosticSink(nullptr);
}

// The caller owns the result. It keeps a plain pointer to this driver and uses it when serving
// screen reads, even from its destructor, so it must be deleted before the driver.
CommandBuffer* DriverMTL::newCommandBuffer() { return new CommandBufferMTL(this); }

Buffer* DriverMTL::newBuffer(size_t size, BufferType type, BufferUsage usage) {
  return new BufferMTL(_device, size, type, usage);
}

TextureBackend* DriverMTL::newTexture(const TextureDescriptor& descriptor) {
  switch (descriptor.textureType) {
    case TextureType::TEXTURE_2D: return new TextureMTL(_device, descriptor);
    case TextureType::TEXTURE_CUBE: return new TextureCubeMTL(_device, descriptor);
  }
  // Reached only by a texture type outside the two cases, so callers passing such a value get
  // null.
  return nullptr;
}

RenderTarget* DriverMTL::newDefaultRenderTarget(TargetBufferFlags flags) {
  auto* target = new RenderTargetMTL(true);
  target->setTargetFlags(flags);
  return target;
}

RenderTarget* DriverMTL::newRenderTarget(TargetBufferFlags flags, TextureBackend* color, TextureBackend* depth,
                                         TextureBackend* stencil) {
  auto* target = new RenderTargetMTL(false);
  // Value-initialised so that the colour slots other than 0, the only one filled here, hold no
  // leftover pointers.
  RenderTarget::ColorAttachment attachment{};
  attachment[0].texture = color;
  target->setColorAttachment(attachment);
  target->setDepthAttachment(depth);
  target->setStencilAttachment(stencil);
  target->setTargetFlags(flags);
  return target;
}

DepthStencilState* DriverMTL::newDepthStencilState() { return new DepthStencilStateMTL(_device); }
RenderPipeline* DriverMTL::newRenderPipeline() { return new RenderPipelineMTL(_device); }

// Metal does not let the textures of a framebuffer-only layer be read or sampled. Without a layer
// the call has no effect.
void DriverMTL::setFrameBufferOnly(bool frameBufferOnly) {
  if (mtl::MetalLayer* layer = PresentingLayer::get()) {
    layer->setFramebufferOnly(frameBufferOnly);
  }
}

Program* DriverMTL::newProgram(std::string_view vertexShader, std::string_view fragmentShader) {
  return new ProgramMTL(vertexShader, fragmentShader);
}

std::string DriverMTL::getRenderer() const { return _deviceName; }
std::string DriverMTL::getVersion() const { return featureSetName(_featureSet); }

bool DriverMTL::checkForFeatureSupported(uint32_t feature) const {
  switch (static_cast<FeatureType>(feature)) {
    case FeatureType::ETC1:
    case FeatureType::ETC2:
    case FeatureType::PVRTC: return isIOS(_featureSet);
    case FeatureType::S3TC:
      // A macOS feature set is only found on an existing device, so the first test also keeps the
      // null device of a failed start from being dereferenced.
      return isMacOS(_featureSet) && _device->supportsPixelFormat(mtl::PixelFormat::BC1_RGBA);
    case FeatureType::IMG_FORMAT_BGRA8888: return true;
    case FeatureType::ASTC:
      switch (_featureSet) {
        // These are the iOS sets of GPU families 2 to 4. The ones left out, 0, 2, 5, 8 and 12,
        // belong to family 1, and macOS sets fall to the default as well.
        case 1: case 3: case 4: case 6: case 7: case 9: case 10: case 11: case 13: case 14: case 15: return true;
        default: return false;
      }
    default: return false;
  }
}

ShaderModule* DriverMTL::newShaderModule(ShaderStage stage, std::string_view source) {
  return new ShaderModuleMTL(_device, stage, source);
}

}  // namespace ax::backend
