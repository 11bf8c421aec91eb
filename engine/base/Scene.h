// ax::Scene: the root of what the director runs. This form has no children or cameras yet,
// so rendering it draws nothing.
#pragma once

#include "base/Node.h"

namespace ax {

class Mat4;
class Renderer;

class Scene : public Node {
public:
  // A new empty scene, autoreleased.
  static Scene* create();

  ~Scene() override;

  // Draws the scene once per camera; eyeProjection may be null.
  virtual void render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection);

protected:
  Scene() = default;
};

}  // namespace ax
