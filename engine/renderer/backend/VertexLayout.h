// ax::backend::VertexLayout: how the attributes of one vertex sit in a vertex buffer.
#pragma once

#include <cstdint>
#include <string>

#include <tsl/robin_map.h>

#include "renderer/backend/Types.h"

namespace ax::backend {

class VertexLayout {
public:
  struct Attribute {
    std::string name;
    int location = 0;
    VertexFormat format = VertexFormat::INT3;
    size_t offset = 0;
    bool needToBeNormallized = false;
  };
  enum class VertexStepMode : uint32_t { VERTEX = 0, INSTANCE = 1 };

  // Replaces an attribute of the same name; nothing when the shader lacks it (location -1).
  void setAttribute(std::string_view name, int location, VertexFormat format, size_t offset, bool needToBeNormallized);
  void setStride(size_t stride) { _stride = stride; }
  void setStepMode(VertexStepMode mode) { _stepMode = mode; }

  size_t getStride() const { return _stride; }
  VertexStepMode getVertexStepMode() const { return _stepMode; }
  const tsl::robin_map<std::string, Attribute>& getAttributes() const { return _attributes; }
  // Whether the layout was set up (its stride is not 0).
  bool isValid() const { return _stride != 0; }

private:
  tsl::robin_map<std::string, Attribute> _attributes;
  size_t _stride = 0;
  VertexStepMode _stepMode = VertexStepMode::VERTEX;
};

// The built-in layouts, by VertexLayoutType.
enum class VertexLayoutType : uint32_t {
  Unspec = 0, Pos = 1, Texture = 2, Sprite = 3, DrawNode = 4, DrawNode3D = 5, SkyBox = 6, PU3D = 7, PosColor = 8,
  Terrain3D = 9, Count = 10,
};

}  // namespace ax::backend
