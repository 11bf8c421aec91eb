// ax::backend::DriverBase: the device: makes every GPU object and answers what the device can
// do. Process-wide, made on first use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "renderer/backend/Types.h"

namespace ax::backend {

class Buffer;
class CommandBuffer;
class DepthStencilState;
class Program;
class RenderPipeline;
class RenderTarget;
class ShaderModule;
class TextureBackend;

class DriverBase {
public:
  // The driver, made on first use; never null (without a device it makes nothing and draws
  // nothing).
  static DriverBase* getInstance();
  // Deletes the driver; nothing when there is none.
  static void destroyInstance();

  virtual ~DriverBase() = default;

  // Every new object carries the caller's reference (release it), or is null.
  virtual CommandBuffer* newCommandBuffer() = 0;
  virtual Buffer* newBuffer(size_t size, BufferType type, BufferUsage usage) = 0;
  virtual TextureBackend* newTexture(const TextureDescriptor& descriptor) = 0;
  virtual RenderTarget* newDefaultRenderTarget(TargetBufferFlags flags) = 0;
  virtual RenderTarget* newRenderTarget(TargetBufferFlags flags, TextureBackend* color, TextureBackend* depth,
                                        TextureBackend* stencil) = 0;
  virtual DepthStencilState* newDepthStencilState() = 0;
  virtual RenderPipeline* newRenderPipeline() = 0;
  virtual void setFrameBufferOnly(bool frameBufferOnly) = 0;
  virtual Program* newProgram(std::string_view vertexShader, std::string_view fragmentShader) = 0;
  virtual void resetState() {}
  virtual std::string getVendor() const = 0;
  virtual std::string getRenderer() const = 0;
  virtual std::string getVersion() const = 0;
  virtual std::string getShaderVersion() const = 0;
  virtual int getMaxVertexAttributesUnused() const { return 0; }
  virtual std::string getUnusedText() const { return {}; }
  virtual bool checkForFeatureSupported(uint32_t feature) const = 0;
  virtual ShaderModule* newShaderModule(ShaderStage stage, std::string_view source) = 0;

  int getMaxAttributes() const { return maxAttributes; }
  int getMaxTextureSize() const { return maxTextureSize; }
  int getMaxTextureUnits() const { return maxTextureUnits; }
  int getMaxSamplesAllowed() const { return maxSamplesAllowed; }

  // Device limits read by the engine configuration.
  int maxAttributes = 0;
  int maxTextureSize = 0;
  int maxTextureUnits = 0;
  int maxSamplesAllowed = 0;
};

}  // namespace ax::backend
