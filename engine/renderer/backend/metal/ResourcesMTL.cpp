/*
 * Turns the backend's buffers, textures, render targets and pipeline descriptions into device
 * objects, translating backend enums on the way. Texture uploads create the device texture on
 * demand, and render targets then hand those textures, or the layer's drawable, to a render pass.
 * RenderPipelineMTL::update reads the target's formats, the program's shader modules and the
 * vertex layout to pick or build a pipeline state. Dynamic buffers share one registry, which
 * BufferMTL::beginFrame has to walk once per frame before that frame's uploads, or they stay on
 * the same copy. Without a device the objects still exist, but their device handles stay null.
 */
#include "renderer/backend/metal/ResourcesMTL.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "platform/linux/metal/Metal.h"
#include "renderer/PipelineDescriptor.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/VertexLayout.h"
#include "renderer/backend/metal/DriverMTL.h"
#include "renderer/backend/metal/ShaderModuleMTL.h"

namespace ax::backend {

namespace {

// Never destroyed: buffers may outlive static destruction at exit.
std::vector<BufferMTL*>& dynamicBuffers() {
  // Holds plain pointers that own nothing. The BufferMTL constructor adds dynamic buffers and the
  // destructor takes them out, so beginFrame can dereference each entry.
  static auto* buffers = new std::vector<BufferMTL*>();
  return *buffers;
}

// Marks an attachment slot that the target's flags leave out. It is not a backend pixel format, so
// it has to be tested for before a stored value is cast back to PixelFormat.
constexpr uint32_t kNoFormat = 0xFFFF;

mtl::CompareFunction toMTL(CompareFunction function) {
  switch (function) {
    case CompareFunction::NEVER: return mtl::CompareFunction::Never;
    case CompareFunction::LESS: return mtl::CompareFunction::Less;
    case CompareFunction::LESS_EQUAL: return mtl::CompareFunction::LessEqual;
    case CompareFunction::GREATER: return mtl::CompareFunction::Greater;
    case CompareFunction::GREATER_EQUAL: return mtl::CompareFunction::GreaterEqual;
    case CompareFunction::EQUAL: return mtl::CompareFunction::Equal;
    case CompareFunction::NOT_EQUAL: return mtl::CompareFunction::NotEqual;
    case CompareFunction::ALWAYS: return mtl::CompareFunction::Always;
  }
  // Reached only by a value outside the enumerators above; such a comparison rejects everything.
  return mtl::CompareFunction::Never;
}

mtl::StencilOperation toMTL(StencilOperation operation) {
  switch (operation) {
    case StencilOperation::ZERO: return mtl::StencilOperation::Zero;
    case StencilOperation::REPLACE: return mtl::StencilOperation::Replace;
    case StencilOperation::INVERT: return mtl::StencilOperation::Invert;
    case StencilOperation::INCREMENT_WRAP: return mtl::StencilOperation::IncrementWrap;
    case StencilOperation::DECREMENT_WRAP: return mtl::StencilOperation::DecrementWrap;
    // Keep also covers operations not listed here, leaving the stored stencil value as it is.
    default: return mtl::StencilOperation::Keep;
  }
}

mtl::StencilDescriptor toMTL(const StencilDescriptor& stencil) {
  mtl::StencilDescriptor result;
  result.stencilFailureOperation = toMTL(stencil.stencilFailureOperation);
  result.depthFailureOperation = toMTL(stencil.depthFailureOperation);
  result.depthStencilPassOperation = toMTL(stencil.depthStencilPassOperation);
  result.stencilCompareFunction = toMTL(stencil.stencilCompareFunction);
  result.readMask = stencil.readMask;
  result.writeMask = stencil.writeMask;
  return result;
}

mtl::BlendFactor toMTL(BlendFactor factor) {
  const auto value = static_cast<uint32_t>(factor);
  // Values 0 to 9 are cast straight across, so both enums must number their first ten factors
  // alike. Reordering either one would still compile but select other factors. Later values need a
  // named case below, and one without a case becomes Zero.
  if (value <= 9) {
    return static_cast<mtl::BlendFactor>(value);
  }
  if (factor == BlendFactor::SRC_ALPHA_SATURATE) {
    return mtl::BlendFactor::SourceAlphaSaturated;
  }
  if (factor == BlendFactor::BLEND_COLOR) {
    return mtl::BlendFactor::BlendColor;
  }
  return mtl::BlendFactor::Zero;
}

mtl::BlendOperation toMTL(BlendOperation operation) {
  switch (operation) {
    case BlendOperation::SUBTRACT: return mtl::BlendOperation::Subtract;
    case BlendOperation::RESERVE_SUBTRACT: return mtl::BlendOperation::ReverseSubtract;
    // Anything other than the two subtractions blends by adding.
    default: return mtl::BlendOperation::Add;
  }
}

// Each channel bit on its own: a mask of several channels writes each of them (the device's
// bits run in the opposite order).
uint32_t toMTLWriteMask(uint32_t mask) {
  uint32_t result = mtl::ColorWriteMaskNone;
  result |= (mask & ColorWriteMask::RED) != 0 ? mtl::ColorWriteMaskRed : 0u;
  result |= (mask & ColorWriteMask::GREEN) != 0 ? mtl::ColorWriteMaskGreen : 0u;
  result |= (mask & ColorWriteMask::BLUE) != 0 ? mtl::ColorWriteMaskBlue : 0u;
  result |= (mask & ColorWriteMask::ALPHA) != 0 ? mtl::ColorWriteMaskAlpha : 0u;
  return result;
}

mtl::VertexFormat toMTL(VertexFormat format, bool normalized) {
  switch (format) {
    case VertexFormat::FLOAT3: return mtl::VertexFormat::Float3;
    case VertexFormat::FLOAT2: return mtl::VertexFormat::Float2;
    case VertexFormat::FLOAT: return mtl::VertexFormat::Float;
    case VertexFormat::INT4: return mtl::VertexFormat::Int4;
    case VertexFormat::INT3: return mtl::VertexFormat::Int3;
    case VertexFormat::INT2: return mtl::VertexFormat::Int2;
    case VertexFormat::INT: return mtl::VertexFormat::Int;
    case VertexFormat::USHORT4: return mtl::VertexFormat::UShort4;
    case VertexFormat::USHORT2: return mtl::VertexFormat::UShort2;
    // The normalized flag matters for this format alone; the other cases ignore it. FLOAT4 has no
    // case of its own and takes the default.
    case VertexFormat::UBYTE4: return normalized ? mtl::VertexFormat::UChar4Normalized : mtl::VertexFormat::UChar4;
    default: return mtl::VertexFormat::Float4;
  }
}

mtl::SamplerAddressMode toMTL(SamplerAddressMode mode, mtl::SamplerAddressMode current) {
  switch (mode) {
    case SamplerAddressMode::REPEAT: return mtl::SamplerAddressMode::Repeat;
    case SamplerAddressMode::MIRROR_REPEAT: return mtl::SamplerAddressMode::MirrorRepeat;
    case SamplerAddressMode::CLAMP_TO_EDGE: return mtl::SamplerAddressMode::ClampToEdge;
    // An unlisted mode keeps the value passed in, so a sampler update can leave an address mode as
    // it was.
    default: return current;
  }
}

mtl::SamplerMinMagFilter toMTL(SamplerFilter filter, mtl::SamplerMinMagFilter current) {
  const auto value = static_cast<uint32_t>(filter);
  // Filter values 0 to 2 collapse to nearest and 3 to 5 to linear; a value above 5 keeps the
  // current filter.
  if (value <= 2) {
    return mtl::SamplerMinMagFilter::Nearest;
  }
  if (value <= 5) {
    return mtl::SamplerMinMagFilter::Linear;
  }
  return current;
}

// Applies the backend sampler over the remembered device values and makes a new state.
std::shared_ptr<mtl::SamplerState> makeSampler(const std::shared_ptr<mtl::Device>& device,
                                               const SamplerDescriptor& sampler, mtl::SamplerDescriptor& values) {
  // The values are read and written: each field changes only if the backend sampler names
  // something the converters know. They are updated even when there is no device and the returned
  // state is null.
  values.sAddressMode = toMTL(sampler.sAddressMode, values.sAddressMode);
  values.tAddressMode = toMTL(sampler.tAddressMode, values.tAddressMode);
  values.minFilter = toMTL(sampler.minFilter, values.minFilter);
  values.magFilter = toMTL(sampler.magFilter, values.magFilter);
  return device != nullptr ? device->newSamplerState(values) : nullptr;
}

// One set per thread, shared by the cube textures updated on it, whereas each TextureMTL keeps its
// own _samplerValues. A field the converters don't recognise therefore takes what the last cube
// update on this thread left.
thread_local mtl::SamplerDescriptor cubeSamplerValues;

}  // namespace

// --- Buffers ---------------------------------------------------------------------------------

BufferMTL::BufferMTL(const std::shared_ptr<mtl::Device>& device, size_t size, BufferType type, BufferUsage usage)
    : Buffer(size, type, usage) {
  // The buffer keeps its size, but _current stays null and updateSubData then copies nothing. It
  // is not registered either.
  if (device == nullptr) {
    return;
  }
  // Each copy has the full size, so a dynamic buffer takes three times its size in device memory.
  // Drawing starts from copy 0, but advanceCopy steps before the first write, so the first upload
  // lands in copy 1.
  if (usage == BufferUsage::DYNAMIC) {
    for (auto& copy : _copies) {
      copy = device->newBuffer(size);
    }
    _current = _copies[0];
    dynamicBuffers().push_back(this);
  } else {
    _current = device->newBuffer(size);
  }
}

BufferMTL::~BufferMTL() {
  auto& buffers = dynamicBuffers();
  // Needed so that beginFrame never touches a destroyed buffer. For a static buffer, which was
  // never added, nothing matches and the erase removes nothing.
  buffers.erase(std::remove(buffers.begin(), buffers.end(), this), buffers.end());
}

// Only clears the flags. The move to another copy waits for the buffer's next upload, so a buffer
// that isn't updated in a frame keeps its copy and its contents.
void BufferMTL::beginFrame() {
  for (BufferMTL* buffer : dynamicBuffers()) {
    buffer->_updatedThisFrame = false;
  }
}

// Steps at most once between two beginFrame calls, so several uploads in one frame go to the same
// copy. With one upload per frame the index runs 1, 2, 0, 1 and so on, and a copy is written again
// three updating frames later. Static buffers never step.
void BufferMTL::advanceCopy() {
  if (_usage == BufferUsage::DYNAMIC && !_updatedThisFrame) {
    _currentIndex = (_currentIndex + 1) % 3;
    _current = _copies[_currentIndex];
    _updatedThisFrame = true;
  }
}

void BufferMTL::updateData(const void* data, size_t size) { updateSubData(data, 0, size); }

void BufferMTL::updateSubData(const void* data, size_t offset, size_t size) {
  // The offset is checked first so that _size - offset cannot wrap below zero, and comparing
  // against the remainder avoids an overflowing offset + size. With a 100-byte buffer, offset 90
  // and size 20, the remainder is 10 and the write is refused whole, not shortened.
  if (data == nullptr || offset > _size || size > _size - offset) {
    log(LogLevel::Warn, "{}BufferMTL: a write of {} bytes at {} does not fit the buffer of {} bytes\n", size, offset,
        _size);
    return;
  }
  // Has to come before the copy, because it changes which device buffer _current points to.
  advanceCopy();
  if (_current != nullptr && size > 0) {
    std::memcpy(_current->contents() + offset, data, size);
    // Reports the bytes just written by the CPU, with the same range as the copy above.
    _current->didModifyRange(offset, size);
  }
}

// --- Textures --------------------------------------------------------------------------------

TextureMTL::TextureMTL(const std::shared_ptr<mtl::Device>& device, const TextureDescriptor& descriptor)
    : _device(device) {
  // Set before the call below, which builds the sampler on top of these values.
  _samplerValues = {};
  updateTextureDescriptor(descriptor, 0);
}

TextureMTL::~TextureMTL() = default;

const std::shared_ptr<mtl::Texture>& TextureMTL::getHandler(int index) const {
  // The function returns a reference, so an index outside 0 and 1 needs a null pointer that
  // outlives the call.
  static const std::shared_ptr<mtl::Texture> none;
  return index >= 0 && index < 2 ? _textures[static_cast<size_t>(index)] : none;
}

// Creates the slot's texture if it is still missing and otherwise does nothing, so callers can run
// it before each use. Slot 1 usually comes into being this way, at the first upload that names it.
void TextureMTL::ensureTexture(int index) {
  if (index < 0 || index > 1 || _textures[static_cast<size_t>(index)] != nullptr || _device == nullptr) {
    return;
  }
  const mtl::PixelFormat format = DriverMTL::toMTLPixelFormat(_descriptor.textureFormat);
  // The slot stays null for an unsupported format or an empty size, and uploads to it return
  // without effect.
  if (format == mtl::PixelFormat::Invalid || _descriptor.width == 0 || _descriptor.height == 0) {
    return;
  }
  mtl::TextureDescriptor descriptor;
  descriptor.pixelFormat = format;
  descriptor.width = _descriptor.width;
  descriptor.height = _descriptor.height;
  // Sampled textures get room for a mip chain up front, since levels may be uploaded or generated
  // later. Render targets switch this off below.
  descriptor.mipmapped = true;
  if (_descriptor.textureUsage == TextureUsage::RENDER_TARGET) {
    descriptor.usage = mtl::TextureUsageShaderRead | mtl::TextureUsageRenderTarget;
    descriptor.mipmapped = false;
    if (_descriptor.textureFormat == PixelFormat::D32FS8) {
      // Private storage is reachable by the GPU only, which suits a depth-stencil target that is
      // never filled by the CPU.
      descriptor.storageMode = mtl::StorageMode::Private;
    }
  }
  _textures[static_cast<size_t>(index)] = _device->newTexture(descriptor);
  if (_textures[static_cast<size_t>(index)] != nullptr) {
    // getCount is this plus one. Taking the maximum keeps the count from dropping when slot 0 is
    // created after slot 1.
    _highestIndex = std::max(_highestIndex, index);
  }
}

void TextureMTL::updateTextureDescriptor(const TextureDescriptor& descriptor, int index) {
  // A new format or size needs new device textures: uploads must match what was made.
  const bool changed = descriptor.textureFormat != _descriptor.textureFormat || descriptor.width != _descriptor.width ||
                       descriptor.height != _descriptor.height || descriptor.textureUsage != _descriptor.textureUsage;
  TextureBackend::updateTextureDescriptor(descriptor, index);
  // The comparison above has to be done by now, since the old descriptor is lost here;
  // ensureTexture below reads the new one.
  _descriptor = descriptor;
  if (changed) {
    // Both slots are dropped, but only the given index is made again below. The other one returns
    // at its next upload, and until then getCount may be lower.
    _textures = {};
    _highestIndex = -1;
  }
  ensureTexture(index);
  updateSamplerDescriptor(descriptor.samplerDescriptor);
  // The length of one full-width row, from the size of an image one pixel high.
  _bytesPerRow = mtl::imageBytes(DriverMTL::toMTLPixelFormat(descriptor.textureFormat), descriptor.width, 1);
}

void TextureMTL::updateSamplerDescriptor(const SamplerDescriptor& sampler) {
  _sampler = makeSampler(_device, sampler, _samplerValues);
}

void TextureMTL::updateSubData(uint32_t xoffset, uint32_t yoffset, uint32_t width, uint32_t height, uint32_t level,
                               const uint8_t* data, int index) {
  if (index < 0 || index > 1) {
    return;
  }
  // After a format or size change this slot may have been dropped, so it is recreated here before
  // the upload.
  ensureTexture(index);
  const auto& texture = _textures[static_cast<size_t>(index)];
  if (texture == nullptr) {
    return;
  }
  // The row length comes from the width of the uploaded region, not of the texture, so the source
  // rows must be tightly packed. The other upload methods of this class end up here and follow the
  // same rule.
  const size_t bytesPerRow = mtl::imageBytes(texture->pixelFormat(), width, 1);
  texture->replaceRegion(xoffset, yoffset, width, height, level, 0, data, bytesPerRow);
  // A level supplied by the caller stops generateMipmaps from overwriting it later.
  if (level > 0) {
    _hasMipmaps = true;
  }
}

void TextureMTL::updateData(const uint8_t* data, uint32_t width, uint32_t height, uint32_t level, int index) {
  updateSubData(0, 0, width, height, level, data, index);
}

// The data length is not used: the amount read follows from the format, width and height, so the
// caller's data must be at least that long.
void TextureMTL::updateCompressedData(const uint8_t* data, uint32_t width, uint32_t height, size_t, uint32_t level,
                                      int index) {
  updateSubData(0, 0, width, height, level, data, index);
}

void TextureMTL::updateCompressedSubData(uint32_t xoffset, uint32_t yoffset, uint32_t width, uint32_t height, size_t,
                                         uint32_t level, const uint8_t* data, int index) {
  updateSubData(xoffset, yoffset, width, height, level, data, index);
}

void TextureMTL::generateMipmaps() {
  // Levels are made once at most, for slot 0 only, and not when the caller has uploaded some.
  // Render targets were created without room for them.
  if (_textureUsage == TextureUsage::RENDER_TARGET || _hasMipmaps || _textures[0] == nullptr) {
    return;
  }
  const PixelFormat format = _textureFormat;
  // Other formats, compressed ones among them, keep just the levels that were uploaded.
  if (format != PixelFormat::RGBA8 && format != PixelFormat::R5G6B5 && format != PixelFormat::RGBA4 &&
      format != PixelFormat::RGB5A1) {
    return;
  }
  _hasMipmaps = true;
  auto* driver = static_cast<DriverMTL*>(DriverBase::getInstance());
  if (driver->getMTLCommandQueue() != nullptr) {
    // Uses a command buffer of its own and commits it at once without waiting for it to finish.
    // Level 0 must therefore have been uploaded before this call.
    auto commands = driver->getMTLCommandQueue()->commandBuffer();
    commands->generateMipmaps(_textures[0]);
    commands->commit();
  }
}

TextureCubeMTL::TextureCubeMTL(const std::shared_ptr<mtl::Device>& device, const TextureDescriptor& descriptor)
    : _device(device) {
  updateTextureDescriptor(descriptor, 0);
}

TextureCubeMTL::~TextureCubeMTL() = default;

void TextureCubeMTL::updateTextureDescriptor(const TextureDescriptor& descriptor, int index) {
  TextureBackend::updateTextureDescriptor(descriptor, index);
  const mtl::PixelFormat format = DriverMTL::toMTLPixelFormat(descriptor.textureFormat);
  // The device texture is replaced only when the width or format differs, so changing just the
  // sampler keeps the uploaded faces.
  if (_device != nullptr && format != mtl::PixelFormat::Invalid && descriptor.width > 0 &&
      (_texture == nullptr || _texture->width() != descriptor.width || _texture->pixelFormat() != format)) {
    mtl::TextureDescriptor cube;
    cube.textureType = mtl::TextureType::TypeCube;
    cube.pixelFormat = format;
    cube.width = descriptor.width;
    // Cube faces are square, so the width serves for both sides and the descriptor's height is not
    // used.
    cube.height = descriptor.width;
    cube.mipmapped = true;
    _texture = _device->newTexture(cube);
  }
  updateSamplerDescriptor(descriptor.samplerDescriptor);
  // updateFaceData uses this as its row length, so it has to follow each change of width or
  // format.
  _bytesPerRow = mtl::imageBytes(format, descriptor.width, 1);
}

void TextureCubeMTL::updateSamplerDescriptor(const SamplerDescriptor& sampler) {
  _sampler = makeSampler(_device, sampler, cubeSamplerValues);
}

void TextureCubeMTL::updateFaceData(uint32_t side, const void* data, int index) {
  // A cube has a single device texture, so index 0 and 1 both write to it.
  if (index > 1 || _texture == nullptr) {
    return;
  }
  // The side selects the slice, and the whole face is written at level 0. The data must hold
  // _width tightly packed rows.
  _texture->replaceRegion(0, 0, _width, _width, 0, side, data, _bytesPerRow);
}

// The result points at the texture object's own member, so it is valid only while that object
// lives. There are two kinds of null to check: a null result means no backend texture, while a
// non-null one may still point to an empty handle because the device texture was never made.
const std::shared_ptr<mtl::Texture>* textureHandler(const TextureBackend* texture, int index) {
  if (texture == nullptr) {
    return nullptr;
  }
  // The texture type alone decides the cast, so it must match the real class. For cubes the index
  // has no effect.
  if (texture->getTextureType() == TextureType::TEXTURE_CUBE) {
    return &static_cast<const TextureCubeMTL*>(texture)->getHandler(index);
  }
  return &static_cast<const TextureMTL*>(texture)->getHandler(index);
}

// Follows the same lifetime and null rules as textureHandler.
const std::shared_ptr<mtl::SamplerState>* textureSampler(const TextureBackend* texture) {
  if (texture == nullptr) {
    return nullptr;
  }
  if (texture->getTextureType() == TextureType::TEXTURE_CUBE) {
    return &static_cast<const TextureCubeMTL*>(texture)->getMTLSamplerState();
  }
  return &static_cast<const TextureMTL*>(texture)->getMTLSamplerState();
}

// --- Render targets --------------------------------------------------------------------------

PixelFormat RenderTargetMTL::getColorAttachmentPixelFormat(int index) const {
  // Answered without asking for the drawable, so a pipeline can be chosen before one is fetched.
  if (index == 0 && _defaultRenderTarget) {
    return PixelFormat::BGRA8;
  }
  // An index outside 0 to 3 and an empty slot both end as NONE.
  const TextureBackend* texture = index >= 0 && index < 4 ? _color[static_cast<size_t>(index)].texture : nullptr;
  return texture != nullptr ? texture->getTextureFormat() : PixelFormat::NONE;
}

PixelFormat RenderTargetMTL::getDepthAttachmentPixelFormat() const {
  // 0x10 is the depth bit and 0x20 the stencil bit, as applyRenderPassAttachments uses them.
  // Either one is enough for a format here and in the stencil getter: with flags 0x10 alone and no
  // textures set, both return D32FS8, the combined format.
  if ((toBits(_flags) & 0x30) == 0) {
    return PixelFormat::NONE;
  }
  if (!_defaultRenderTarget && _depth.texture != nullptr) {
    return _depth.texture->getTextureFormat();
  }
  return PixelFormat::D32FS8;
}

PixelFormat RenderTargetMTL::getStencilAttachmentPixelFormat() const {
  if ((toBits(_flags) & 0x30) == 0) {
    return PixelFormat::NONE;
  }
  if (!_defaultRenderTarget && _stencil.texture != nullptr) {
    return _stencil.texture->getTextureFormat();
  }
  return PixelFormat::D32FS8;
}

std::shared_ptr<mtl::Texture> RenderTargetMTL::getColorTexture() const {
  if (_defaultRenderTarget) {
    auto drawable = DriverMTL::getCurrentDrawable();
    // Null when no drawable could be had; applyRenderPassAttachments then leaves colour slot 0
    // unattached.
    return drawable != nullptr ? drawable->texture() : nullptr;
  }
  const auto* handler = textureHandler(_color[0].texture, 0);
  return handler != nullptr ? *handler : nullptr;
}

void RenderTargetMTL::applyRenderPassAttachments(const RenderPassDescriptor& descriptor,
                                                 mtl::RenderPassDescriptor& pass) const {
  // These masks use one bit per attachment: 0x01 to 0x08 for colour 0 to 3, 0x10 for depth and
  // 0x20 for stencil. With clear flags 0x11, colour 0 and depth are cleared, while stencil is
  // loaded unless discardStart holds 0x20.
  const uint8_t clear = toBits(descriptor.flags);
  const uint8_t discardStart = toBits(descriptor.discardStart);
  const uint8_t discardEnd = toBits(descriptor.discardEnd);
  auto actions = [&](mtl::RenderPassAttachment& attachment, uint8_t bit) {
    // Clearing wins over discarding, and without either the old contents are loaded.
    attachment.loadAction = (clear & bit) != 0          ? mtl::LoadAction::Clear
                            : (discardStart & bit) != 0 ? mtl::LoadAction::DontCare
                                                        : mtl::LoadAction::Load;
    attachment.storeAction = (discardEnd & bit) != 0 ? mtl::StoreAction::DontCare : mtl::StoreAction::Store;
  };
  for (size_t i = 0; i < 4; ++i) {
    std::shared_ptr<mtl::Texture> texture;
    uint32_t level = 0;
    if (i == 0 && _defaultRenderTarget) {
      texture = getColorTexture();
    } else if (const auto* handler = textureHandler(_color[i].texture, 0)) {
      texture = *handler;
      level = _color[i].level;
    }
    // An empty slot keeps whatever the pass already had there, so the caller should pass in a
    // fresh pass descriptor.
    if (texture == nullptr) {
      continue;
    }
    pass.colorAttachments[i].texture = texture;
    pass.colorAttachments[i].level = level;
    actions(pass.colorAttachments[i], static_cast<uint8_t>(1u << i));
    // The descriptor has one clear colour, which each attached slot receives.
    pass.clearColors[i] = {descriptor.clearColorValue[0], descriptor.clearColorValue[1], descriptor.clearColorValue[2],
                           descriptor.clearColorValue[3]};
  }
  // One of the two bits is enough to attach both depth and stencil, in line with the format
  // getters above.
  if ((toBits(_flags) & 0x30) != 0) {
    auto attach = [&](mtl::RenderPassAttachment& attachment, const RenderBuffer& buffer, uint8_t bit) {
      if (_defaultRenderTarget) {
        // Called for depth and again for stencil, so on the default target both attachments share
        // one combined texture.
        attachment.texture = DriverMTL::getDefaultDepthStencilTexture();
        attachment.level = 0;
      } else if (const auto* handler = textureHandler(buffer.texture, 0)) {
        attachment.texture = *handler;
        attachment.level = buffer.level;
      }
      if (attachment.texture != nullptr) {
        actions(attachment, bit);
      }
    };
    // The bit passed here picks the load and store actions, so depth can be cleared while stencil
    // in the same texture is kept.
    attach(pass.depthAttachment, _depth, 0x10);
    pass.clearDepth = descriptor.clearDepthValue;
    attach(pass.stencilAttachment, _stencil, 0x20);
    pass.clearStencil = static_cast<uint32_t>(descriptor.clearStencilValue);
  }
}

// --- Pipeline states -------------------------------------------------------------------------

RenderPipelineMTL::RenderPipelineMTL(const std::shared_ptr<mtl::Device>& device) : _device(device) {}
RenderPipelineMTL::~RenderPipelineMTL() = default;

void RenderPipelineMTL::update(const RenderTarget* renderTarget, const PipelineDescriptor& descriptor) {
  const auto* target = static_cast<const RenderTargetMTL*>(renderTarget);
  ProgramState* programState = descriptor.programState;
  // Without a target or program there is nothing to build, and the getter returns null rather than
  // the state of an earlier update.
  if (target == nullptr || programState == nullptr || programState->getProgram() == nullptr) {
    _state.reset();
    return;
  }
  const auto* program = static_cast<const ProgramMTL*>(programState->getProgram());
  const VertexLayout* layout = programState->getVertexLayout();

  uint32_t colorFormats[4];
  for (int i = 0; i < 4; ++i) {
    // The flags decide whether a slot takes part, not whether a texture is set. A flagged slot
    // with no texture records NONE, which differs from kNoFormat.
    colorFormats[i] = (toBits(target->getTargetFlags()) & (1u << i)) != 0
                          ? static_cast<uint32_t>(target->getColorAttachmentPixelFormat(i))
                          : kNoFormat;
  }
  const bool depthStencil = (toBits(target->getTargetFlags()) & 0x30) != 0;
  const uint32_t depthFormat =
      depthStencil ? static_cast<uint32_t>(target->getDepthAttachmentPixelFormat()) : kNoFormat;
  const uint32_t stencilFormat =
      depthStencil ? static_cast<uint32_t>(target->getStencilAttachmentPixelFormat()) : kNoFormat;

  // The key record: everything that selects a pipeline state, in a fixed zero-filled layout.
  struct Key {
    // The 64-bit hashes stand first so that the compiler inserts no gap before them.
    uint64_t vertexHash;
    uint64_t fragmentHash;
    uint32_t layout[32];
    uint32_t colorFormats[4];
    uint32_t depthFormat;
    uint32_t stencilFormat;
    uint8_t blendEnabled;
    // Written out so that the three bytes before writeMask are a named part of the record instead
    // of a hidden gap.
    uint8_t padding[3];
    uint32_t writeMask;
    uint32_t rgbOperation;
    uint32_t alphaOperation;
    uint32_t factors[4];
  };
  // The fields add up to 16 + 128 + 16 + 8 + 4 + 16 + 12 = 200 bytes, so the record has no hidden
  // padding. A new field must change this number.
  static_assert(sizeof(Key) == 200);
  Key key;
  // The hash covers all 200 bytes, so unused layout words and the padding must be the same on each
  // call. Otherwise equal inputs would miss the cache.
  std::memset(&key, 0, sizeof(key));
  key.vertexHash = program->getVertexShaderModule() != nullptr ? program->getVertexShaderModule()->getHashValue() : 0;
  key.fragmentHash =
      program->getFragmentShaderModule() != nullptr ? program->getFragmentShaderModule()->getHashValue() : 0;
  size_t word = 0;
  if (layout != nullptr) {
    for (const auto& [name, attribute] : layout->getAttributes()) {
      if (word == 32) {
        break;
      }
      // Packs one attribute into a word: step mode in bit 31, stride in bits 16 to 30, offset in
      // bits 6 to 15, format in bits 1 to 5 and the normalized flag in bit 0. Stride 24, offset
      // 12, format value 1, step mode 0 and no normalizing give 0x180000 + 0x300 + 0x2 =
      // 0x00180302.
      key.layout[word++] = (static_cast<uint32_t>(layout->getVertexStepMode()) << 31) |
                           ((static_cast<uint32_t>(layout->getStride()) & 0x7FFF) << 16) |
                           ((static_cast<uint32_t>(attribute.offset) & 0x3FF) << 6) |
                           ((static_cast<uint32_t>(attribute.format) & 0x1F) << 1) |
                           (attribute.needToBeNormallized ? 1u : 0u);
    }
  }
  std::memcpy(key.colorFormats, colorFormats, sizeof(colorFormats));
  key.depthFormat = depthFormat;
  key.stencilFormat = stencilFormat;
  const BlendDescriptor& blend = descriptor.blendDescriptor;
  key.blendEnabled = blend.blendEnabled ? 1 : 0;
  key.writeMask = blend.writeMask;
  key.rgbOperation = static_cast<uint32_t>(blend.rgbBlendOperation);
  key.alphaOperation = static_cast<uint32_t>(blend.alphaBlendOperation);
  key.factors[0] = static_cast<uint32_t>(blend.sourceRGBBlendFactor);
  key.factors[1] = static_cast<uint32_t>(blend.destinationRGBBlendFactor);
  key.factors[2] = static_cast<uint32_t>(blend.sourceAlphaBlendFactor);
  key.factors[3] = static_cast<uint32_t>(blend.destinationAlphaBlendFactor);
  const uint32_t hash = XXH32(&key, sizeof(key), 0);
  // A hit skips all the building below. The entry may be null, if making that state failed before.
  if (auto found = _cache.find(hash); found != _cache.end()) {
    _state = found->second;
    return;
  }

  mtl::RenderPipelineDescriptor pipeline;
  pipeline.vertexFunction =
      program->getVertexShaderModule() != nullptr ? program->getVertexShaderModule()->getMTLFunction() : nullptr;
  pipeline.fragmentFunction =
      program->getFragmentShaderModule() != nullptr ? program->getFragmentShaderModule()->getMTLFunction() : nullptr;
  // With no layout or a zero stride the pipeline gets no vertex descriptor, so no attributes are
  // fetched for the vertex function.
  if (layout != nullptr && layout->getStride() != 0) {
    auto vertexDescriptor = std::make_shared<mtl::VertexDescriptor>();
    // The vertex data uses buffer slot 16, and the attributes below name the same slot. The draw
    // code has to bind the vertex buffer there, and the three places must change together.
    vertexDescriptor->layouts[16].stride = static_cast<uint32_t>(layout->getStride());
    vertexDescriptor->layouts[16].stepFunction = layout->getVertexStepMode() == VertexLayout::VertexStepMode::VERTEX
                                                     ? mtl::VertexStepFunction::PerVertex
                                                     : mtl::VertexStepFunction::PerInstance;
    for (const auto& [name, attribute] : layout->getAttributes()) {
      // The location indexes a fixed array, so a negative or too large one is skipped instead of
      // written out of bounds.
      if (attribute.location < 0 || static_cast<size_t>(attribute.location) >= mtl::VertexDescriptor::kMaxAttributes) {
        continue;
      }
      auto& entry = vertexDescriptor->attributes[static_cast<size_t>(attribute.location)];
      entry.format = toMTL(attribute.format, attribute.needToBeNormallized);
      entry.offset = static_cast<uint32_t>(attribute.offset);
      entry.bufferIndex = 16;
    }
    pipeline.vertexDescriptor = vertexDescriptor;
  }
  for (int i = 0; i < 4; ++i) {
    auto& color = pipeline.colorAttachments[static_cast<size_t>(i)];
    if (colorFormats[i] == kNoFormat) {
      continue;
    }
    color.pixelFormat = DriverMTL::toMTLPixelFormat(static_cast<PixelFormat>(colorFormats[i]));
    // One blend descriptor serves each colour slot in use; the slots can differ in pixel format
    // only.
    color.blendingEnabled = blend.blendEnabled;
    color.writeMask = toMTLWriteMask(blend.writeMask);
    color.rgbBlendOperation = toMTL(blend.rgbBlendOperation);
    color.alphaBlendOperation = toMTL(blend.alphaBlendOperation);
    color.sourceRGBBlendFactor = toMTL(blend.sourceRGBBlendFactor);
    color.destinationRGBBlendFactor = toMTL(blend.destinationRGBBlendFactor);
    color.sourceAlphaBlendFactor = toMTL(blend.sourceAlphaBlendFactor);
    color.destinationAlphaBlendFactor = toMTL(blend.destinationAlphaBlendFactor);
  }
  pipeline.depthAttachmentPixelFormat =
      depthFormat == kNoFormat ? mtl::PixelFormat::Invalid : DriverMTL::toMTLPixelFormat(static_cast<PixelFormat>(depthFormat));
  pipeline.stencilAttachmentPixelFormat = stencilFormat == kNoFormat
                                              ? mtl::PixelFormat::Invalid
                                              : DriverMTL::toMTLPixelFormat(static_cast<PixelFormat>(stencilFormat));
  std::shared_ptr<mtl::RenderPipelineState> state;
  if (_device != nullptr) {
    std::string error;
    state = _device->newRenderPipelineState(pipeline, error);
    if (state == nullptr) {
      log(LogLevel::Error, "{}Can not create renderpipeline state: {}\n", error);
    }
  }
  // A failed state is stored as null too, so the same combination is neither compiled nor logged
  // again by this object.
  _cache.emplace(hash, state);
  _state = state;
}

// --- Depth-stencil states --------------------------------------------------------------------

DepthStencilStateMTL::DepthStencilStateMTL(const std::shared_ptr<mtl::Device>& device) : _device(device) {}
DepthStencilStateMTL::~DepthStencilStateMTL() = default;

void DepthStencilStateMTL::update(const DepthStencilDescriptor& descriptor) {
  // The base class receives the descriptor first, even when the early return below leaves no
  // device state.
  DepthStencilState::update(descriptor);
  // The depth write flag alone does not lead to a state; one of the two tests must be on.
  if ((descriptor.flags & (DEPTH_TEST | STENCIL_TEST)) == 0) {
    _state.reset();
    return;
  }
  // Hashes the raw bytes of the descriptor, so its fields must stay plain values. A pointer or
  // container member would be hashed by address, not by content.
  const uint32_t key = XXH32(&descriptor, sizeof(descriptor), 0);
  if (auto found = _cache.find(key); found != _cache.end()) {
    _state = found->second;
    return;
  }
  mtl::DepthStencilDescriptor state;
  // With only the stencil test on, Always lets each fragment through the depth comparison, so
  // stencil alone decides.
  state.depthCompareFunction =
      (descriptor.flags & DEPTH_TEST) != 0 ? toMTL(descriptor.depthCompareFunction) : mtl::CompareFunction::Always;
  state.depthWriteEnabled = (descriptor.flags & DEPTH_WRITE) != 0;
  if ((descriptor.flags & STENCIL_TEST) != 0) {
    state.hasStencil = true;
    state.frontFaceStencil = toMTL(descriptor.frontFaceStencil);
    state.backFaceStencil = toMTL(descriptor.backFaceStencil);
  }
  _state = _device != nullptr ? _device->newDepthStencilState(state) : nullptr;
  // Null results are kept as well, so a descriptor that failed once is not tried again.
  _cache.emplace(key, _state);
}

}  // namespace ax::backend
