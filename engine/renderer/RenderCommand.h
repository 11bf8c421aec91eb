// ax::RenderCommand: one drawing request a node queues on the renderer during its draw.
//
// Commands are owned by the node that queues them and must stay alive until the renderer has
// drawn them (the node's next render pass at the latest).
#pragma once

#include <cstdint>

#include "base/Mat4.h"

namespace ax {

class RenderCommand {
public:
    enum class Type : uint32_t {
        UNKNOWN_COMMAND = 0,
        CUSTOM_COMMAND = 1,
        CLEAR_COMMAND = 2,
    };

    virtual ~RenderCommand() = default;

    // Sets the global order the renderer sorts by and the transform the command draws with.
    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);

    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }
    const Mat4& getModelView() const { return _modelView; }

protected:
    explicit RenderCommand(Type type) : _type(type) {}

    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0.0f;
    Mat4 _modelView;
};

}  // namespace ax
