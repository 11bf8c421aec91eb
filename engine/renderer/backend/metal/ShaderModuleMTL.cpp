/*
 * Turns the bytes of a shader container into a Metal function plus name tables, and answers a
 * program's lookups from its vertex and fragment modules. The constructor drives the work: parse()
 * walks the bytes with Reader and fills the attribute and uniform tables, then compile() builds
 * the function and copies a fixed set of names into arrays indexed by enum. That order matters,
 * because compile() resolves those names through the tables parse() filled. ProgramMTL holds one
 * reference to each non-null module and reports missing values where a module is null.
 */
#include "renderer/backend/metal/ShaderModuleMTL.h"

#include <cstring>

#include "base/Log.h"
#include "platform/linux/metal/Metal.h"
#include "renderer/backend/ProgramManager.h"

namespace ax::backend {

namespace {

constexpr size_t kNameBytes = 32;

// Reads little-endian fields of a byte range; every read checks the bytes left first.
class Reader {
public:
  explicit Reader(std::string_view bytes) : _bytes(bytes) {}

  size_t position() const { return _position; }
  bool atEnd() const { return _position >= _bytes.size(); }
  // Refuses a position past the end, which keeps _position <= _bytes.size() for the other methods.
  // The end itself is allowed, so a read may finish exactly there.
  bool seek(size_t position) {
    if (position > _bytes.size()) {
      return false;
    }
    _position = position;
    return true;
  }
  // Compares the count with the bytes left instead of adding it to the position first, so a huge
  // count cannot wrap around.
  bool skip(size_t count) { return count <= _bytes.size() - _position && seek(_position + count); }
  bool has(size_t count) const { return count <= _bytes.size() - _position; }

  bool tag(std::string_view& out) { return take(4, out); }
  bool u32(uint32_t& value) {
    std::string_view raw;
    if (!take(4, raw)) {
      return false;
    }
    // Each char goes through uint8_t first, since a signed char of 0x80 or more would sign-extend
    // into the higher bytes. The bytes 34 12 00 00 give 0x1234.
    value = static_cast<uint32_t>(static_cast<uint8_t>(raw[0])) | static_cast<uint32_t>(static_cast<uint8_t>(raw[1])) << 8 |
            static_cast<uint32_t>(static_cast<uint8_t>(raw[2])) << 16 |
            static_cast<uint32_t>(static_cast<uint8_t>(raw[3])) << 24;
    return true;
  }
  bool i32(int32_t& value) {
    uint32_t raw = 0;
    if (!u32(raw)) {
      return false;
    }
    value = static_cast<int32_t>(raw);
    return true;
  }
  bool u16(uint16_t& value) {
    std::string_view raw;
    if (!take(2, raw)) {
      return false;
    }
    value = static_cast<uint16_t>(static_cast<uint8_t>(raw[0]) | static_cast<uint8_t>(raw[1]) << 8);
    return true;
  }
  // A 32-byte NUL-padded name; its length runs to its last non-NUL byte.
  bool name(std::string& out) {
    std::string_view raw;
    if (!take(kNameBytes, raw)) {
      return false;
    }
    size_t length = raw.size();
    while (length > 0 && raw[length - 1] == '\0') {
      --length;
    }
    out.assign(raw.data(), length);
    return true;
  }
  // Moves the cursor only on success. The result is a view into the container's bytes, not a copy,
  // so it is valid only as long as they are.
  bool take(size_t count, std::string_view& out) {
    if (!has(count)) {
      return false;
    }
    out = _bytes.substr(_position, count);
    _position += count;
    return true;
  }

private:
  std::string_view _bytes;
  size_t _position = 0;
};

// The answer for a name that is in no table. Its -1 sits where parse() stores a binding, which
// tells it apart from a real binding 0.
const UniformInfo kMissingUniform{0, -1, 0, 0, 0};

}  // namespace

ShaderModuleMTL::ShaderModuleMTL(const std::shared_ptr<mtl::Device>& device, ShaderStage stage,
                                 std::string_view container)
    : ShaderModule(stage) {
  // Both arrays get their missing values before parsing, because an early return here or in
  // compile() leaves them as they are now.
  _builtinAttributes.fill(-1);
  _builtinUniforms.fill(kMissingUniform);
  std::string_view source;
  if (!parse(container, source)) {
    log(LogLevel::Warn, "{}ShaderModuleMTL: the shader container of {} bytes is truncated\n", container.size());
    // parse() may have stored some entries before the bytes ran out, so the tables are emptied and
    // lookups find nothing. Returning here also keeps a source that was already read from being
    // compiled.
    _activeUniforms.clear();
    _attributes.clear();
    _uniformBufferSize = 0;
    _maxLocation = -1;
    return;
  }
  if (!source.empty()) {
    compile(device, source);
  }
}

ShaderModuleMTL::~ShaderModuleMTL() = default;

// Walks the container in one forward pass. False means that a read ran out of bytes; true with an
// empty source means an unexpected tag or no code, which the constructor accepts without a log
// line.
bool ShaderModuleMTL::parse(std::string_view container, std::string_view& source) {
  Reader in(container);
  std::string_view tag;
  if (!in.tag(tag)) {
    return false;
  }
  if (tag != "SGS ") {
    return true;  // not a container: a module without function
  }
  // The first tag ends at byte 4, so "STAG" is looked for at byte 16 (4 + 12) and the tag after it
  // at byte 28 (20 + 8).
  if (!in.skip(12) || !in.tag(tag)) {
    return false;
  }
  if (tag != "STAG") {
    return true;
  }
  if (!in.skip(8) || !in.tag(tag)) {
    return false;
  }
  if (tag == "CODE" || tag == "DATA") {
    int32_t size = 0;
    if (!in.i32(size)) {
      return false;
    }
    // The test keeps a negative size from becoming a huge size_t. With zero or less, source stays
    // empty and reading goes on after the size field.
    if (size > 0) {
      std::string_view raw;
      // The cursor moves past the whole declared size, even where the NUL comes earlier: with a
      // size of 10 and a NUL at index 3, source gets 3 characters and the cursor moves 10. The
      // string copy below supplies the terminator that strlen needs and a view lacks.
      if (!in.take(static_cast<size_t>(size), raw)) {
        return false;
      }
      // The source ends at its NUL inside the declared size.
      source = raw.substr(0, std::min(raw.size(), std::strlen(std::string(raw).c_str())));
    }
  } else if (!in.seek(32)) {
    return false;
  }
  // Reflection is optional: the source is still compiled, but the tables stay empty and lookups
  // report missing.
  if (in.atEnd()) {
    return true;
  }
  if (!in.tag(tag)) {
    return false;
  }
  if (tag != "REFL") {
    source = {};
    return true;
  }
  uint32_t inputs = 0;
  uint32_t textures = 0;
  uint32_t blocks = 0;
  uint32_t storageImages = 0;
  uint32_t storageBuffers = 0;
  // The counts list textures before blocks, yet the block's records are read before those of the
  // textures. Each loop must consume its records exactly, or the next read starts at the wrong
  // byte.
  if (!in.skip(4 + kNameBytes) || !in.u32(inputs) || !in.u32(textures) || !in.u32(blocks) || !in.u32(storageImages) ||
      !in.u32(storageBuffers) || !in.skip(4)) {
    return false;
  }
  // A record takes 76 bytes: 32 of name, 4 of location and 40 skipped. An overstated count ends at
  // the first failed read, and a repeated name keeps its last location.
  for (uint32_t i = 0; i < inputs; ++i) {
    std::string name;
    int32_t location = 0;
    if (!in.name(name) || !in.i32(location) || !in.skip(kNameBytes + 8)) {
      return false;
    }
    _attributes[name] = AttributeBindInfo{name, location, 0, 0};
  }
  if (blocks > 0) {
    std::string blockName;
    int32_t binding = 0;
    uint32_t size = 0;
    uint16_t arraySize = 0;
    uint16_t members = 0;
    if (!in.name(blockName) || !in.i32(binding) || !in.u32(size) || !in.u16(arraySize) || !in.u16(members)) {
      return false;
    }
    // A member takes 46 bytes (32 + 4 + 4 + 4 + 2). The members share the block's binding and
    // differ by offset.
    for (uint16_t i = 0; i < members; ++i) {
      std::string name;
      int32_t offset = 0;
      uint32_t format = 0;
      uint32_t bytes = 0;
      uint16_t count = 0;
      if (!in.name(name) || !in.i32(offset) || !in.u32(format) || !in.u32(bytes) || !in.u16(count)) {
        return false;
      }
      _activeUniforms[name] = UniformInfo{count, binding, static_cast<int>(format), bytes, offset};
      _maxLocation = std::max(_maxLocation, 1);
    }
    _uniformBufferSize = size;
  }
  // Textures go into the same table as the block members, so a texture replaces a member of the
  // same name. They carry offset -1, having no place in the uniform buffer.
  for (uint32_t i = 0; i < textures; ++i) {
    std::string name;
    int32_t binding = 0;
    if (!in.name(name) || !in.i32(binding) || !in.skip(6)) {
      return false;
    }
    _activeUniforms[name] = UniformInfo{0, binding, 0, 0, -1};
  }
  // Storage records are not kept, but their bytes must be present, or the container counts as
  // truncated.
  return in.skip(size_t{storageImages} * 42) && in.skip(size_t{storageBuffers} * 44);
}

// Without a device, or when the source does not compile, _function stays null and the enum arrays
// keep their missing values. The tables from parse() remain, so lookups by string still answer.
void ShaderModuleMTL::compile(const std::shared_ptr<mtl::Device>& device, std::string_view source) {
  if (device == nullptr) {
    return;
  }
  std::string error;
  auto library = device->newLibrary(source, _stage == ShaderStage::VERTEX ? mtl::FunctionStage::Vertex
                                                                          : mtl::FunctionStage::Fragment,
                                    error);
  if (library == nullptr) {
    log(LogLevel::Error, "{}Can not compile metal shader: {}\n", error);
    log(LogLevel::Error, "{}{}\n", source);
    return;
  }
  // The entry point must be named main0. When it is not found, _function is null, yet the arrays
  // below are still filled.
  _function = library->newFunction("main0");
  if (_function == nullptr) {
    log(LogLevel::Error, "{}metal shader is ---------------\n");
    log(LogLevel::Error, "{}{}\n", source);
  }
  static constexpr std::pair<Attribute, std::string_view> kAttributes[] = {
      {Attribute::POSITION, "a_position"}, {Attribute::COLOR, "a_color"}, {Attribute::TEXCOORD, "a_texCoord"},
      {Attribute::NORMAL, "a_normal"}};
  for (const auto& [slot, name] : kAttributes) {
    _builtinAttributes[static_cast<size_t>(slot)] = getAttributeLocation(name);
  }
  static constexpr std::pair<Uniform, std::string_view> kUniforms[] = {
      {Uniform::MVP_MATRIX, "u_MVPMatrix"}, {Uniform::TEXTURE, "u_tex0"},         {Uniform::TEXTURE1, "u_tex1"},
      {Uniform::TEXT_COLOR, "u_textColor"}, {Uniform::EFFECT_TYPE, "u_effectType"}, {Uniform::EFFECT_COLOR, "u_effectColor"}};
  for (const auto& [slot, name] : kUniforms) {
    _builtinUniforms[static_cast<size_t>(slot)] = getUniformInfo(name);
  }
}

UniformInfo ShaderModuleMTL::getUniformInfo(std::string_view name) const {
  auto found = _activeUniforms.find(std::string(name));
  return found != _activeUniforms.end() ? found->second : kMissingUniform;
}

UniformInfo ShaderModuleMTL::getUniformInfo(Uniform name) const {
  const auto index = static_cast<size_t>(name);
  return index < _builtinUniforms.size() ? _builtinUniforms[index] : kMissingUniform;
}

int ShaderModuleMTL::getAttributeLocation(std::string_view name) const {
  auto found = _attributes.find(std::string(name));
  return found != _attributes.end() ? found->second.location : -1;
}

int ShaderModuleMTL::getAttributeLocation(Attribute name) const {
  const auto index = static_cast<size_t>(name);
  return index < _builtinAttributes.size() ? _builtinAttributes[index] : -1;
}

// --- Programs --------------------------------------------------------------------------------

ProgramMTL::ProgramMTL(std::string_view vertexShader, std::string_view fragmentShader)
    : Program(std::string(vertexShader), std::string(fragmentShader)) {
  // The downcast is unchecked, so the cache must hand out modules of this class. Each retain() is
  // paired with a release() in the destructor.
  _vertexShader = static_cast<ShaderModuleMTL*>(ShaderCache::getInstance()->newVertexShaderModule(vertexShader));
  _fragmentShader = static_cast<ShaderModuleMTL*>(ShaderCache::getInstance()->newFragmentShaderModule(fragmentShader));
  if (_vertexShader != nullptr) {
    _vertexShader->retain();
  }
  if (_fragmentShader != nullptr) {
    _fragmentShader->retain();
  }
}

ProgramMTL::~ProgramMTL() {
  if (_vertexShader != nullptr) {
    _vertexShader->release();
  }
  if (_fragmentShader != nullptr) {
    _fragmentShader->release();
  }
}

namespace {
// Index 0 is the vertex stage and 1 the fragment stage. A stage without the name keeps what
// UniformLocation starts with: a uniform found only in the vertex shader, at binding 0 and offset
// 64, changes just stages[0].
void fill(UniformLocation& location, int stage, const UniformInfo& info) {
  if (info.location >= 0) {
    location.stages[stage].location = info.location;
    location.stages[stage].offset = info.bufferOffset;
  }
}
// These have static lifetime, so the getters can return a reference even when there is no module.
const tsl::robin_map<std::string, UniformInfo> kNoUniforms;
const tsl::robin_map<std::string, AttributeBindInfo> kNoAttributes;
}  // namespace

UniformLocation ProgramMTL::getUniformLocation(std::string_view name) const {
  UniformLocation location;
  if (_vertexShader != nullptr) {
    fill(location, 0, _vertexShader->getUniformInfo(name));
  }
  if (_fragmentShader != nullptr) {
    fill(location, 1, _fragmentShader->getUniformInfo(name));
  }
  return location;
}

UniformLocation ProgramMTL::getUniformLocation(Uniform name) const {
  UniformLocation location;
  if (_vertexShader != nullptr) {
    fill(location, 0, _vertexShader->getUniformInfo(name));
  }
  if (_fragmentShader != nullptr) {
    fill(location, 1, _fragmentShader->getUniformInfo(name));
  }
  return location;
}

int ProgramMTL::getAttributeLocation(std::string_view name) const {
  return _vertexShader != nullptr ? _vertexShader->getAttributeLocation(name) : -1;
}

int ProgramMTL::getAttributeLocation(Attribute name) const {
  return _vertexShader != nullptr ? _vertexShader->getAttributeLocation(name) : -1;
}

int ProgramMTL::getMaxVertexLocation() const { return _vertexShader != nullptr ? _vertexShader->getMaxLocation() : -1; }
int ProgramMTL::getMaxFragmentLocation() const {
  return _fragmentShader != nullptr ? _fragmentShader->getMaxLocation() : -1;
}

const tsl::robin_map<std::string, AttributeBindInfo>& ProgramMTL::getActiveAttributes() const {
  return _vertexShader != nullptr ? _vertexShader->getAttributeInfo() : kNoAttributes;
}

size_t ProgramMTL::getUniformBufferSize(ShaderStage stage) const {
  const ShaderModuleMTL* module = stage == ShaderStage::VERTEX     ? _vertexShader
                                  : stage == ShaderStage::FRAGMENT ? _fragmentShader
                                                                   : nullptr;
  return module != nullptr ? module->getUniformBufferSize() : 0;
}

const tsl::robin_map<std::string, UniformInfo>& ProgramMTL::getActiveUniformInfos(ShaderStage stage) const {
  const ShaderModuleMTL* module = stage != ShaderStage::VERTEX ? _fragmentShader : _vertexShader;
  return module != nullptr ? module->getActiveUniforms() : kNoUniforms;
}

}  // namespace ax::backend
