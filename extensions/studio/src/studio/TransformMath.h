// Conversions between bone poses (the position, skews and scales of BaseData) and matrices, and
// field-by-field sums of poses. Bones build their world transforms with them each frame, tweens
// turn key frames into offsets from the rest pose, and the XML data reader re-expresses a child's
// key frame in its parent's frame. Main thread only: the conversions back work in shared scratch
// values.
#pragma once

#include "studio/Forward.h"

namespace studio {

class TransformMath {
public:
    // The pose's local matrix: rotation and scale in m[0], m[1], m[4], m[5], the position in
    // m[12], m[13], the rest identity.
    static void nodeToMatrix(const BaseData& node, ax::Mat4& matrix);
    // Position, skews and scales back from a matrix (a negative x scale comes back as a positive
    // scale with turned skews).
    static void matrixToNode(const ax::Mat4& matrix, BaseData& node);
    // target's x, y, skewX, skewY, scaleX and scaleY += source's; nothing else changes.
    static void addNodeData(BaseData& target, const BaseData& source);
    // The same six fields −= source's.
    static void subtractNodeData(BaseData& target, const BaseData& source);
    // Re-expresses the node's pose in the frame of its parent's pose.
    static void relativeToParent(BaseData& node, const BaseData& parent);
};

}  // namespace studio
