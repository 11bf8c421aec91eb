// The GPU resources of the device driver: buffers (dynamic ones rotate over three copies so
// the CPU never writes a copy a frame in flight may read), textures with their samplers,
// render targets, pipeline states and depth-stencil states (both cached by a hash of what
// selects them, never evicted).
#pragma once

#include <array>
#include <memory>
#include <unordered_map>

#include "platform/linux/metal/Metal.h"
#include "renderer/backend/Buffer.h"
#include "renderer/backend/DepthStencilState.h"
#include "renderer/backend/RenderPipeline.h"
#include "renderer/backend/RenderTarget.h"
#include "renderer/backend/Texture.h"


namespace ax::backend {

class BufferMTL final : public Buffer {
public:
  BufferMTL(const std::shared_ptr<mtl::Device>& device, size_t size, BufferType type, BufferUsage usage);
  ~BufferMTL() override;

  void updateData(const void* data, size_t size) override;
  void updateSubData(const void* data, size_t offset, size_t size) override;

  const std::shared_ptr<mtl::Buffer>& getMTLBuffer() const { return _current; }
  // Which of the three copies a dynamic buffer writes (0 for static buffers).
  int getCurrentFrameIndex() const { return _currentIndex; }
  // Every dynamic buffer moves to its next copy at its first upload of a new frame.
  static void beginFrame();

private:
  void advanceCopy();

  std::shared_ptr<mtl::Buffer> _current;
  std::array<std::shared_ptr<mtl::Buffer>, 3> _copies;
  int _currentIndex = 0;
  bool _updatedThisFrame = false;
};

class TextureMTL final : public Texture2DBackend {
public:
  TextureMTL(const std::shared_ptr<mtl::Device>& device, const TextureDescriptor& descriptor);
  ~TextureMTL() override;

  void updateSamplerDescriptor(const SamplerDescriptor& sampler) override;
  void generateMipmaps() override;
  void updateTextureDescriptor(const TextureDescriptor& descriptor, int index = 0) override;
  int getCount() const override { return _highestIndex + 1; }

  void updateData(const uint8_t* data, uint32_t width, uint32_t height, uint32_t level, int index = 0) override;
  void updateCompressedData(const uint8_t* data, uint32_t width, uint32_t height, size_t dataLength, uint32_t level,
                            int index = 0) override;
  void updateSubData(uint32_t xoffset, uint32_t yoffset, uint32_t width, uint32_t height, uint32_t level,
                     const uint8_t* data, int index = 0) override;
  void updateCompressedSubData(uint32_t xoffset, uint32_t yoffset, uint32_t width, uint32_t height, size_t dataLength,
                               uint32_t level, const uint8_t* data, int index = 0) override;

  const std::shared_ptr<mtl::Texture>& getHandler(int index = 0) const;
  const std::shared_ptr<mtl::SamplerState>& getMTLSamplerState() const { return _sampler; }
  size_t getBytesPerRow() const { return _bytesPerRow; }

private:
  void ensureTexture(int index);

  std::shared_ptr<mtl::Device> _device;
  TextureDescriptor _descriptor;
  std::array<std::shared_ptr<mtl::Texture>, 2> _textures;
  int _highestIndex = -1;
  std::shared_ptr<mtl::SamplerState> _sampler;
  mtl::SamplerDescriptor _samplerValues;
  size_t _bytesPerRow = 0;
};

class TextureCubeMTL final : public TextureCubemapBackend {
public:
  TextureCubeMTL(const std::shared_ptr<mtl::Device>& device, const TextureDescriptor& descriptor);
  ~TextureCubeMTL() override;

  void updateSamplerDescriptor(const SamplerDescriptor& sampler) override;
  void generateMipmaps() override {}
  void updateTextureDescriptor(const TextureDescriptor& descriptor, int index = 0) override;
  int getCount() const override { return _texture != nullptr ? 1 : 0; }
  void updateFaceData(uint32_t side, const void* data, int index = 0) override;

  const std::shared_ptr<mtl::Texture>& getHandler(int index = 0) const { return _texture; }
  const std::shared_ptr<mtl::SamplerState>& getMTLSamplerState() const { return _sampler; }

private:
  std::shared_ptr<mtl::Device> _device;
  std::shared_ptr<mtl::Texture> _texture;
  std::shared_ptr<mtl::SamplerState> _sampler;
  size_t _bytesPerRow = 0;
};

// The device texture and sampler of a backend texture of either kind (null when none).
const std::shared_ptr<mtl::Texture>* textureHandler(const TextureBackend* texture, int index);
const std::shared_ptr<mtl::SamplerState>* textureSampler(const TextureBackend* texture);

class RenderTargetMTL final : public RenderTarget {
public:
  explicit RenderTargetMTL(bool defaultRenderTarget) : RenderTarget(defaultRenderTarget) {}

  PixelFormat getColorAttachmentPixelFormat(int index) const;
  PixelFormat getDepthAttachmentPixelFormat() const;
  PixelFormat getStencilAttachmentPixelFormat() const;
  // Fills the device pass's attachments from this target and the descriptor.
  void applyRenderPassAttachments(const RenderPassDescriptor& descriptor, mtl::RenderPassDescriptor& pass) const;
  // Colour attachment 0's device texture (the drawable's for the default target).
  std::shared_ptr<mtl::Texture> getColorTexture() const;
};

class RenderPipelineMTL final : public RenderPipeline {
public:
  explicit RenderPipelineMTL(const std::shared_ptr<mtl::Device>& device);
  ~RenderPipelineMTL() override;

  void update(const RenderTarget* renderTarget, const PipelineDescriptor& descriptor) override;
  const std::shared_ptr<mtl::RenderPipelineState>& getMTLRenderPipelineState() const { return _state; }
  size_t getCachedStateCount() const { return _cache.size(); }

private:
  std::shared_ptr<mtl::Device> _device;
  std::shared_ptr<mtl::RenderPipelineState> _state;
  std::unordered_map<uint32_t, std::shared_ptr<mtl::RenderPipelineState>> _cache;
};

class DepthStencilStateMTL final : public DepthStencilState {
public:
  explicit DepthStencilStateMTL(const std::shared_ptr<mtl::Device>& device);
  ~DepthStencilStateMTL() override;

  void update(const DepthStencilDescriptor& descriptor) override;
  // Null when neither the depth test nor the stencil test is on.
  const std::shared_ptr<mtl::DepthStencilState>& getMTLDepthStencilState() const { return _state; }

private:
  std::shared_ptr<mtl::Device> _device;
  std::shared_ptr<mtl::DepthStencilState> _state;
  std::unordered_map<uint32_t, std::shared_ptr<mtl::DepthStencilState>> _cache;
};

}  // namespace ax::backend
