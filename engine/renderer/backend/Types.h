// Value types of the render backend whose numbering is part of its interfaces: stencil and
// culling state, primitives, buffers, samplers, textures, shader stages, vertex formats and the
// descriptors of render passes and depth-stencil states.
#pragma once

#include <cstdint>
#include <string>

#include "renderer/backend/BlendFactor.h"
#include "renderer/backend/Enums.h"

namespace ax::backend {

constexpr uint8_t toBits(TargetBufferFlags flags) { return static_cast<uint8_t>(flags); }

// Bits of the depth-stencil flags.
enum DepthStencilFlags : uint32_t {
  DEPTH_TEST = 1,
  DEPTH_WRITE = 2,
  STENCIL_TEST = 4,
  ALL_DEPTH_STENCIL = 7,
};

enum class StencilOperation : uint32_t {
  KEEP = 0,
  ZERO = 1,
  REPLACE = 2,
  INVERT = 3,
  INCREMENT_WRAP = 4,
  DECREMENT_WRAP = 5,
};

enum class CullMode : uint32_t { NONE = 0, BACK = 1, FRONT = 2 };
enum class Winding : uint32_t { CLOCK_WISE = 0, COUNTER_CLOCK_WISE = 1 };
enum class PrimitiveType : uint32_t { POINT = 0, LINE = 1, LINE_LOOP = 2, LINE_STRIP = 3, TRIANGLE = 4, TRIANGLE_STRIP = 5 };
enum class IndexFormat : uint32_t { U_SHORT = 1, U_INT = 2 };
enum class BufferType : uint32_t { VERTEX = 0, INDEX = 1 };
enum class BufferUsage : uint32_t { STATIC = 0, DYNAMIC = 1 };
enum class BlendOperation : uint32_t { ADD = 0, SUBTRACT = 1, RESERVE_SUBTRACT = 2 };
enum class ShaderStage : uint32_t { VERTEX = 0, FRAGMENT = 1 };
enum class TextureType : uint32_t { TEXTURE_2D = 0, TEXTURE_CUBE = 1 };
enum class TextureUsage : uint32_t { READ = 0, WRITE = 1, RENDER_TARGET = 2 };
enum class SamplerFilter : uint32_t {
  NEAREST = 0,
  NEAREST_MIPMAP_NEAREST = 1,
  NEAREST_MIPMAP_LINEAR = 2,
  LINEAR = 3,
  LINEAR_MIPMAP_NEAREST = 4,
  LINEAR_MIPMAP_LINEAR = 5,
  DONT_CARE = 6,
};
enum class SamplerAddressMode : uint32_t { REPEAT = 0, MIRROR_REPEAT = 1, CLAMP_TO_EDGE = 2, DONT_CARE = 3 };

// Attribute formats of a vertex layout.
enum class VertexFormat : uint32_t {
  FLOAT4 = 0, FLOAT3 = 1, FLOAT2 = 2, FLOAT = 3, INT4 = 4, INT3 = 5, INT2 = 6, INT = 7, USHORT4 = 8, USHORT2 = 9, UBYTE4 = 10,
};

// Colour write mask bits.
enum ColorWriteMask : uint32_t { RED = 1, GREEN = 2, BLUE = 4, ALPHA = 8, ALL_COLORS = 15 };

struct RenderPassDescriptor {
  float clearDepthValue = 0.0f;
  float clearStencilValue = 0.0f;
  float clearColorValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  TargetBufferFlags flags = TargetBufferFlags::NONE;  // buffers cleared at the start
  TargetBufferFlags discardStart = TargetBufferFlags::NONE;
  TargetBufferFlags discardEnd = TargetBufferFlags::NONE;

  bool operator==(const RenderPassDescriptor& other) const {
    return clearDepthValue == other.clearDepthValue && clearStencilValue == other.clearStencilValue &&
           clearColorValue[0] == other.clearColorValue[0] && clearColorValue[1] == other.clearColorValue[1] &&
           clearColorValue[2] == other.clearColorValue[2] && clearColorValue[3] == other.clearColorValue[3] &&
           flags == other.flags && discardStart == other.discardStart && discardEnd == other.discardEnd;
  }
};

struct StencilDescriptor {
  StencilOperation stencilFailureOperation = StencilOperation::KEEP;
  StencilOperation depthFailureOperation = StencilOperation::KEEP;
  StencilOperation depthStencilPassOperation = StencilOperation::KEEP;
  CompareFunction stencilCompareFunction = CompareFunction::ALWAYS;
  uint32_t readMask = 0;
  uint32_t writeMask = 0;
};

// 56 bytes, hashed as they are: keep the layout free of padding.
struct DepthStencilDescriptor {
  CompareFunction depthCompareFunction = CompareFunction::LESS;
  StencilDescriptor backFaceStencil;
  StencilDescriptor frontFaceStencil;
  uint32_t flags = ALL_DEPTH_STENCIL;
};
static_assert(sizeof(DepthStencilDescriptor) == 56);

struct SamplerDescriptor {
  SamplerFilter magFilter = SamplerFilter::LINEAR;
  SamplerFilter minFilter = SamplerFilter::LINEAR;
  SamplerAddressMode sAddressMode = SamplerAddressMode::CLAMP_TO_EDGE;
  SamplerAddressMode tAddressMode = SamplerAddressMode::CLAMP_TO_EDGE;
};

struct TextureDescriptor {
  TextureType textureType = TextureType::TEXTURE_2D;
  PixelFormat textureFormat = PixelFormat::RGBA8;
  TextureUsage textureUsage = TextureUsage::READ;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
  SamplerDescriptor samplerDescriptor;
};
static_assert(sizeof(TextureDescriptor) == 40);

// Where a uniform's bytes go in each stage's part of a program state's uniform buffer: at
// location + offset; a location of -1 means the stage lacks the uniform. Four signed 32-bit
// integers in this order: vertex location, vertex offset, fragment location, fragment offset.
struct UniformLocation {
  struct Stage {
    int32_t location = -1;
    int32_t offset = -1;
  };
  Stage stages[2];  // by ShaderStage: vertex, fragment

  bool operator==(const UniformLocation& other) const {
    return stages[0].location == other.stages[0].location && stages[0].offset == other.stages[0].offset &&
           stages[1].location == other.stages[1].location && stages[1].offset == other.stages[1].offset;
  }
  explicit operator bool() const { return stages[0].location >= 0 || stages[1].location >= 0; }
};
static_assert(sizeof(UniformLocation) == 16);

struct UniformLocationHash {
  size_t operator()(const UniformLocation& value) const {
    size_t hash = 0;
    for (int part : {value.stages[0].location, value.stages[0].offset, value.stages[1].location,
                     value.stages[1].offset}) {
      hash = hash * 31 + static_cast<size_t>(static_cast<uint32_t>(part));
    }
    return hash;
  }
};

// One uniform of a stage as the shader's reflection lists it.
struct UniformInfo {
  int count = 0;
  int location = -1;
  int type = 0;
  unsigned int size = 0;
  int bufferOffset = 0;
};

struct AttributeBindInfo {
  std::string attributeName;
  int location = 0;
  int size = 0;
  int type = 0;
};

// Built-in uniforms and attributes programs answer locations for.
enum class Uniform : uint32_t { MVP_MATRIX = 0, TEXTURE = 1, TEXTURE1 = 2, TEXT_COLOR = 5, EFFECT_TYPE = 6, EFFECT_COLOR = 7, UNIFORM_MAX = 8 };
enum class Attribute : uint32_t { POSITION = 0, COLOR = 1, TEXCOORD = 2, NORMAL = 6, ATTRIBUTE_MAX = 7 };

// Device features the driver is asked about.
enum class FeatureType : uint32_t {
  ETC1 = 0, ETC2 = 1, S3TC = 2, AMD_COMPRESSED_ATC = 3, PVRTC = 4, IMG_FORMAT_BGRA8888 = 5, DISCARD_FRAMEBUFFER = 6,
  PACKED_DEPTH_STENCIL = 7, VAO = 8, MAPBUFFER = 9, DEPTH24 = 10, ASTC = 11,
};

}  // namespace ax::backend
