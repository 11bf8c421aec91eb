// Shader modules read from shader containers, and programs made of two of them.
//
// A container ("SGS ") holds one stage's source and its reflection: the vertex inputs, the
// uniform block's members with their offsets, and the textures with their slots. A container
// that is too short for what it declares makes a module without function (a log line says so);
// pipelines made with such a module fail and are logged, and nothing reads past the bytes given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <tsl/robin_map.h>

#include "renderer/backend/Program.h"
#include "renderer/backend/ShaderModule.h"

namespace ax::mtl {
class Device;
class Function;
}  // namespace ax::mtl

namespace ax::backend {

class ShaderModuleMTL final : public ShaderModule {
public:
  ShaderModuleMTL(const std::shared_ptr<mtl::Device>& device, ShaderStage stage, std::string_view container);
  ~ShaderModuleMTL() override;

  const std::shared_ptr<mtl::Function>& getMTLFunction() const { return _function; }
  UniformInfo getUniformInfo(std::string_view name) const;
  UniformInfo getUniformInfo(Uniform name) const;
  int getAttributeLocation(std::string_view name) const;
  int getAttributeLocation(Attribute name) const;
  int getMaxLocation() const { return _maxLocation; }
  size_t getUniformBufferSize() const { return _uniformBufferSize; }
  const tsl::robin_map<std::string, UniformInfo>& getActiveUniforms() const { return _activeUniforms; }
  const tsl::robin_map<std::string, AttributeBindInfo>& getAttributeInfo() const { return _attributes; }

private:
  // Reads the container; false when it is truncated.
  bool parse(std::string_view container, std::string_view& source);
  void compile(const std::shared_ptr<mtl::Device>& device, std::string_view source);

  std::shared_ptr<mtl::Function> _function;
  tsl::robin_map<std::string, UniformInfo> _activeUniforms;
  tsl::robin_map<std::string, AttributeBindInfo> _attributes;
  std::array<int, static_cast<size_t>(Attribute::ATTRIBUTE_MAX)> _builtinAttributes;
  std::array<UniformInfo, static_cast<size_t>(Uniform::UNIFORM_MAX)> _builtinUniforms{};
  int _maxLocation = -1;
  size_t _uniformBufferSize = 0;
};

class ProgramMTL final : public Program {
public:
  // Both modules come from the shader cache, which shares them by source.
  ProgramMTL(std::string_view vertexShader, std::string_view fragmentShader);
  ~ProgramMTL() override;

  UniformLocation getUniformLocation(std::string_view name) const override;
  UniformLocation getUniformLocation(Uniform name) const override;
  int getAttributeLocation(std::string_view name) const override;
  int getAttributeLocation(Attribute name) const override;
  int getMaxVertexLocation() const override;
  int getMaxFragmentLocation() const override;
  const tsl::robin_map<std::string, AttributeBindInfo>& getActiveAttributes() const override;
  size_t getUniformBufferSize(ShaderStage stage) const override;
  const tsl::robin_map<std::string, UniformInfo>& getActiveUniformInfos(ShaderStage stage) const override;

  const ShaderModuleMTL* getVertexShaderModule() const { return _vertexShader; }
  const ShaderModuleMTL* getFragmentShaderModule() const { return _fragmentShader; }

private:
  ShaderModuleMTL* _vertexShader = nullptr;
  ShaderModuleMTL* _fragmentShader = nullptr;
};

}  // namespace ax::backend
