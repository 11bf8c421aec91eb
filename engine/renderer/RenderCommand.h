// ax::RenderCommand: one unit of drawing work a node hands to the renderer during the visit:
// a type that selects how it is drawn, a global order and 3D/transparency flags that select
// and order its queue list, a model-view matrix and the pipeline descriptor of its draw.
// Commands are owned by the nodes that queue them (or by the renderer's pools) and must stay
// alive until the frame is rendered.
#pragma once

#include <cstdint>

#include "base/Mat4.h"
#include "renderer/PipelineDescriptor.h"

namespace ax {

class RenderCommand {
public:
  enum class Type : uint32_t {
    UNKNOWN_COMMAND = 0,
    CUSTOM_COMMAND = 2,
    GROUP_COMMAND = 3,
    MESH_COMMAND = 4,
    TRIANGLES_COMMAND = 5,
    CALLBACK_COMMAND = 6,
  };
  // The flag of `init` that marks a 3D command.
  static constexpr uint32_t FLAGS_RENDER_AS_3D = 8;

  virtual ~RenderCommand() = default;

  // Stores the global order; with the 3D flag, marks the command 3D and takes its depth in the
  // view of the camera being visited.
  void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);

  Type getType() const { return _type; }
  float getGlobalOrder() const { return _globalOrder; }
  void setGlobalOrder(float order) { _globalOrder = order; }
  bool isTransparent() const { return _isTransparent; }
  void setTransparent(bool transparent) { _isTransparent = transparent; }
  bool isSkipBatching() const { return _skipBatching; }
  void setSkipBatching(bool skip) { _skipBatching = skip; }
  bool is3D() const { return _is3D; }
  void set3D(bool value) { _is3D = value; }
  float getDepth() const { return _depth; }
  const Mat4& getModelView() const { return _mv; }
  PipelineDescriptor& getPipelineDescriptor() { return _pipelineDescriptor; }
  const PipelineDescriptor& getPipelineDescriptor() const { return _pipelineDescriptor; }

protected:
  RenderCommand() = default;
  explicit RenderCommand(Type type) : _type(type) {}

  Type _type = Type::UNKNOWN_COMMAND;
  float _globalOrder = 0.0f;
  bool _isTransparent = true;
  bool _skipBatching = false;
  bool _is3D = false;
  float _depth = 0.0f;
  Mat4 _mv;
  PipelineDescriptor _pipelineDescriptor;
};

}  // namespace ax
