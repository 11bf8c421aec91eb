/*
 * Sets a command's sort keys: its global order and, for 3D commands, a depth taken along the
 * visiting camera's view axis.
 */
#include "renderer/RenderCommand.h"

#include "base/Camera.h"
#include "base/Vec3.h"

namespace ax {

namespace {
// The distance of the model-view's origin from the visiting camera's position.
float depthInView(const Mat4& modelView) {
  const Camera* camera = Camera::getVisitingCamera();
  if (camera == nullptr) {
    return 0.0f;
  }
  const Mat4& view = camera->getViewMatrix();
  Vec3 position;
  view.transformPoint(Vec3(modelView.m[12], modelView.m[13], modelView.m[14]), &position);
  // Points ahead of the camera have a negative view z, so one at z = -5 gets depth 5.
  return -position.z;
}
}  // namespace

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags) {
  _globalOrder = globalZOrder;
  if ((flags & FLAGS_RENDER_AS_3D) != 0) {
    _is3D = true;
    _depth = depthInView(modelViewTransform);
  } else {
    _is3D = false;
    _depth = 0.0f;
  }
}

}  // namespace ax
