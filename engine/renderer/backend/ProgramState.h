// ax::backend::ProgramState: the per-draw bindings of a program: the uniform bytes of both
// stages in one buffer, the textures by location and the vertex layout.
//
// Uniform writes are checked against the buffer: a write that would pass the end of its stage's
// part is refused with a log line, so a wrong location or size never touches other memory.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "base/Object.h"
#include "renderer/backend/Types.h"

namespace ax::backend {

class Program;
class TextureBackend;
class VertexLayout;

// The textures bound at one location.
struct TextureInfo {
  std::vector<int> slots;
  std::vector<int> indexes;
  std::vector<TextureBackend*> textures;  // retained while listed

  TextureInfo() = default;
  TextureInfo(std::vector<int> slots, std::vector<int> indexes, std::vector<TextureBackend*> textures);
  TextureInfo(const TextureInfo& other);
  TextureInfo& operator=(const TextureInfo& other);
  ~TextureInfo();

private:
  void retainTextures();
  void releaseTextures();
};

class ProgramState : public Object {
public:
  using UniformCallback = std::function<void(ProgramState*, const UniformLocation&)>;

  // A new state for the program (retained for the state's life).
  explicit ProgramState(Program* program);
  ~ProgramState() override;

  ProgramState* clone() const;
  Program* getProgram() const { return _program; }

  UniformLocation getUniformLocation(std::string_view name) const;
  UniformLocation getUniformLocation(Uniform name) const;
  // Copies size bytes to each stage that has the uniform.
  void setUniform(const UniformLocation& location, const void* data, size_t size);
  void setCallbackUniform(const UniformLocation& location, UniformCallback callback);
  const std::unordered_map<UniformLocation, UniformCallback, UniformLocationHash>& getCallbackUniforms() const {
    return _callbackUniforms;
  }

  // Binds the texture to the built-in samplers: plane 0 as "u_tex0", and plane 1 as "u_tex1"
  // when it has two.
  void setTexture(TextureBackend* texture);
  void setTexture(const UniformLocation& location, int slot, TextureBackend* texture) {
    setTextureAt(location, slot, texture);
  }
  void setTextureAt(const UniformLocation& location, int slot, TextureBackend* texture);
  const std::unordered_map<int, TextureInfo>& getVertexTextureInfos() const { return _vertexTextureInfos; }
  const std::unordered_map<int, TextureInfo>& getFragmentTextureInfos() const { return _fragmentTextureInfos; }

  // The vertex part and the fragment part of the uniform buffer.
  const uint8_t* getVertexUniformBuffer(size_t& size) const;
  const uint8_t* getFragmentUniformBuffer(size_t& size) const;

  VertexLayout* getVertexLayout() const { return _vertexLayout; }
  // The shared layout while it is not yet set up; afterwards a layout of this state's own.
  VertexLayout* getMutableVertexLayout();
  // Sets up the program's shared layout of that type when nobody did yet.
  void validateSharedVertexLayout(uint32_t layoutType);

  // Unique to this state for the process's life: a state made where a freed one lived has another,
  // so whoever remembers what it last wrote into a state can tell the two apart.
  uint64_t getSerial() const { return _serial; }

  uint64_t getBatchId() const { return _batchId; }
  // The hash of the uniform bytes, seeded with the program id.
  void updateBatchId();

private:
  void setTextureBinding(std::unordered_map<int, TextureInfo>& map, int location, int slot, int index,
                         TextureBackend* texture);
  void writeStage(int stage, int location, int offset, const void* data, size_t size);

  Program* _program = nullptr;
  std::unordered_map<UniformLocation, UniformCallback, UniformLocationHash> _callbackUniforms;
  std::vector<uint8_t> _uniformBuffer;
  size_t _vertexUniformBufferSize = 0;
  size_t _fragmentUniformBufferSize = 0;
  std::unordered_map<int, TextureInfo> _vertexTextureInfos;
  std::unordered_map<int, TextureInfo> _fragmentTextureInfos;
  VertexLayout* _vertexLayout = nullptr;
  bool _ownVertexLayout = false;
  uint64_t _batchId = UINT64_MAX;
  uint64_t _serial = 0;
};

}  // namespace ax::backend
