// The device driver over this platform's GPU interface (platform/linux/metal). The layer the
// view draws through is handed over by the view; frames present into it.
#pragma once

#include <memory>

#include "renderer/backend/DriverBase.h"

namespace ax::mtl {
class CommandQueue;
class Device;
class MetalDrawable;
class MetalLayer;
class Texture;
enum class PixelFormat : uint32_t;
}  // namespace ax::mtl

namespace ax::backend {

class DriverMTL final : public DriverBase {
public:
  // The layer frames present into; null detaches. Not owned.
  static void setCAMetalLayer(mtl::MetalLayer* layer);
  static mtl::MetalLayer* getCAMetalLayer();
  // The layer's drawable of this frame, fetched at most once until `resetCurrentDrawable`.
  static std::shared_ptr<mtl::MetalDrawable> getCurrentDrawable();
  static void resetCurrentDrawable();
  // The depth-stencil texture of the default target, made with the layer's drawable size.
  static std::shared_ptr<mtl::Texture> getDefaultDepthStencilTexture();
  static void resizeDefaultAttachmentTexture(uint32_t width, uint32_t height);
  // The device format of a backend pixel format; Invalid when there is none.
  static mtl::PixelFormat toMTLPixelFormat(PixelFormat format);

  DriverMTL();
  ~DriverMTL() override;

  CommandBuffer* newCommandBuffer() override;
  Buffer* newBuffer(size_t size, BufferType type, BufferUsage usage) override;
  TextureBackend* newTexture(const TextureDescriptor& descriptor) override;
  RenderTarget* newDefaultRenderTarget(TargetBufferFlags flags) override;
  RenderTarget* newRenderTarget(TargetBufferFlags flags, TextureBackend* color, TextureBackend* depth,
                                TextureBackend* stencil) override;
  DepthStencilState* newDepthStencilState() override;
  RenderPipeline* newRenderPipeline() override;
  void setFrameBufferOnly(bool frameBufferOnly) override;
  Program* newProgram(std::string_view vertexShader, std::string_view fragmentShader) override;
  std::string getVendor() const override { return {}; }
  std::string getRenderer() const override;
  std::string getVersion() const override;
  std::string getShaderVersion() const override { return {}; }
  bool checkForFeatureSupported(uint32_t feature) const override;
  ShaderModule* newShaderModule(ShaderStage stage, std::string_view source) override;

  // Null when no device could be had: then nothing is made or drawn.
  const std::shared_ptr<mtl::Device>& getMTLDevice() const { return _device; }
  const std::shared_ptr<mtl::CommandQueue>& getMTLCommandQueue() const { return _queue; }
  int getFeatureSet() const { return _featureSet; }

private:
  std::shared_ptr<mtl::Device> _device;
  std::shared_ptr<mtl::CommandQueue> _queue;
  std::string _deviceName;
  int _featureSet = -1;
};

}  // namespace ax::backend
