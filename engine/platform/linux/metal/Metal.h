// The GPU interface of this platform: a small Metal-shaped device over OpenGL ES 3.1 through EGL.
//
// The render backend is written against this interface (device, command queue and buffers,
// render command encoders, buffers, textures, samplers, pipeline and depth-stencil states, the
// layer and its drawables). Underneath, one EGL context is made current on the main thread: the
// surfaceless platform (Mesa's software rasteriser when there is no GPU) first, the default
// display otherwise. No window-system surface is used: the layer's drawable is an off-screen
// texture whose pixels are copied into the view's `ax::Drawable` when it is presented. With a
// desktop window (WindowOutput below) the context is the window's, made current before the
// device, and presenting draws the frame into the window instead.
//
// Conventions kept from the device this mirrors, so the code above needs no platform cases:
//  - memory row 0 of a texture or render target is its top row; viewport and scissor origins
//    are top-left; texture coordinate (0, 0) samples row 0;
//  - vertex functions are GLSL ES whose entry point is `main0`; the device appends the `main`
//    that calls it (and flips y so that row 0 is the top);
//  - uniform bytes are bound per draw: vertex bytes to uniform block binding 0, fragment bytes
//    to binding 1 (std140 layout); fragment texture slot i is unit i, vertex slot i unit 8 + i;
//    vertex attributes come from vertex buffer index 16 (or 1 for instance data).
// GPU work runs in submission order; a command buffer is complete once committed.
//
// Main thread only (the context is current there).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ax {
class Drawable;
}

namespace ax::mtl {

// Pixel formats, numbered as the device numbers them.
enum class PixelFormat : uint32_t {
  Invalid = 0,
  R8Unorm = 10,
  RG8Unorm = 30,
  B5G6R5Unorm = 40,
  A1BGR5Unorm = 41,
  ABGR4Unorm = 42,
  RGBA8Unorm = 70,
  BGRA8Unorm = 80,
  RGBA32Float = 125,
  BC1_RGBA = 130,
  BC2_RGBA = 132,
  BC3_RGBA = 134,
  PVRTC_RGB_2BPP = 160,
  PVRTC_RGB_4BPP = 162,
  PVRTC_RGBA_2BPP = 164,
  PVRTC_RGBA_4BPP = 166,
  EAC_RGBA8 = 178,
  ETC2_RGB8 = 180,
  ASTC_4x4_LDR = 204,
  ASTC_5x5_LDR = 206,
  ASTC_6x6_LDR = 208,
  ASTC_8x5_LDR = 210,
  ASTC_8x6_LDR = 211,
  ASTC_8x8_LDR = 212,
  ASTC_10x5_LDR = 213,
  Depth24Unorm_Stencil8 = 255,
  Depth32Float_Stencil8 = 260,
};

enum class TextureType : uint32_t { Type2D = 0, TypeCube = 1 };
enum TextureUsage : uint32_t { TextureUsageShaderRead = 1, TextureUsageRenderTarget = 4 };
enum class StorageMode : uint32_t { Shared = 0, Private = 2 };
enum class SamplerMinMagFilter : uint32_t { Nearest = 0, Linear = 1 };
enum class SamplerMipFilter : uint32_t { NotMipmapped = 0, Nearest = 1, Linear = 2 };
enum class SamplerAddressMode : uint32_t { ClampToEdge = 0, MirrorRepeat = 2, Repeat = 3 };
enum class CompareFunction : uint32_t { Never = 0, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class StencilOperation : uint32_t { Keep = 0, Zero, Replace, IncrementClamp, DecrementClamp, Invert, IncrementWrap, DecrementWrap };
enum class CullMode : uint32_t { None = 0, Front = 1, Back = 2 };
enum class Winding : uint32_t { Clockwise = 0, CounterClockwise = 1 };
enum class PrimitiveType : uint32_t { Point = 0, Line, LineStrip, Triangle, TriangleStrip };
enum class IndexType : uint32_t { UInt16 = 0, UInt32 = 1 };
enum class LoadAction : uint32_t { DontCare = 0, Load = 1, Clear = 2 };
enum class StoreAction : uint32_t { DontCare = 0, Store = 1 };
enum class VertexFormat : uint32_t {
  Invalid = 0, UChar4 = 3, UChar4Normalized = 9, UShort2 = 13, UShort4 = 15,
  Float = 28, Float2 = 29, Float3 = 30, Float4 = 31, Int = 32, Int2 = 33, Int3 = 34, Int4 = 35,
};
enum class VertexStepFunction : uint32_t { PerVertex = 1, PerInstance = 2 };
enum class BlendFactor : uint32_t {
  Zero = 0, One, SourceColor, OneMinusSourceColor, SourceAlpha, OneMinusSourceAlpha, DestinationColor,
  OneMinusDestinationColor, DestinationAlpha, OneMinusDestinationAlpha, SourceAlphaSaturated, BlendColor,
  OneMinusBlendColor, BlendAlpha, OneMinusBlendAlpha,
};
enum class BlendOperation : uint32_t { Add = 0, Subtract = 1, ReverseSubtract = 2 };
enum ColorWriteMask : uint32_t { ColorWriteMaskNone = 0, ColorWriteMaskAlpha = 1, ColorWriteMaskBlue = 2, ColorWriteMaskGreen = 4, ColorWriteMaskRed = 8, ColorWriteMaskAll = 15 };
enum class FunctionStage : uint32_t { Vertex = 0, Fragment = 1 };

// Bits per block and block size of a format; all zero for Invalid and unknown values.
struct FormatInfo {
  uint32_t blockWidth = 0;
  uint32_t blockHeight = 0;
  uint32_t bytesPerBlock = 0;
};
FormatInfo formatInfo(PixelFormat format);
// Bytes of `height` rows of `width` pixels of the format (whole blocks for compressed formats).
size_t imageBytes(PixelFormat format, uint32_t width, uint32_t height);

// --- Resources -------------------------------------------------------------------------------

// Memory the CPU writes and the GPU reads (shared storage). Writes through `contents` must be
// announced with `didModifyRange` before the next draw that reads them.
class Buffer {
public:
  virtual ~Buffer() = default;
  virtual size_t length() const = 0;
  virtual uint8_t* contents() = 0;
  virtual void didModifyRange(size_t offset, size_t length) = 0;
};

struct TextureDescriptor {
  TextureType textureType = TextureType::Type2D;
  PixelFormat pixelFormat = PixelFormat::RGBA8Unorm;
  uint32_t width = 1;
  uint32_t height = 1;
  bool mipmapped = false;
  uint32_t usage = TextureUsageShaderRead;
  StorageMode storageMode = StorageMode::Shared;
};

class Texture {
public:
  virtual ~Texture() = default;
  virtual TextureType textureType() const = 0;
  virtual PixelFormat pixelFormat() const = 0;
  virtual uint32_t width() const = 0;
  virtual uint32_t height() const = 0;
  virtual uint32_t mipmapLevelCount() const = 0;
  virtual uint32_t usage() const = 0;
  // Replaces a region of a level (and of a cube face, `slice` 0-5). Uncompressed rows are
  // `bytesPerRow` apart; compressed data is whole blocks. A region outside the level is
  // refused with false and a log line.
  virtual bool replaceRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t level, uint32_t slice,
                             const void* bytes, size_t bytesPerRow) = 0;
  // Copies level 0 (of a cube, face `slice` 0-5) into `bytes` (rows top first, `bytesPerRow`
  // apart). Only uncompressed colour formats and the depth formats can be read; false otherwise.
  virtual bool getBytes(void* bytes, size_t bytesPerRow, uint32_t slice = 0) const = 0;
};

struct SamplerDescriptor {
  SamplerMinMagFilter minFilter = SamplerMinMagFilter::Nearest;
  SamplerMinMagFilter magFilter = SamplerMinMagFilter::Nearest;
  SamplerMipFilter mipFilter = SamplerMipFilter::NotMipmapped;
  SamplerAddressMode sAddressMode = SamplerAddressMode::ClampToEdge;
  SamplerAddressMode tAddressMode = SamplerAddressMode::ClampToEdge;
};

class SamplerState {
public:
  virtual ~SamplerState() = default;
};

struct StencilDescriptor {
  StencilOperation stencilFailureOperation = StencilOperation::Keep;
  StencilOperation depthFailureOperation = StencilOperation::Keep;
  StencilOperation depthStencilPassOperation = StencilOperation::Keep;
  CompareFunction stencilCompareFunction = CompareFunction::Always;
  uint32_t readMask = 0xffffffff;
  uint32_t writeMask = 0xffffffff;
};

struct DepthStencilDescriptor {
  CompareFunction depthCompareFunction = CompareFunction::Always;
  bool depthWriteEnabled = false;
  // Without a stencil descriptor the stencil test is off.
  bool hasStencil = false;
  StencilDescriptor frontFaceStencil;
  StencilDescriptor backFaceStencil;
};

class DepthStencilState {
public:
  virtual ~DepthStencilState() = default;
  virtual const DepthStencilDescriptor& descriptor() const = 0;
};

// --- Shaders and pipelines -------------------------------------------------------------------

class Function {
public:
  virtual ~Function() = default;
  virtual FunctionStage stage() const = 0;
  virtual const std::string& name() const = 0;
};

// Compiled source of one stage.
class Library {
public:
  virtual ~Library() = default;
  // The entry point of that name, or null when the source declares none.
  virtual std::shared_ptr<Function> newFunction(std::string_view name) = 0;
};

struct VertexAttributeDescriptor {
  VertexFormat format = VertexFormat::Invalid;
  uint32_t offset = 0;
  uint32_t bufferIndex = 0;
};
struct VertexBufferLayoutDescriptor {
  uint32_t stride = 0;
  VertexStepFunction stepFunction = VertexStepFunction::PerVertex;
};
struct VertexDescriptor {
  static constexpr size_t kMaxAttributes = 16;
  static constexpr size_t kMaxBuffers = 31;
  std::array<VertexAttributeDescriptor, kMaxAttributes> attributes{};
  std::array<VertexBufferLayoutDescriptor, kMaxBuffers> layouts{};
};

struct ColorAttachmentDescriptor {
  PixelFormat pixelFormat = PixelFormat::Invalid;
  bool blendingEnabled = false;
  uint32_t writeMask = ColorWriteMaskAll;
  BlendOperation rgbBlendOperation = BlendOperation::Add;
  BlendOperation alphaBlendOperation = BlendOperation::Add;
  BlendFactor sourceRGBBlendFactor = BlendFactor::One;
  BlendFactor destinationRGBBlendFactor = BlendFactor::Zero;
  BlendFactor sourceAlphaBlendFactor = BlendFactor::One;
  BlendFactor destinationAlphaBlendFactor = BlendFactor::Zero;
};

struct RenderPipelineDescriptor {
  std::shared_ptr<Function> vertexFunction;
  std::shared_ptr<Function> fragmentFunction;
  // Null: the vertex function reads no buffers.
  std::shared_ptr<VertexDescriptor> vertexDescriptor;
  std::array<ColorAttachmentDescriptor, 4> colorAttachments{};
  PixelFormat depthAttachmentPixelFormat = PixelFormat::Invalid;
  PixelFormat stencilAttachmentPixelFormat = PixelFormat::Invalid;
};

class RenderPipelineState {
public:
  virtual ~RenderPipelineState() = default;
};

// --- Passes and encoding ---------------------------------------------------------------------

struct ClearColor {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 1.0;
};

struct RenderPassAttachment {
  std::shared_ptr<Texture> texture;
  uint32_t level = 0;
  LoadAction loadAction = LoadAction::DontCare;
  StoreAction storeAction = StoreAction::Store;
};

struct RenderPassDescriptor {
  std::array<RenderPassAttachment, 4> colorAttachments{};
  std::array<ClearColor, 4> clearColors{};
  RenderPassAttachment depthAttachment;
  double clearDepth = 1.0;
  RenderPassAttachment stencilAttachment;
  uint32_t clearStencil = 0;
};

struct Viewport {
  double originX = 0.0;
  double originY = 0.0;
  double width = 0.0;
  double height = 0.0;
  double znear = 0.0;
  double zfar = 1.0;
};

struct ScissorRect {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

class RenderCommandEncoder {
public:
  virtual ~RenderCommandEncoder() = default;
  virtual void setRenderPipelineState(const std::shared_ptr<RenderPipelineState>& state) = 0;
  virtual void setDepthStencilState(const std::shared_ptr<DepthStencilState>& state) = 0;
  virtual void setStencilReferenceValues(uint32_t front, uint32_t back) = 0;
  virtual void setViewport(const Viewport& viewport) = 0;
  virtual void setScissorRect(const ScissorRect& rect) = 0;
  virtual void setCullMode(CullMode mode) = 0;
  virtual void setFrontFacingWinding(Winding winding) = 0;
  virtual void setVertexBuffer(const std::shared_ptr<Buffer>& buffer, size_t offset, uint32_t index) = 0;
  // Small per-draw uniform data, copied now.
  virtual void setVertexBytes(const void* bytes, size_t length, uint32_t index) = 0;
  virtual void setFragmentBytes(const void* bytes, size_t length, uint32_t index) = 0;
  virtual void setVertexTexture(const std::shared_ptr<Texture>& texture, uint32_t index) = 0;
  virtual void setFragmentTexture(const std::shared_ptr<Texture>& texture, uint32_t index) = 0;
  virtual void setVertexSamplerState(const std::shared_ptr<SamplerState>& sampler, uint32_t index) = 0;
  virtual void setFragmentSamplerState(const std::shared_ptr<SamplerState>& sampler, uint32_t index) = 0;
  virtual void drawPrimitives(PrimitiveType type, size_t vertexStart, size_t vertexCount) = 0;
  virtual void drawIndexedPrimitives(PrimitiveType type, size_t indexCount, IndexType indexType,
                                     const std::shared_ptr<Buffer>& indexBuffer, size_t indexBufferOffset,
                                     size_t instanceCount) = 0;
  virtual void endEncoding() = 0;
};

class MetalDrawable;

class CommandBuffer {
public:
  virtual ~CommandBuffer() = default;
  // A new encoder drawing into the pass's attachments (clearing those that ask for it); null
  // when the attachments cannot be drawn into.
  virtual std::shared_ptr<RenderCommandEncoder> renderCommandEncoder(const RenderPassDescriptor& pass) = 0;
  // Generates the mipmaps of a texture.
  virtual void generateMipmaps(const std::shared_ptr<Texture>& texture) = 0;
  // The drawable is presented when the command buffer is committed.
  virtual void presentDrawable(const std::shared_ptr<MetalDrawable>& drawable) = 0;
  // Called once the buffer's work is complete.
  virtual void addCompletedHandler(std::function<void()> handler) = 0;
  virtual void commit() = 0;
  virtual void waitUntilCompleted() = 0;
};

class CommandQueue {
public:
  virtual ~CommandQueue() = default;
  virtual std::shared_ptr<CommandBuffer> commandBuffer() = 0;
};

// --- The device ------------------------------------------------------------------------------

// Where the device's own diagnostics go (context creation, refused uploads); standard error
// until set. The text has no line feed.
void setDiagnosticSink(std::function<void(const std::string&)> sink);

// While set, render passes still clear their attachments and frames are still presented, but no
// primitive is rasterised: for headless runs that read no pictures (tests of layouts and of the
// game's state), where the software rasteriser is most of a frame's cost. Off at start.
void setDrawsDiscarded(bool discarded);
bool areDrawsDiscarded();

class Device {
public:
  // The process's device, made on first use; null (with a log line) when no GL context can be
  // had. Destroying it (`destroySystemDefault`) ends the context; the next call makes a new one.
  static std::shared_ptr<Device> systemDefault();
  static void destroySystemDefault();

  virtual ~Device() = default;
  virtual std::string name() const = 0;
  // Feature sets of the device this mirrors: the macOS family 10005 only (no iOS family).
  virtual bool supportsFeatureSet(int featureSet) const = 0;
  // Whether textures of the format can be made.
  virtual bool supportsPixelFormat(PixelFormat format) const = 0;
  virtual uint32_t maxTextureSize() const = 0;

  virtual std::shared_ptr<CommandQueue> newCommandQueue() = 0;
  virtual std::shared_ptr<Buffer> newBuffer(size_t length) = 0;
  // Null when the format cannot be made or the size is outside the device's limits.
  virtual std::shared_ptr<Texture> newTexture(const TextureDescriptor& descriptor) = 0;
  virtual std::shared_ptr<SamplerState> newSamplerState(const SamplerDescriptor& descriptor) = 0;
  virtual std::shared_ptr<DepthStencilState> newDepthStencilState(const DepthStencilDescriptor& descriptor) = 0;
  // Compiles one stage's source. On failure null, with the compiler's text in `error`.
  virtual std::shared_ptr<Library> newLibrary(std::string_view source, FunctionStage stage, std::string& error) = 0;
  // Links a pipeline. On failure null, with the reason in `error`.
  virtual std::shared_ptr<RenderPipelineState> newRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                                      std::string& error) = 0;
};

// --- The window ------------------------------------------------------------------------------

// A desktop window's side of presenting. While one is set (its GL context being the one the
// device draws through), presented frames are drawn into the window's default framebuffer and
// the window swaps; they are copied into a layer's surface only when the window captures frames
// (for a picture of the last one), read back from what the window shows.
class WindowOutput {
public:
  virtual ~WindowOutput() = default;
  virtual int framebufferWidth() const = 0;
  virtual int framebufferHeight() const = 0;
  virtual bool capturesFrames() const = 0;
  virtual void swapBuffers() = 0;
};

// Not owned; null returns to presenting into the layers' surfaces.
void setWindowOutput(WindowOutput* output);
WindowOutput* getWindowOutput();

// --- The layer -------------------------------------------------------------------------------

// One frame's target of a layer: a texture of the layer's size and format.
class MetalDrawable {
public:
  virtual ~MetalDrawable() = default;
  virtual std::shared_ptr<Texture> texture() const = 0;
};

// The layer a view draws through. Presenting a drawable copies its pixels into the view's
// `ax::Drawable` (8-bit RGBA, rows top first) when one is attached and of the same size.
class MetalLayer {
public:
  MetalLayer() = default;
  MetalLayer(const MetalLayer&) = delete;
  MetalLayer& operator=(const MetalLayer&) = delete;

  void setDevice(std::shared_ptr<Device> device) { _device = std::move(device); }
  const std::shared_ptr<Device>& device() const { return _device; }
  void setDrawableSize(uint32_t width, uint32_t height);
  uint32_t drawableWidth() const { return _width; }
  uint32_t drawableHeight() const { return _height; }
  PixelFormat pixelFormat() const { return PixelFormat::BGRA8Unorm; }
  void setFramebufferOnly(bool only) { _framebufferOnly = only; }
  bool framebufferOnly() const { return _framebufferOnly; }
  // The surface presented frames are copied into; null detaches. Not owned.
  void setTarget(Drawable* target) { _target = target; }
  Drawable* target() const { return _target; }

  // The next drawable: null without a device or with a zero size.
  std::shared_ptr<MetalDrawable> nextDrawable();
  // Copies a presented drawable into the target.
  void present(const MetalDrawable& drawable);

private:
  std::shared_ptr<Device> _device;
  std::shared_ptr<Texture> _texture;
  uint32_t _width = 0;
  uint32_t _height = 0;
  bool _framebufferOnly = true;
  Drawable* _target = nullptr;
};

}  // namespace ax::mtl
