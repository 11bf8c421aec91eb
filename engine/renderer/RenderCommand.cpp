#include "renderer/RenderCommand.h"

namespace ax {

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags) {
    _globalOrder = globalZOrder;
    _modelView = modelViewTransform;
}

}  // namespace ax
