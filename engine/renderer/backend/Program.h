// ax::backend::Program: a vertex and a fragment shader with the vertex layout that feeds them.
// Built-in programs come from the program manager by id (0-37); their type and id are both the
// id. Other programs have type 4096 unless their maker says otherwise.
#pragma once

#include <cstdint>
#include <string>

#include <tsl/robin_map.h>

#include "base/Object.h"
#include "renderer/backend/Types.h"
#include "renderer/backend/VertexLayout.h"

namespace ax::backend {

class ShaderModule;

class Program : public Object {
public:
  static constexpr int kCustomProgramType = 4096;

  // The program manager's built-in program of that id (0-37).
  static Program* getBuiltinProgram(uint32_t id);

  ~Program() override;

  virtual UniformLocation getUniformLocation(std::string_view name) const = 0;
  virtual UniformLocation getUniformLocation(Uniform name) const = 0;
  virtual int getAttributeLocation(std::string_view name) const = 0;
  virtual int getAttributeLocation(Attribute name) const = 0;
  virtual int getMaxVertexLocation() const = 0;
  virtual int getMaxFragmentLocation() const = 0;
  virtual const tsl::robin_map<std::string, AttributeBindInfo>& getActiveAttributes() const = 0;
  virtual size_t getUniformBufferSize(ShaderStage stage) const = 0;
  virtual const tsl::robin_map<std::string, UniformInfo>& getActiveUniformInfos(ShaderStage stage) const = 0;

  void setProgramIds(int type, uint64_t id) {
    _programType = type;
    _programId = id;
  }
  int getProgramType() const { return _programType; }
  uint64_t getProgramId() const { return _programId; }
  const std::string& getVertexShader() const { return _vertexShader; }
  const std::string& getFragmentShader() const { return _fragmentShader; }

  // Runs a built-in layout's set-up on the shared layout; types above 9 do nothing.
  void setupVertexLayout(VertexLayoutType type);
  VertexLayout* getVertexLayout() const { return _vertexLayout; }

protected:
  Program(std::string vertexShader, std::string fragmentShader);

  std::string _vertexShader;
  std::string _fragmentShader;
  VertexLayout* _vertexLayout;
  int _programType = kCustomProgramType;
  uint64_t _programId = 0;
};

}  // namespace ax::backend
