/*
 * Holds what one draw feeds to a program: uniform bytes, textures by location and a vertex layout.
 * The constructor takes buffer sizes, layout and batch id from the program, and setters then fill
 * a CPU copy and two texture maps, one for each stage, which the getters expose. TextureInfo owns
 * a reference to each texture it lists, so a bound texture stays alive until its entry is replaced
 * or the state dies. The vertex layout is the program's shared one until the state gets its own.
 */
#include "renderer/backend/ProgramState.h"

#include <xxhash.h>

#include <atomic>
#include <cstring>

#include "base/Log.h"
#include "base/ProgramStateReferences.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/Texture.h"
#include "renderer/backend/VertexLayout.h"

namespace ax::backend {

// Null textures may be listed; retaining and releasing both skip them, so the counts stay
// balanced.
TextureInfo::TextureInfo(std::vector<int> slotsIn, std::vector<int> indexesIn, std::vector<TextureBackend*> texturesIn)
    : slots(std::move(slotsIn)), indexes(std::move(indexesIn)), textures(std::move(texturesIn)) {
  retainTextures();
}

TextureInfo::TextureInfo(const TextureInfo& other)
    : slots(other.slots), indexes(other.indexes), textures(other.textures) {
  retainTextures();
}

TextureInfo& TextureInfo::operator=(const TextureInfo& other) {
  if (this != &other) {
    // The copy holds its own references while the old ones are dropped, so a texture listed on
    // both sides cannot reach zero in between.
    TextureInfo copy(other);
    releaseTextures();
    slots = copy.slots;
    indexes = copy.indexes;
    textures = copy.textures;
    retainTextures();
  }
  return *this;
}

TextureInfo::~TextureInfo() { releaseTextures(); }

void TextureInfo::retainTextures() {
  for (TextureBackend* texture : textures) {
    if (texture != nullptr) {
      texture->retain();
    }
  }
}

void TextureInfo::releaseTextures() {
  for (TextureBackend* texture : textures) {
    if (texture != nullptr) {
      texture->release();
    }
  }
  // Emptying the list keeps a second call from releasing the same references again.
  textures.clear();
}

namespace {
std::atomic<uint64_t> lastSerial{0};
}  // namespace

// Serials start at 1 because the counter is incremented before it is read, so 0 can stand for no
// state.
ProgramState::ProgramState(Program* program) : _program(program), _serial(++lastSerial) {
  // Nodes (in the core) count their references through these; installed before any node can hold one.
  ProgramStateReferences::install([](ProgramState* state) { state->retain(); },
                                  [](ProgramState* state) { state->release(); });
  // A program that failed to load leaves a state that binds nothing.
  if (_program == nullptr) {
    _vertexLayout = new VertexLayout();
    _ownVertexLayout = true;
    _uniformBuffer.assign(1, 0);
    return;
  }
  _program->retain();
  _vertexLayout = _program->getVertexLayout();
  _vertexUniformBufferSize = _program->getUniformBufferSize(ShaderStage::VERTEX);
  _fragmentUniformBufferSize = _program->getUniformBufferSize(ShaderStage::FRAGMENT);
  // The vertex part comes first and the fragment part follows directly: with 64 and 16 bytes the
  // buffer has 80, and fragment data starts at byte 64.
  _uniformBuffer.assign(std::max<size_t>(1, _vertexUniformBufferSize + _fragmentUniformBufferSize), 0);
  const uint64_t id = _program->getProgramId();
  // Built-in programs start with their id as batch id; others keep UINT64_MAX until updateBatchId
  // runs.
  _batchId = id <= 37 ? id : UINT64_MAX;
}

ProgramState::~ProgramState() {
  if (_ownVertexLayout) {
    delete _vertexLayout;
  }
  if (_program != nullptr) {
    _program->release();
  }
}

// Copying the maps retains the textures through TextureInfo. Callback uniforms are not carried
// over, and the copy gets a serial of its own.
ProgramState* ProgramState::clone() const {
  auto* copy = new ProgramState(_program);
  copy->_vertexTextureInfos = _vertexTextureInfos;
  copy->_fragmentTextureInfos = _fragmentTextureInfos;
  copy->_uniformBuffer = _uniformBuffer;
  copy->_ownVertexLayout = _ownVertexLayout;
  if (_ownVertexLayout) {
    copy->_vertexLayout = new VertexLayout(*_vertexLayout);
  }
  copy->_batchId = _batchId;
  return copy;
}

UniformLocation ProgramState::getUniformLocation(std::string_view name) const {
  return _program != nullptr ? _program->getUniformLocation(name) : UniformLocation{};
}
UniformLocation ProgramState::getUniformLocation(Uniform name) const {
  return _program != nullptr ? _program->getUniformLocation(name) : UniformLocation{};
}

void ProgramState::writeStage(int stage, int location, int offset, const void* data, size_t size) {
  const size_t partSize = stage == 0 ? _vertexUniformBufferSize : _fragmentUniformBufferSize;
  // The sum is made in 64 bits so that two large ints cannot overflow.
  const long long start = static_cast<long long>(location) + offset;
  // Start is compared with the part size before the subtraction, which would otherwise wrap. In a
  // 64-byte part, 16 bytes at 48 fit, while 20 are refused because only 16 remain.
  if (data == nullptr || start < 0 || static_cast<unsigned long long>(start) > partSize ||
      size > partSize - static_cast<size_t>(start)) {
    log(LogLevel::Warn, "{}ProgramState: a uniform write of {} bytes at {} does not fit the {} part of {} bytes\n",
        size, start, stage == 0 ? "vertex" : "fragment", partSize);
    return;
  }
  uint8_t* base = _uniformBuffer.data() + (stage == 0 ? 0 : _vertexUniformBufferSize);
  std::memcpy(base + start, data, size);
}

void ProgramState::setUniform(const UniformLocation& location, const void* data, size_t size) {
  for (int stage = 0; stage < 2; ++stage) {
    if (location.stages[stage].location >= 0) {
      writeStage(stage, location.stages[stage].location, location.stages[stage].offset, data, size);
    }
  }
}

void ProgramState::setCallbackUniform(const UniformLocation& location, UniformCallback callback) {
  _callbackUniforms[location] = std::move(callback);
}

void ProgramState::setTextureBinding(std::unordered_map<int, TextureInfo>& map, int location, int slot, int index,
                                     TextureBackend* texture) {
  // A negative location means this stage lacks the sampler, so callers can pass both stages
  // unchecked.
  if (location < 0) {
    return;
  }
  // Replaces the whole entry at this location; the temporary retains the new texture before the
  // assignment releases the old one.
  map[location] = TextureInfo({slot}, {index}, {texture});
}

void ProgramState::setTexture(TextureBackend* texture) {
  // Null is ignored, so the earlier bindings stay.
  if (texture == nullptr) {
    return;
  }
  const int planes = texture->getCount();
  if (planes >= 1) {
    const UniformLocation location = getUniformLocation(Uniform::TEXTURE);
    setTextureBinding(_vertexTextureInfos, location.stages[0].location, 0, 0, texture);
    setTextureBinding(_fragmentTextureInfos, location.stages[1].location, 0, 0, texture);
  }
  if (planes >= 2) {
    const UniformLocation location = getUniformLocation(Uniform::TEXTURE1);
    setTextureBinding(_vertexTextureInfos, location.stages[0].location, 1, 1, texture);
    setTextureBinding(_fragmentTextureInfos, location.stages[1].location, 1, 1, texture);
  }
}

void ProgramState::setTextureAt(const UniformLocation& location, int slot, TextureBackend* texture) {
  setTextureBinding(_vertexTextureInfos, location.stages[0].location, slot, 0, texture);
  setTextureBinding(_fragmentTextureInfos, location.stages[1].location, slot, 0, texture);
}

const uint8_t* ProgramState::getVertexUniformBuffer(size_t& size) const {
  size = _vertexUniformBufferSize;
  return _uniformBuffer.data();
}

const uint8_t* ProgramState::getFragmentUniformBuffer(size_t& size) const {
  size = _fragmentUniformBufferSize;
  return _uniformBuffer.data() + _vertexUniformBufferSize;
}

VertexLayout* ProgramState::getMutableVertexLayout() {
  // A layout not yet valid is handed out as it is, so filling it sets it up for every state
  // sharing it. Once valid, this state switches to a new, empty layout; pointers fetched earlier
  // still refer to the shared one.
  if (_ownVertexLayout || !_vertexLayout->isValid()) {
    return _vertexLayout;
  }
  _vertexLayout = new VertexLayout();
  _ownVertexLayout = true;
  return _vertexLayout;
}

void ProgramState::validateSharedVertexLayout(uint32_t layoutType) {
  if (_program != nullptr && !_ownVertexLayout && !_vertexLayout->isValid()) {
    _program->setupVertexLayout(static_cast<VertexLayoutType>(layoutType));
  }
}

void ProgramState::updateBatchId() {
  // Uniform writes do not refresh the id, so call this after the last one. Textures and layout are
  // not part of the hash.
  _batchId = XXH64(_uniformBuffer.data(), _uniformBuffer.size(), _program != nullptr ? _program->getProgramId() : 0);
}

}  // namespace ax::backend
